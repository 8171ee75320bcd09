// The integer constant tables that the program passes by reference: LB, the storage numbers of
// the K-pointer stores, IVNUM (entry k holds k) and ICONST (-1, 0, 1, 2), and SETIDX filling
// them, LB in its first 302 entries, before and after the storage layout of every run.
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
inline int32_t IVNUM[51];
inline int32_t ICONST[5];

inline int SETIDX() {
  for (int32_t k = 1; k <= 50; ++k) IVNUM[k] = k;
  for (int32_t k = 1; k <= NKPTR; ++k) LB[k] = 4 * NPHI + k;
  ICONST[1] = -1;
  ICONST[2] = 0;
  ICONST[3] = 1;
  ICONST[4] = 2;
  return 0;
}

}  // namespace braxo
