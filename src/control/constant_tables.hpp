// Stand-in for the integer constant tables of the run set-up until they are built: only LB, the
// storage numbers of the K-pointer stores, and SETIDX filling its first 302 entries.
//
// LB(k) = 4*NPHI + k is the storage number by which L0F reaches K-pointer word k. A model asks
// the storage layout for an optional store by setting the store's entry to the integer part of
// TLPX (MAKE); the layout then lays the store out.
#pragma once

#include <cstdint>

#include "rundata/blocks.hpp"

namespace braxo {

inline constexpr int32_t NLB = 319;
inline int32_t LB[NLB + 1];

inline int SETIDX() {
  for (int32_t k = 1; k <= NKPTR; ++k) LB[k] = 4 * NPHI + k;
  return 0;
}

}  // namespace braxo
