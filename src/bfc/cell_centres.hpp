// Stand-in for the cell centres of a body-fitted slab until the body-fitted geometry has them:
// BCENTZ fills the three cell-centre slabs (element (IX-1)*NY + IY - 1) of slab iz with the stored
// one-slab geometry XG, YG and the slab's ZG.
#pragma once

#include <cstdint>
#include <vector>

#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"

namespace braxo {

inline void BCENTZ(int32_t iz, std::vector<float>& xc, std::vector<float>& yc,
                   std::vector<float>& zc) {
  const auto n = static_cast<std::size_t>(NXNY > 0 ? NXNY : 0);
  xc.assign(n, 0.0f);
  yc.assign(n, 0.0f);
  zc.assign(n, KZZG > 0 ? F[int64_t{KZZG} + iz] : 0.0f);
  for (std::size_t i = 0; i < n; ++i) {
    if (KXYXG > 0) xc[i] = F[int64_t{KXYXG} + 1 + static_cast<int64_t>(i)];
    if (KXYYG > 0) yc[i] = F[int64_t{KXYYG} + 1 + static_cast<int64_t>(i)];
  }
}

}  // namespace braxo
