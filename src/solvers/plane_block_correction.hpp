// One-dimensional block correction: every cell of a plane normal to direction d (1 x, 2 y, 3 z)
// gets the same correction, chosen so that the residuals summed over each plane vanish. The
// plane corrections obey a tridiagonal system of the plane sums of the cell coefficients,
// factorised once per SOLVER call (BLK1DC) and solved in the iterations (SOL1).
//
// The cell arrays are those of solver_set. NSL is the number of slabs of the range.
#pragma once

#include <cstdint>

namespace braxo {

// out(k) := sum of in over plane k of direction d, every plane; entries of in smaller than TINY
// in size are set to 0 and not summed. Solid cells are left out in x and y (see below).
void PLNSUM(int32_t out, int32_t in, int32_t nsl, int32_t d);
// Plane sums of the plus links, minus links and AP, the closing links of the end planes zeroed,
// then TDMFAC.
void BLK1DC(int32_t d, int32_t n, int32_t aplf, int32_t amif, int32_t apf, int32_t apl,
            int32_t ami, int32_t ap, int32_t kd, int32_t k1d, int32_t k2d, int32_t nsl);
// Factorisation of the plane system (P+E+W)*C(k) - E*C(k+1) - W*C(k-1) = B(k), in difference
// form: kd reciprocal pivots, k1d backward multipliers, k2d forward multipliers.
void TDMFAC(int32_t kd, int32_t k1d, int32_t k2d, int32_t apf, int32_t aplf, int32_t amif,
            int32_t n);
// One block correction of direction d; prflag prints the plane sums and corrections.
void SOL1(int32_t d, int32_t n, int32_t kd, int32_t ksuf, int32_t kpp, int32_t k1d, int32_t k2d,
          int32_t r, int32_t x, int32_t nsl, bool prflag);
// s(i) := s(i) + k2d(i)*s(i-1), i = 1..n in order (k2d(1) = 0).
void TDMBK2(int32_t s, int32_t k2d, int32_t n);
// p(i) := k1d(i)*p(i+1) + q(i), i = n down to 1 (k1d(n) = 0).
void TDMBAK(int32_t p, int32_t q, int32_t k1d, int32_t n);
// X := X + C(k) over plane k, and the residual updated for the links of direction d.
void PLNCOR(int32_t kpp, int32_t x, int32_t nsl, int32_t d);

// Whether the cell c (1..cells of the range) is left out of the plane sums of x and y and of the
// corrections: its solid bit is set, and neither STRA, nor the temperature switch TEM, nor a
// length-scale variable says otherwise. A slab call tests the current slab's flags.
bool block_correction_skips(int32_t c);

}  // namespace braxo
