// Table look-up, interpolation and grid-step sizes: a bisection search in a monotone table,
// linear interpolation in a tabulated curve with linear extrapolation beyond its ends, the
// evaluation of a tabulated curve of the fan application module, and GRDINT, which turns a
// grid-fraction array of the run data into the size of each successive cell or time step.
//
// Tables are REAL arrays X(1..N) (abscissae, rising or falling) and Y(1..N), passed as pointers
// to their first element.
#pragma once

#include <cstdint>

#include "util/per_run.hpp"

namespace braxo {

// Brackets XV in X(1..N): ILO <= IHI and IOUT = 0 inside, 1 below the first point, 2 beyond the
// last (ILO = IHI at an exact hit). N < 1 brackets nothing: ILO = IHI = 1, IOUT = 1.
void TBSRCH(const float* x, float xv, int32_t n, int32_t& ilo, int32_t& ihi, int32_t& iout);

// Value at XV of the curve through the N = NM(1) points (NM(2) is 1 in every use): linear
// interpolation inside the table, extrapolation along the first or last segment outside it,
// Y(1) for N <= 1.
float TBLERP(const float* x, const float* y, float xv, const int32_t* nm);

// Interpolation driver: with NM(2) = 1 (the only form in use) TBLERP; Z and ZV play no part.
float TBLIN2(const float* x, const float* y, const float* z, float xv, float zv,
             const int32_t* nm);

// The fan application module's tabulated curves, which TBLINT reads: curve K, column C, point P
// is word K + 50*C + 100*P (1-based); word K + 50*C (P = 0) holds the number of points of that
// column as a REAL. The module's data reader, which fills the store, comes with the
// special-purpose applications.
inline constexpr int FAN_CURVE_POINTS = 100;  // points per column the store has room for
inline constexpr int FAN_CURVE_WORDS = 100 * (FAN_CURVE_POINTS + 1);
inline float fan_curves[FAN_CURVE_WORDS + 1];
inline const PerRun tables_per_run{fan_curves};

// Value at XV of curve K of the fan module's tabulated curves, column C1 the abscissae and C2
// the ordinates. Equal columns end the program at once.
float TBLINT(int32_t c1, int32_t c2, int32_t k, float xv);

// Size of step ISTEP (1-based) of a direction whose fraction array FRAC(1..NSIZE) is
// F(LFRAC+1..LFRAC+NSIZE), for the total extent TOTAL; START is subtracted in the first-step
// and pairs formulas. A new array (ISTEP <= 1) is read as pairs (count, value) when FRAC(1) < 0
// (FRAC(1) is then made positive in place), else as cumulative fractions. A step of 0.0 or less
// is reported with the array and ends the run.
void GRDINT(int32_t istep, int32_t lfrac, int32_t nsize, float total, float& dout, float start);

// Always true.
inline bool RTRUE() { return true; }

}  // namespace braxo
