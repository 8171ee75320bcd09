// Object shape functions of the formula language: SPHERE(, BOX(, FACET( and ALL mark the cells
// of the current slab that lie inside their shape in the object bit field ZOBMSK, for the
// position kinds whose switch is on, or clear them behind a minus sign (CMPLFL).
#pragma once

#include <cstdint>

#include "util/per_run.hpp"

namespace braxo {

// The arguments stand in the operand table from entry k0 on: the sphere's centre and radius; the
// box's corner, edge lengths and three angles; the number of a facetted object.
void SPHERF(int32_t k0);
void BOXFN(int32_t k0);
void FACETF(int32_t k0);
void ALLOBJ();

// Test the reference point of kind k (1 east face, 2 north face, 3 high face, 4 cell centre) of
// the cell being visited and mark its object bit when it lies inside.
void SPHPNT(float x0, float y0, float z0, float rs, int32_t k);
void BOXPNT(float x0, float y0, float z0, float lx, float ly, float lz, int32_t k);
// The rotation Rz(a1)*Ry(a2)*Rx(a3) of the box into the words BOXPNT reads.
void BOXROT(float a1, float a2, float a3);
// Sets (clears behind a minus sign) bit 4(ZOBNUM-1)+k of the cell being visited.
void OBJBIT(int32_t k);

// The joint's 4x4 transformation (column by column) and its parent's offset, copied in by the
// object stage for each joint that carries a moving formula object.
inline float ZOBJMT[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
inline float ZOBREF[3] = {0, 0, 0};
inline const PerRun object_shapes_per_run{ZOBJMT, ZOBREF};

}  // namespace braxo
