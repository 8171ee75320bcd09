// The cut cells' part temperatures folded into the one-temperature TEM1 equation: after
// PBCTEMP, LNKENH rewrites each cut cell's centre coefficient, source and links and the link and
// source of each ordinary neighbour (around a cell held at a fixed value also the neighbour's
// centre coefficient). The coefficient arrays hold all slabs, slab k (NZ-k)*NX*NY words before
// the K-pointers, which address the last slab when PBCLINK runs.
#pragma once

#include <cstdint>

namespace braxo {

// LNKENH for every cut cell of the current domain whose material takes part, in record order.
void PBCLINK();
// The equations around the cut cell whose record is at l.
void LNKENH(int32_t l);

}  // namespace braxo
