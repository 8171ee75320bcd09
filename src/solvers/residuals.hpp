// Residuals of the current equation set and the sums that the built-in iteration tests.
#pragma once

#include <cstdint>

namespace braxo {

// R := SU + sum over the neighbours of a_nb*(X_nb - X) - AP*X over the cells of the range, the
// six links of solver_set. A negated residual word asks for the first and the last x-column of
// every slab only (the columns whose periodic neighbours changed); its sign is restored.
void RESID3();
// The same with the two link pairs of the plane of a two-dimensional problem.
void RESID2();
// Adds the periodic links kept outside the equation set: R(first column) += KYZAW*X(last column)
// and R(last column) += KYZAE*X(first column), every slab of the range.
void XCYRES();
// s := sum of |R(c)| over the NXNYNZ cells whose AP(c) < 1.0E5 (cells fixed by a large
// coefficient are left out).
void ABSRES(float& s, int32_t r, int32_t ap);

// The two sums of |R| that the built-in iteration tests, in one pass over the n cells of a range
// (r and ap point before the first cell): over every cell (SUMRES, the rule of
// solver_loops::sum_abs) and over the cells whose AP < 1.0E5 (ABSRES's sum), each with the
// sixteen partial sums of sum_abs, so that either is the very value of its own pass.
struct ResidualSums {
  float all = 0.0f;
  float unfixed = 0.0f;
};
ResidualSums sum_residuals(const float* r, const float* ap, int32_t n);
// s := s + sum of F(L + (IZ-1)*NXNYST + (IX-1)*NYST + IY) over the box.
void BOXSUM(float& s, int32_t l, int32_t ixf, int32_t ixl, int32_t iyf, int32_t iyl, int32_t izf,
            int32_t izl);

}  // namespace braxo
