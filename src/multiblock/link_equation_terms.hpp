// The link-face terms of the unstructured equations, added before the solver: UNLKCO writes the
// coefficients of the link faces into K3AN..K3AL (cells whose code carries a link) and switches
// vacant and porous cells off (AP 1, SU 0, no links); UNLKSU adds the explicit terms of the stored
// field across the link faces to K3SU; UNMIMB adds the net flow through the link faces to the
// source of the pressure correction (out through N, E, H lowers it, through S, W, L raises it) and
// keeps the result in IMB1 when that variable is stored.
#pragma once

#include <cstdint>

namespace braxo {

void UNLKCO(int32_t n);
// loc: the whole-field store of the variable being solved (IPHUN(INDVAR)).
void UNLKSU(int32_t loc);
void UNMIMB();

}  // namespace braxo
