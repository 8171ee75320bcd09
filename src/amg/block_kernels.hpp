// Dense block kernels of the coupled multigrid library.
//
// Blocks are c x c arrays of REAL words, column-major (row l, column m at word (l-1) + c*(m-1)),
// c at most 10. The kernels keep their scratch on the stack.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "amg/dense_lu.hpp"

// The level routines of the compressed arrangements (the DILU set-up, the smoother's steps) are
// also compiled for the wider vector unit of AVX2 processors, which the program chooses once
// when it loads; all that is inlined into them goes along. Their vector operations are word by
// word the same single-precision operations whichever clone runs, and neither clone contracts a
// product and a sum into one, so the results are the same bit for bit.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define AMG_LEVEL_KERNEL [[gnu::target_clones("avx2", "default"), gnu::flatten]]
#else
#define AMG_LEVEL_KERNEL
#endif

namespace braxo {

// The largest block the kernels take (the library refuses NV above it).
inline constexpr int32_t MAX_BLOCK = 10;

// B := B^-1, through LUFACT_DENSE and one LUSOLV_DENSE per unit column; a pivot below 1.0E-20 in
// magnitude is taken as 1.0E-20, so a singular block gives large but finite entries.
void BLKINV(float* B, int32_t c);

// Y := A X for the c x c block A and the c x m array X; Y may be X itself.
void BLKMUL(const float* A, const float* X, float* Y, int32_t c, int32_t m);

// V := V - P Q R for c x c blocks.
void BLKTRI(float* V, const float* P, const float* Q, const float* R, int32_t c);

// v := v - P (Q r) for c-vectors v and r.
void BLKPQV(float* v, const float* P, const float* Q, const float* r, int32_t c);

// v := v - P q.
void BLKMVS(float* v, const float* P, const float* q, int32_t c);

// The kernels' arithmetic, for a block size `c` that is an int32_t or, where it is known when
// compiling (the compressed arrangements' level routines), a std::integral_constant, so that the
// loops unroll; either way every word is formed by the same operations in the same order.

// column := A x for the c-vector x, each word summed from 0 over the columns in order.
template <class Size>
inline void block_column(const float* A, const float* x, float* column, Size c) {
  for (int32_t l = 0; l < c; ++l) {
    float t = 0.0f;
    for (int32_t q = 0; q < c; ++q) t += A[l + c * q] * x[q];
    column[l] = t;
  }
}

namespace block_detail {

typedef float Lanes __attribute__((vector_size(32)));

// The eight lanes of `window` from lane S on; the lanes past its end repeat its last word.
template <int32_t S, int32_t... L>
[[gnu::always_inline]] inline void lanes_from(const Lanes& window, Lanes& words,
                                              std::integer_sequence<int32_t, L...>) {
  words = __builtin_shufflevector(window, window, (S + L < 8 ? S + L : 7)...);
}

// Column Q of the C x C block A in the lanes from 0: read with the words that follow it where the
// block has them, else taken from the block's last eight words `tail` (loaded once), else, in a
// block of fewer than eight words, word by word. The words go straight into a register: a column
// gathered on the stack word by word would wait on its stores when read back whole.
template <int32_t C, int32_t Q>
[[gnu::always_inline]] inline void column_lanes(const float* A, const Lanes& tail, Lanes& words) {
  if constexpr (C * Q + 8 <= C * C) {
    std::memcpy(&words, A + C * Q, sizeof words);
  } else if constexpr (C * C >= 8) {
    lanes_from<C * Q - (C * C - 8)>(tail, words, std::make_integer_sequence<int32_t, 8>{});
  } else {
    words = Lanes{};
    for (int32_t l = 0; l < C; ++l) words[l] = A[C * Q + l];
  }
}

}  // namespace block_detail

// column := A x at a block size known when compiling: eight rows at a time, each lane summing its
// row's products over the columns in order from 0, so every word is the one the loop above
// forms. The lanes past row C carry words of no row and are not stored; no column is read past
// the block's end.
template <int32_t C>
inline void block_column(const float* A, const float* x, float* column,
                         std::integral_constant<int32_t, C>) {
  static_assert(C <= 8);
  using block_detail::Lanes;
  Lanes tail = {};
  if constexpr (C * C >= 8) std::memcpy(&tail, A + C * C - 8, sizeof tail);
  Lanes sum = {};
  auto add_column = [&]<int32_t Q>(std::integral_constant<int32_t, Q>) {
    Lanes words;
    block_detail::column_lanes<C, Q>(A, tail, words);
    const float xq = x[Q];
    sum += words * Lanes{xq, xq, xq, xq, xq, xq, xq, xq};
  };
  [&]<int32_t... Q>(std::integer_sequence<int32_t, Q...>) {
    (add_column(std::integral_constant<int32_t, Q>{}), ...);
  }(std::make_integer_sequence<int32_t, C>{});
  if constexpr (C >= 4) {
    typedef float Half __attribute__((vector_size(16)));
    const Half low = __builtin_shufflevector(sum, sum, 0, 1, 2, 3);
    std::memcpy(column, &low, sizeof low);
    // the rest in pieces of two and one words, straight from the register
    typedef float Pair __attribute__((vector_size(8)));
    if constexpr (C >= 6) {
      const Pair pair = __builtin_shufflevector(sum, sum, 4, 5);
      std::memcpy(column + 4, &pair, sizeof pair);
    }
    if constexpr (C == 8) {
      const Pair pair = __builtin_shufflevector(sum, sum, 6, 7);
      std::memcpy(column + 6, &pair, sizeof pair);
    }
    if constexpr (C == 5 || C == 7) column[C - 1] = sum[C - 1];
  } else {
    for (int32_t l = 0; l < C; ++l) column[l] = sum[l];
  }
}

// x := A x.
template <class Size>
inline void block_times(const float* A, float* x, Size c) {
  float column[MAX_BLOCK];
  block_column(A, x, column, c);
  for (int32_t l = 0; l < c; ++l) x[l] = column[l];
}

// v := v - P q.
template <class Size>
inline void block_subtract(float* v, const float* P, const float* q, Size c) {
  float column[MAX_BLOCK];
  block_column(P, q, column, c);
  for (int32_t l = 0; l < c; ++l) v[l] -= column[l];
}

// V := V - P Q R: the product Q R column by column, P times each of its columns, subtracted.
template <class Size>
inline void block_triple_subtract(float* V, const float* P, const float* Q, const float* R,
                                  Size c) {
  float product[MAX_BLOCK * MAX_BLOCK];
  for (int32_t j = 0; j < c; ++j) block_column(Q, R + c * j, product + c * j, c);
  for (int32_t j = 0; j < c; ++j) block_times(P, product + c * j, c);
  for (int32_t w = 0; w < c * c; ++w) V[w] -= product[w];
}

// The factors of lu_factor at a block size C <= 8 known when compiling, formed step by step the
// other way round: each step eliminates its column from all the columns to its right. Every word
// goes through the same operations in the same order (its initial value less the products of
// the steps before it, in turn), and the pivots are chosen among the same candidates, so the
// factors are lu_factor's, bit for bit; with the size fixed the loops unroll into straight code.
// `scale` holds C words of scratch; INDX as lu_factor's.
template <int32_t C>
inline void lu_factor_unrolled(float* a, int32_t* INDX, float* scale) {
  static_assert(C <= 8);
#pragma GCC unroll 8
  for (int32_t i = 0; i < C; ++i) {
    float big = 0.0f;
#pragma GCC unroll 8
    for (int32_t j = 0; j < C; ++j) big = std::max(big, std::fabs(a[i + C * j]));
    scale[i] = 1.0f / std::max(big, PIVOT_FLOOR);
  }
#pragma GCC unroll 8
  for (int32_t k = 0; k < C; ++k) {
    float big = 0.0f;
    int32_t imax = k;
#pragma GCC unroll 8
    for (int32_t i = k; i < C; ++i) {
      const float candidate = scale[i] * std::fabs(a[i + C * k]);
      if (candidate >= big) {
        big = candidate;
        imax = i;
      }
    }
    if (imax != k) {
#pragma GCC unroll 8
      for (int32_t j = 0; j < C; ++j) std::swap(a[imax + C * j], a[k + C * j]);
      scale[imax] = scale[k];
    }
    INDX[k] = imax + 1;
    if (std::fabs(a[k + C * k]) < PIVOT_FLOOR) a[k + C * k] = PIVOT_FLOOR;
    if (k == C - 1) break;
    const float r = 1.0f / a[k + C * k];
#pragma GCC unroll 8
    for (int32_t i = k + 1; i < C; ++i) a[i + C * k] *= r;
#pragma GCC unroll 8
    for (int32_t j = k + 1; j < C; ++j) {
      const float u = a[k + C * j];
#pragma GCC unroll 8
      for (int32_t i = k + 1; i < C; ++i) a[i + C * j] -= a[i + C * k] * u;
    }
  }
}

// B := B^-1 as BLKINV forms it, with the factors in scratch of the caller's stack. The c unit
// columns are solved together, row by row: each column's words go through the substitutions of
// LUSOLV_DENSE in the same order (the leading zeros it passes over add nothing), while the
// columns of a row are one contiguous loop.
template <class Size>
inline void block_inverse(float* B, Size c) {
  float factors[MAX_BLOCK * MAX_BLOCK], scale[MAX_BLOCK];
  int32_t exchanges[MAX_BLOCK];
  for (int32_t w = 0; w < c * c; ++w) factors[w] = B[w];
  float parity;
  lu_factor(factors, c, c, exchanges, parity, scale);
  auto a = [&](int32_t i, int32_t j) { return factors[i + c * j]; };
  // x[i][col]: row i of the solutions of all columns, the rows padded to a multiple of 4 words
  // so that a row's loop is whole vector operations (the padding columns solve for zero).
  constexpr int32_t PADDED = 12;
  const int32_t width = (c + 3) / 4 * 4;
  float x[MAX_BLOCK][PADDED];
  for (int32_t i = 0; i < c; ++i) {
    for (int32_t col = 0; col < PADDED; ++col) x[i][col] = i == col ? 1.0f : 0.0f;
  }
  for (int32_t i = 0; i < c; ++i) {
    const int32_t p = exchanges[i] - 1;
    float sum[PADDED];
    for (int32_t col = 0; col < width; ++col) {
      sum[col] = x[p][col];
      x[p][col] = x[i][col];
    }
    for (int32_t j = 0; j < i; ++j) {
      const float l = a(i, j);
      for (int32_t col = 0; col < width; ++col) sum[col] -= l * x[j][col];
    }
    for (int32_t col = 0; col < width; ++col) x[i][col] = sum[col];
  }
  for (int32_t i = c - 1; i >= 0; --i) {
    float sum[PADDED];
    for (int32_t col = 0; col < width; ++col) sum[col] = x[i][col];
    for (int32_t j = i + 1; j < c; ++j) {
      const float u = a(i, j);
      for (int32_t col = 0; col < width; ++col) sum[col] -= u * x[j][col];
    }
    const float pivot = a(i, i);
    for (int32_t col = 0; col < width; ++col) x[i][col] = sum[col] / pivot;
  }
  for (int32_t col = 0; col < c; ++col) {
    for (int32_t i = 0; i < c; ++i) B[i + c * col] = x[i][col];
  }
}

// The same at a size C <= 8 known when compiling: the factors of lu_factor_unrolled, the rows of
// the solutions padded to 8 words, every loop unrolled into straight code.
template <int32_t C>
inline void block_inverse(float* B, std::integral_constant<int32_t, C>) {
  static_assert(C <= 8);
  float factors[C * C], scale[C];
  int32_t exchanges[C];
  for (int32_t w = 0; w < C * C; ++w) factors[w] = B[w];
  lu_factor_unrolled<C>(factors, exchanges, scale);
  auto a = [&](int32_t i, int32_t j) { return factors[i + C * j]; };
  constexpr int32_t PADDED = 8;
  float x[C][PADDED];
#pragma GCC unroll 8
  for (int32_t i = 0; i < C; ++i) {
#pragma GCC unroll 8
    for (int32_t col = 0; col < PADDED; ++col) x[i][col] = i == col ? 1.0f : 0.0f;
  }
#pragma GCC unroll 8
  for (int32_t i = 0; i < C; ++i) {
    const int32_t p = exchanges[i] - 1;
    float sum[PADDED];
#pragma GCC unroll 8
    for (int32_t col = 0; col < PADDED; ++col) {
      sum[col] = x[p][col];
      x[p][col] = x[i][col];
    }
#pragma GCC unroll 8
    for (int32_t j = 0; j < i; ++j) {
      const float l = a(i, j);
#pragma GCC unroll 8
      for (int32_t col = 0; col < PADDED; ++col) sum[col] -= l * x[j][col];
    }
#pragma GCC unroll 8
    for (int32_t col = 0; col < PADDED; ++col) x[i][col] = sum[col];
  }
#pragma GCC unroll 8
  for (int32_t i = C - 1; i >= 0; --i) {
    float sum[PADDED];
#pragma GCC unroll 8
    for (int32_t col = 0; col < PADDED; ++col) sum[col] = x[i][col];
#pragma GCC unroll 8
    for (int32_t j = i + 1; j < C; ++j) {
      const float u = a(i, j);
#pragma GCC unroll 8
      for (int32_t col = 0; col < PADDED; ++col) sum[col] -= u * x[j][col];
    }
    const float pivot = a(i, i);
#pragma GCC unroll 8
    for (int32_t col = 0; col < PADDED; ++col) x[i][col] = sum[col] / pivot;
  }
#pragma GCC unroll 8
  for (int32_t col = 0; col < C; ++col) {
#pragma GCC unroll 8
    for (int32_t i = 0; i < C; ++i) B[i + C * col] = x[i][col];
  }
}

// The block size of NV unknowns known when compiling.
template <int32_t NV>
inline constexpr std::integral_constant<int32_t, NV> fixed_block{};

}  // namespace braxo
