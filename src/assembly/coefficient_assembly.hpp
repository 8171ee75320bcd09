// Coefficient assembly of one variable on one slab, ending with its solve step.
#pragma once

#include <cstdint>

namespace braxo {

// Assembles and solves the slab equation of variable n.
void COMP(int32_t n);

// The pressure difference across the face of the staggered cell in direction NDIR, for every
// cell of the stored slab: PDEC(i) := P(i) - P(neighbour), with the solid-stress rules.
void PDECXY(int32_t pdec, int32_t p, bool cartes);

// Wall factor 2*A/D of side k (1 north .. 6 low) of cell i of the current slab.
float WALLFC(int32_t k, int32_t i);

}  // namespace braxo
