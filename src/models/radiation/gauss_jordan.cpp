// GAUSSJ and GAUSJC: Gauss-Jordan elimination with full pivoting.
#include "models/radiation/gauss_jordan.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include "control/run_state.hpp"
#include "util/messages/stop.hpp"
#include "util/messages/messages.hpp"
#include "util/slab/slab_words.hpp"

namespace braxo {
namespace {

// Column k (1-based) of a column-major store, 1-based in its rows: col(a, lda, k)[j] is (j, k).
inline float* col(float* a, int32_t lda, int32_t k) { return a + int64_t{k - 1} * lda - 1; }

// Magnitudes as the bits of their absolute values: for non-negative finite numbers and
// infinity the integer order is the order of the values. A NaN, which no ">=" test ever takes,
// reads as -1, below every magnitude, and so does a row that is not searched.
constexpr int32_t MAGNITUDE_BITS = 0x7fffffff, INFINITY_BITS = 0x7f800000;
inline int32_t magnitude(float x) {
  const int32_t b = std::bit_cast<int32_t>(x) & MAGNITUDE_BITS;
  return b > INFINITY_BITS ? -1 : b;
}

// The pivot of step s: the largest magnitude among unused rows and columns; among equal
// magnitudes the one a row-by-row search with ">=" meets last, that is the largest row and, within
// it, the largest column. The columns are walked in storage order: the largest magnitude of a
// column first (a branch-free pass), then its last row.
[[gnu::always_inline]] inline bool find_pivot(float* a, int32_t n, int32_t lda, const int32_t* use,
                                              int32_t& r, int32_t& c) {
  int32_t best = -1;
  r = c = 0;
  for (int32_t k = 1; k <= n; ++k) {
    if (use[k] != 0) continue;
    const float* ak = col(a, lda, k);
    int32_t m = -1;
    for (int32_t j = 1; j <= n; ++j) {
      const int32_t v = use[j] == 1 ? -1 : magnitude(ak[j]);
      m = std::max(m, v);
    }
    if (m < 0 || m < best) continue;
    int32_t j = n;
    while (use[j] == 1 || magnitude(ak[j]) != m) --j;
    if (m > best || j > r || (j == r && k > c)) {
      best = m;
      r = j;
      c = k;
    }
  }
  return r != 0;
}

// A column already used as pivot column while rows remain to be searched: the search of the
// row-by-row order would meet its count above 1.
bool pivot_column_met_again(int32_t n, const int32_t* use) {
  bool rows_left = false, reused = false;
  for (int32_t j = 1; j <= n; ++j) {
    rows_left = rows_left || use[j] != 1;
    reused = reused || use[j] > 1;
  }
  return rows_left && reused;
}

[[gnu::always_inline]] inline void swap_rows(float* a, int32_t lda, int32_t ncols, int32_t r,
                                             int32_t c) {
  for (int32_t l = 1; l <= ncols; ++l) std::swap(col(a, lda, l)[r], col(a, lda, l)[c]);
}

// Every row t other than c loses f_t times row c, f_t = A(t, c) (column c of A is read before it
// is overwritten); per element the same operations as the row-by-row form, so the results are
// the same to the bit.
// x(t) -= q * f(t) for every row t other than c.
[[gnu::always_inline]] inline void subtract_multiple(float* __restrict x, const float* __restrict f,
                                                     float q, int32_t n, int32_t c) {
  for (int32_t t = 1; t < c; ++t) x[t] -= q * f[t];
  for (int32_t t = c + 1; t <= n; ++t) x[t] -= q * f[t];
}

// Every row t other than c loses f_t times row c, f_t = A(t, c): column c of A is read before it
// is overwritten. Per element these are the operations of the row-by-row form in the same order,
// so the results are the same to the bit, but every loop runs down a contiguous column.
[[gnu::always_inline]] inline void eliminate(float* a, int32_t n, int32_t lda, float* b, int32_t m,
                                             int32_t c) {
  float* f = col(a, lda, c);
  for (int32_t l = 1; l <= m; ++l) {
    float* x = col(b, lda, l);
    subtract_multiple(x, f, x[c], n, c);
  }
  for (int32_t l = 1; l <= n; ++l) {
    if (l == c) continue;
    float* x = col(a, lda, l);
    subtract_multiple(x, f, x[c], n, c);
  }
  const float q = f[c];
  for (int32_t t = 1; t <= n; ++t)
    if (t != c) f[t] = 0.0f - q * f[t];
}

[[gnu::cold, noreturn]] void singular(std::string_view text) {
  WRTX80(text);
  error_stop(3);
}

[[gnu::cold, noreturn]] void bad_size(std::string_view routine, int32_t n, int32_t m,
                                      int32_t limit) {
  WRTX80(std::string(routine) + ": matrix size or right-hand sides beyond the store");
  WRNI3("n", n, "m", m, "limit", limit);
  error_stop(1);
}

}  // namespace

SLAB_KERNEL GaussJordanStatus gauss_jordan(float* a, int32_t n, int32_t lda, float* b, int32_t m,
                                           int32_t* use, int32_t* pivot_row, int32_t* pivot_col) {
  // The work vectors are 1-based in the system's sense: entry k is word k-1.
  --use;
  --pivot_row;
  --pivot_col;
  for (int32_t k = 1; k <= n; ++k) use[k] = 0;
  for (int32_t s = 1; s <= n; ++s) {
    if (pivot_column_met_again(n, use)) return GaussJordanStatus::pivot_column_again;
    int32_t r = 0, c = 0;
    if (!find_pivot(a, n, lda, use, r, c)) return GaussJordanStatus::zero_pivot;
    ++use[c];
    if (r != c) {
      swap_rows(a, lda, n, r, c);
      swap_rows(b, lda, m, r, c);
    }
    pivot_row[s] = r;
    pivot_col[s] = c;
    float& pivot = col(a, lda, c)[c];
    if (pivot == 0.0f) return GaussJordanStatus::zero_pivot;
    const float p = 1.0f / pivot;
    pivot = 1.0f;
    for (int32_t l = 1; l <= n; ++l) col(a, lda, l)[c] *= p;
    for (int32_t l = 1; l <= m; ++l) col(b, lda, l)[c] *= p;
    eliminate(a, n, lda, b, m, c);
  }
  for (int32_t s = n; s >= 1; --s) {
    const int32_t r = pivot_row[s], c = pivot_col[s];
    if (r == c) continue;
    float* ar = col(a, lda, r);
    float* ac = col(a, lda, c);
    for (int32_t j = 1; j <= n; ++j) std::swap(ar[j], ac[j]);
  }
  return GaussJordanStatus::done;
}

void GAUSSJ(float* a, int32_t n, int32_t /*np*/, float* b, int32_t m, int32_t /*mp*/) {
  if (n < 0 || n > GAUSSJ_DIM || m < 0 || m > GAUSSJ_DIM) {
    bad_size("GAUSSJ", n, m, GAUSSJ_DIM);
  }
  int32_t use[GAUSSJ_DIM], rows[GAUSSJ_DIM], cols[GAUSSJ_DIM];
  if (gauss_jordan(a, n, GAUSSJ_DIM, b, m, use, rows, cols) != GaussJordanStatus::done)
    singular("Singular Matrix in GAUSSJ in gx2dvf");
}

void GAUSJC(float* a, int32_t n, int32_t /*np*/, float* b, int32_t m, int32_t /*mp*/, int32_t l,
            int32_t* use, int32_t* pivot_row, int32_t* pivot_col) {
  if (n < 0 || n > l || m < 0) {
    bad_size("GAUSJC", n, m, l);
  }
  switch (gauss_jordan(a, n, l, b, m, use, pivot_row, pivot_col)) {
    case GaussJordanStatus::done:
      break;
    case GaussJordanStatus::pivot_column_again:
      singular("Singular Matrix");
      break;
    case GaussJordanStatus::zero_pivot:
      singular("Singular Matrix.");
      break;
  }
}

}  // namespace braxo
