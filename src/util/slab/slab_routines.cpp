// Next-cell copies, gathers, scatters and products of slab stores.
#include "util/slab/slab_routines.hpp"

#include <cmath>

#include "util/messages/stop.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/neighbour_indexes.hpp"
#include "util/messages/diagnostic_prints.hpp"
#include "util/messages/messages.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo {
namespace {

// F(KNEXT+i) = F(KFIRST+i+d) for i = 1..n, cyclically over the n cells: two block copies.
void cyclic_copy(int32_t knext, int32_t kfirst, int32_t d, int32_t n) {
  d = ((d % n) + n) % n;
  COPYN(knext, kfirst + d, n - d);
  COPYN(knext + n - d, kfirst, d);
}

// The cell of the cell number held in F(B+i) for SLBRND and SLBRN2: the cell itself (K = 0), or
// the cell moved by the fraction K/NFM of a slab. Cell numbers are exact-integer words, and the
// move is made in integers, so that a store far from its partner still finds the right cell.
int32_t chosen_cell(int32_t i, int32_t held, int32_t k) {
  if (k == 0 || NFM == 0) return held;
  return i + static_cast<int32_t>(static_cast<int64_t>(held - i) * (NFM + k) / NFM);
}

template <class Factor>
void multiply_by_chosen(int32_t a, int32_t t, int32_t b, int32_t k, Factor factor) {
  float* pa = F + a;
  const float* pt = F + t;
  for (int32_t i = 1; i <= NXNY; ++i)
    pa[i] = pa[i] * factor(pt[chosen_cell(i, word_int(static_cast<int64_t>(b) + i), k)]);
}

}  // namespace

void NEXTXY(int32_t ndir, int32_t knext, int32_t kfirst) {
  if (knext == kfirst) {
    WRTX40("illegal use of subroutine nextxy");
    WRNI3("ndir", ndir, "knext", knext, "kfirst", kfirst);
    PRINDX(0);
    error_stop(1);
  }
  const int32_t n = NXNYST;
  if (n <= 0) return;
  switch (ndir) {
    case 2: cyclic_copy(knext, kfirst, -1, n); break;
    case 3: cyclic_copy(knext, kfirst, NYST, n); break;
    case 4: cyclic_copy(knext, kfirst, -NYST, n); break;
    case 5: COPYN(knext, kfirst + NFM, n); break;
    case 6: COPYN(knext, kfirst - NFM, n); break;
    // The few cells whose diagonal neighbour lies beyond an end of the slab take the cell
    // reached by wrapping over the slab, as the lateral directions do.
    case 7: cyclic_copy(knext, kfirst, NYST + 1, n); break;
    case 8: cyclic_copy(knext, kfirst, NYST - 1, n); break;
    case 9: cyclic_copy(knext, kfirst, -NYST + 1, n); break;
    case 10: cyclic_copy(knext, kfirst, -NYST - 1, n); break;
    default: cyclic_copy(knext, kfirst, 1, n); break;
  }
}

void NXYZER(int32_t ndir, int32_t knext, int32_t kfirst, int32_t l) {
  NEXTXY(ndir, knext, kfirst);
  ZERNP(l, knext);
}

void SLBRND(int32_t a, int32_t t, int32_t b, int32_t k) {
  multiply_by_chosen(a, t, b, k, [](float v) { return v; });
}

void SLBRN2(int32_t a, int32_t t, int32_t b, int32_t k) {
  multiply_by_chosen(a, t, b, k, [](float v) { return std::fabs(v); });
}

void SLBMAX(int32_t a, int32_t b, float c) {
  float* pa = F + a;
  const float* pb = F + b;
  for (int32_t i = 1; i <= NXNY; ++i) pa[i] = c > pb[i] ? c : pb[i];
}

void SLBSCA(int32_t a, int32_t b, int32_t k) {
  const int32_t map = neighbour_map(k);
  if (map == 0) return;
  float* pa = F + a;
  const float* pb = F + b;
  for (int32_t i = 1; i <= NXNY; ++i) {
    const int32_t j = word_int(static_cast<int64_t>(map) + i);
    pa[j] = pa[j] + pb[i];
  }
}

void SLBGAT(int32_t a, int32_t m, int32_t k) {
  const int32_t map = neighbour_map(k);
  if (map == 0) return;
  float* pa = F + a;
  for (int32_t i = 1; i <= NXNY; ++i) {
    const int64_t j = static_cast<int64_t>(m) + word_int(static_cast<int64_t>(map) + i);
    pa[i] = pa[i] * F[j];
  }
}

}  // namespace braxo
