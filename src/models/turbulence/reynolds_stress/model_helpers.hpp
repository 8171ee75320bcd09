// Small helpers shared by the routines of the Reynolds-stress model: the names of the variables
// it recognises, the slab loop over the patch range, the divisor bound.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "models/turbulence/reynolds_stress/reynolds_stress_words.hpp"
#include "rundata/blocks.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"

namespace braxo::rsm {

inline std::string_view name_of(int32_t n) {
  return n >= 1 && n <= MAX_NPHI ? NAME[n].view() : std::string_view("    ");
}
// H1, TEM1 or a variable from H1 on whose name begins SC: its turbulent flux is modelled.
inline bool is_flux_scalar(int32_t n) {
  if (n < stdvar::H1 || n > MAX_NPHI) return false;
  return n == stdvar::H1 || (ITEM1 != 0 && n == ITEM1) || name_of(n).substr(0, 2) == "SC" ||
         NAME[n] == "TEM1";
}
// A flux variable: characters 2 and 3 of its name are SC or TR (USC1, UTRS).
inline bool is_flux_variable(int32_t n) {
  const std::string_view t = name_of(n).substr(1, 2);
  return t == "SC" || t == "TR";
}
inline bool name_is(int32_t n, std::string_view four) { return n >= 1 && NAME[n] == four; }

// The divisor of a ratio to KE or to EPDK: a field that reaches 0 gives a large ratio, never an
// infinity or a NaN that would spread through the slab.
inline float bounded(float divisor) { return std::max(divisor, TINY); }

// Over the patch range IXF..IXL, IYF..IYL of the current slab: body(i) with i the slab cell.
template <class Body>
void over_patch(Body body) {
  for (int32_t ix = IXF; ix <= IXL; ++ix)
    for (int32_t iy = IYF; iy <= IYL; ++iy) body((ix - 1) * NY + iy);
}

// Which of the six stresses variable v is (0..5 in the order U2, V2, W2, UV, UW, VW), -1 for
// none.
inline int stress_index(int32_t v) {
  if (v == 0) return -1;
  for (int k = 0; k < 6; ++k)
    if (words.field[U2RS + k].var == v) return k;
  return -1;
}

// GCSRAT of variable v (1 when v is not solved or the store is not made).
float diffusion_ratio(int32_t v);

// The patch range lies inside the slab (a patch record may say otherwise; nothing is then read or
// written outside the slab).
inline bool patch_range_in_slab() {
  return IXF >= 1 && IYF >= 1 && IXL <= NX && IYL <= NY && IXF <= IXL && IYF <= IYL;
}

}  // namespace braxo::rsm
