// Stand-in for the field-function frame until it is built: LPSET2 records the caller's name and
// turns two storage numbers into the running index of the patch-range walk.
//
// The walk: L = LSTART; per column IX = IXF..IXL, L += LSKIP; per cell IY = IYF..IYL, L += 1;
// the cell of the first storage number is F(L), of the second F(L + LOFF2).
#pragma once

#include <cstdint>
#include <string_view>

#include "control/run_state.hpp"
#include "rundata/blocks.hpp"
#include "util/access/storage_access.hpp"

namespace braxo {

inline void LPSET2(int32_t n1, int32_t n2, int32_t& lstart, int32_t& loff2, int32_t& lskip,
                   std::string_view name) {
  NAMFUN = name;
  const int32_t l0 = L0F(n1);
  lstart = l0 + (IXF - 2) * NY + IYL;
  lskip = NY - IYL + IYF - 1;
  loff2 = L0F(n2) - l0;
}

}  // namespace braxo
