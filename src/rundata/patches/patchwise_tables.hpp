// The storage of the patch-wise variables, laid out in two steps of the storage layout: INDPWV
// makes, per variable, a table with one entry per patch of its group and marks the entries whose
// storage is wanted (the special value TLPX); MAKEPV lets the user's group-1 code mark more;
// INDXPV then gives each marked patch its own block, sized to the patch, and puts the block's
// location in the entry (an exact-integer word).
#pragma once

#include <cstdint>
#include <vector>

namespace braxo {

void INDPWV();
void INDXPV();
// Storage of patch-wise variable ipv for patch ipat, asked for by the user's code at group 1,
// section 1 of the dispatcher; anywhere else, or for a patch outside the variable's group, the
// run ends with an error stop.
void MAKEPV(int32_t ipv, int32_t ipat);
// Where each patch's blocks lie, slab by slab over the debug slab range.
void PWVPRT();
// The variables whose wall COVALs ask for a Stanton number: the one a "PRINT-STAN" entry names,
// or else H1, H2 and the temperatures that are solved.
std::vector<int32_t> stanton_variables();

}  // namespace braxo
