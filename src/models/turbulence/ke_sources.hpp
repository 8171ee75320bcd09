// The sources of the two-equation turbulence models: GXKESO for "KESO" patches (COVALs TLPX4 of
// KE and of its second variable EP, "VOSQ" or "OMEG"), the two-phase sources GXLESO ("LESO")
// and GXSHSO ("SHSO"), and the cell test LZKEWP of the k-based wall law.
//
// The source of a patch cell is CO*(VAL - phi) with CO and VAL the coefficient and value stores
// of the source assembly; KELIN 3 moves the production into KSU. The KE calls of a slab come
// before its EP calls: the damping fields, KXYEA7 (KELIN 1) and EPKE (KELIN 3) of the KE calls
// serve the EP calls.
#pragma once

#include <cstdint>
#include <string_view>

#include "util/word_types.hpp"

namespace braxo {

// A "KESO" patch asks for the k-e model's sources, which read its turbulent viscosity: a run
// without one (ENUT 0) stops at its start, naming the patch and ENUT.
void check_ke_source_patch(const FixedText<8>& patch);
// vist, len1, visl: storage numbers of nu_t, the length scale and the laminar viscosity;
// fixval the special value FIXVAL. Acts at the sections of coefficient and value TLPX4.
void GXKESO(int32_t vist, int32_t len1, int32_t visl, float fixval);
// Value TLPX1 of a "LESO" patch: the generation |ELSOA*(V1 - V2)| averaged towards dir.
void GXLESO(std::string_view dir);
// Value TLPX5 of an "SHSO" patch for V1 and V2: the shear source of the interphase friction.
void GXSHSO(int32_t intfrc, int32_t len1);
// Cell i = (ix, iy) of slab iz lies next to a wall patch whose coefficient is TLPX3 (the
// k-based law).
bool LZKEWP(int32_t ix, int32_t iy, int32_t iz, int32_t i);
// Some k-based wall-law patch of the wall list covers slab iz (LZKEWP is false everywhere else),
// so that a slab loop asks LZKEWP per cell only where it can be true.
bool k_wall_law_in_slab(int32_t iz);

}  // namespace braxo
