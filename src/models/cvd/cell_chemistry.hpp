// Implicit gas-phase chemistry of one cell: Newton's method on the linearised species balance of
// the cell with the reaction rates taken at the new mass fractions.
//
// For the n gas species (mass fractions x(i), x0 the values on entry) and m reactions:
//   c_i = rho x_i/W(i),  q_j(x) = kf(j) prod_{nu<0} c_i**(-nu) - kb(j) prod_{nu>0} c_i**nu,
//   F(i) = S W(i) sum_j nu(i, j) (q_j(x) - q_j(x0)) + b(i) - a(i) (x_i - x0_i) = 0,
// S the cell volume, rho the density, a and b the balance coefficients of the cell's assembled
// equation. Single precision. Arrays are 1-based pointers (x[1..n], kf[1..m], ...); nu is the
// module's reaction-major table, nu[j][i]; the Jacobian J is column-major in a 50 x 50 array
// (J[(i-1) + (l-1)*50]).
#pragma once

#include <cstdint>

#include "models/cvd/module_data.hpp"

namespace braxo::cvd {

inline constexpr int32_t NLDIM = 50;  // leading dimension of the Newton matrix

// Results of NLCELL.
inline constexpr int32_t NLCELL_CONVERGED = 0;
inline constexpr int32_t NLCELL_NOT_CONVERGED = 1;   // itmax iterations; the last x stays
inline constexpr int32_t NLCELL_NOT_FINITE = -1;     // a step without a value: x back to x0
inline constexpr int32_t NLCELL_BAD_SIZE = -2;       // n or m beyond the tables: x unchanged

// At most itmax Newton iterations on x (read and written); it receives the number of the last
// iteration. The test: sum_i |dx_i/(|r(i) x_i| + e(i))| <= 1, a component that did not move
// adding nothing. dabs and drel: the difference increment drel*|x_l| + dabs of the Jacobian by
// differences (analytic false).
int32_t NLCELL(int32_t itmax, float* x, int32_t n, const float* e, const float* r, int32_t& it,
               int32_t m, const float* a, const float* b, const float* kf, const float* kb,
               const int32_t (*nu)[MAXLST + 1], float S, const float* W, float rho, float dabs,
               float drel, bool analytic);

// Residual F[1..n] and Jacobian J at x (x0 fixed); the differenced columns divide by the step
// actually applied, (x_l + delta) - x_l.
void NLFJ(float* x, const float* x0, int32_t n, float* F, float* J, int32_t m, const float* a,
          const float* b, const float* kf, const float* kb, const int32_t (*nu)[MAXLST + 1],
          float S, const float* W, float rho, float dabs, float drel, bool analytic);

void NLRES(const float* x, const float* x0, int32_t n, float* F, int32_t m, const float* a,
           const float* b, const float* kf, const float* kb, const int32_t (*nu)[MAXLST + 1],
           float S, const float* W, float rho);

void NLJAC(const float* x, int32_t n, float* J, int32_t m, const float* a, const float* kf,
           const float* kb, const int32_t (*nu)[MAXLST + 1], float S, const float* W, float rho);

}  // namespace braxo::cvd
