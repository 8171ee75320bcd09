// Gauss-Jordan elimination with full pivoting: the inverse of a square matrix and the solutions
// of several right-hand sides at once, for the band exchange systems of the view-factor routines.
//
// Storage is column-major and 1-based in the system's sense: element (j, k) of a matrix with
// leading dimension L is word (j-1) + (k-1)*L of the store. On return A holds the inverse of the
// matrix it held and every column of B the solution of A X = (that column). All arithmetic is in
// single precision; no allocation takes place.
//
// Pivot order: at each step the largest magnitude among the rows and columns not yet used is the
// pivot; among equal magnitudes the one met last in a search that walks the rows in order and,
// within a row, the columns in order (the largest row, then the largest column) wins.
#pragma once

#include <cstdint>

namespace braxo {

// The leading dimension of the stores of GAUSSJ, fixed by the two-dimensional view factors
// (at most 50 zones).
inline constexpr int32_t GAUSSJ_DIM = 50;

// Outcome of the elimination kernel.
enum class GaussJordanStatus {
  done,
  pivot_column_again,  // a column already used as pivot column met again in the search
  zero_pivot,          // the pivot found is exactly 0.0 (or no pivot could be chosen)
};

// The kernel: no message, no stop. a: n by n in a store of leading dimension lda (read and
// written); b: n by m, same leading dimension (read and written); use, pivot_row, pivot_col:
// integer work of at least n entries each. On a failure A and B are left partly transformed.
GaussJordanStatus gauss_jordan(float* a, int32_t n, int32_t lda, float* b, int32_t m, int32_t* use,
                               int32_t* pivot_row, int32_t* pivot_col);

// GAUSSJ: a and b are 50 by 50 stores (2500 words each); n and m at most 50 (np and mp are not
// read). A singular matrix writes "Singular Matrix in GAUSSJ in gx2dvf" and ends the run as a
// user abort (BRXOUT 3); a count outside 0..50 is an error stop.
void GAUSSJ(float* a, int32_t n, int32_t np, float* b, int32_t m, int32_t mp);

// GAUSJC: a and b have leading dimension l (np and mp are not read); use, pivot_row, pivot_col
// hold at least n entries each. A singular matrix writes "Singular Matrix" (a pivot column met
// again) or "Singular Matrix." (a zero pivot) and ends the run as a user abort (BRXOUT 3), so that
// no non-finite exchange factor reaches a sweep; n above l is an error stop.
void GAUSJC(float* a, int32_t n, int32_t np, float* b, int32_t m, int32_t mp, int32_t l,
            int32_t* use, int32_t* pivot_row, int32_t* pivot_col);

}  // namespace braxo
