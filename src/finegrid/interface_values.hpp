// The interface (ghost) values of the embedded grids, taken from their parent grids across the
// interface links (interface_links.hpp). An embedded grid keeps two layers of ghost cells beyond
// every box face that lies inside its parent.
//
// FGFLVR(IVAR): ghost values of a stored variable in the first layer, interpolated along the
//   normal between the adjacent fine cell and the parent cell, the parent value moved to the
//   ghost's tangential position with the parent field's tangential gradients; a staggered
//   velocity uses its own positions and, normal to the face, its own weight.
// FGFLSL(IVAR): a porosity variable or PRPS copied unchanged into both ghost layers.
// FGFLXC(): the solver's correction array (whole-field numbering) interpolated as a scalar.
// FGFLWH(K): solver array K (1..11) injected from the parent cell into the first ghost layer;
//   nothing while INDVAR is a velocity.
//
// Values of variables are reached through L0VRFG and the slab offsets NBSLB, solver arrays
// through L0PCF and the whole-field offsets NBWFD.
#pragma once

#include <cstdint>

namespace braxo {

void FGFLVR(int32_t ivar);
void FGFLSL(int32_t ivar);
void FGFLXC();
void FGFLWH(int32_t k);

}  // namespace braxo
