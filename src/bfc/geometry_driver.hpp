// The per-slab geometry driver of a body-fitted run.
//
// BGEOM turns the corner coordinates into every geometry item, slab by slab along z, in two
// passes: NGOTO = 1 runs the first pass (BFCG1: centres, distances, areas, volumes) over all
// slabs; any other NGOTO the second (projected areas and volumes times the area and volume
// porosities, then BFCG2: unit vectors, metric ratios, Cartesian factors, links). The second pass
// reads what the first wrote for the slab and the one above, so the first always runs over every
// slab before the second starts; callers (the start-up, the built-in library, the grid
// generator) call 1 then 2. IZ, IZSTEP, XCYCLE and the slab pointers M0F get their values back
// at the end, also when a stop unwinds through the driver.
#pragma once

#include <cstdint>

namespace braxo {

void BGEOM(int32_t NGOTO);
// The first pass over slab IZ (MODE 1 computes; the driver passes nothing else).
void BFCG1(int32_t MODE, int32_t IZ);
// The second pass over slab IZ.
void BFCG2(int32_t IZ);
// The corners of every cell of slab |IZ|; with IZ >= 0 also the centres of slab IZ into the
// passes' centre work slabs and the items XP, YP, ZP.
void BCENTZ(int32_t IZ);

}  // namespace braxo
