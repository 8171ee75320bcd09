// The stiff and non-stiff ODE integrator of the deposition module: DVODE integrates
// dy/dt = f(t, y) for NEQ double-precision components from T towards TOUT with variable-step,
// variable-order methods in Nordsieck form (Adams-Moulton orders 1..12, backward differentiation
// orders 1..5), a corrector by functional iteration or by modified Newton with a full, banded or
// diagonal iteration matrix, local error control against mixed relative and absolute tolerances,
// and dense output by interpolation (DVINDY). The surface-site chemistry is its only caller in the
// system (ITOL 1, ITASK 1, IOPT 0, MF 22).
//
// Arrays are the caller's, 1-based as the positions below: an array argument points at its
// position 1 (RWORK(k) is RWORK[k-1]). Nothing is allocated; the integrator's state between calls
// is static (one problem at a time), kept for the process.
//
// Arguments of DVODE:
//   f       right-hand side, f(NEQ, t, y, ydot, RPAR, IPAR); must fill ydot(1..NEQ).
//   NEQ     number of equations; may not grow on ISTATE = 3.
//   Y       NEQ values: in, the initial values (ISTATE = 1); out, the solution at the returned T.
//   T       in, the initial time; out, the time reached.
//   TOUT    next output time.
//   ITOL    1: RTOL and ATOL scalars; 2: RTOL scalar, ATOL array; 3: RTOL array, ATOL scalar;
//           4: both arrays (NEQ entries). Every entry >= 0.
//   ITASK   1 return at TOUT (interpolated); 2 one step; 3 stop at the first internal point at or
//           beyond TOUT; 4 as 1 and 5 as 2, never stepping past TCRIT = RWORK(1).
//   ISTATE  in: 1 first call, 2 continue, 3 continue after changed options; out: 2 success,
//           -1 MXSTEP steps taken (no message), -2 too much accuracy asked (RWORK(14) = TOLSF),
//           -3 illegal input, -4 repeated error-test failures or |H| = HMIN, -5 repeated corrector
//           failures or |H| = HMIN, -6 an error weight became <= 0. After -1, -2, -4, -5 and -6
//           the caller may go on with ISTATE = 2 or restart with 1. A negative ISTATE on entry
//           writes its two messages and ends the run.
//   IOPT    0 no optional inputs; 1 the optional inputs below are read (0 means the default).
//   RWORK   LRW words; IWORK LIW words (layout and lengths below).
//   jac     Jacobian routine jac(NEQ, t, y, ML, MU, pd, NROWPD, RPAR, IPAR) for MITER 1 (full,
//           pd(i, j) = df_i/dy_j) and 4 (band: pd(i - j + MU + 1, j)); pd is zeroed before the
//           call; not called for other MITER.
//   MF      method flag JSV*(10*METH + MITER): METH 1 Adams, 2 BDF; MITER 0 functional iteration,
//           1 full user Jacobian, 2 full Jacobian by differences, 3 diagonal by differences,
//           4 banded user Jacobian, 5 banded by differences; JSV = +1 (MF > 0) keeps a copy of
//           the Jacobian so that the iteration matrix can be rebuilt without new evaluations,
//           -1 keeps none. MF holds |MF| once it has been read.
//   RPAR, IPAR  passed through to f and jac.
//
// Optional inputs (IOPT = 1): RWORK(5) H0, RWORK(6) HMAX, RWORK(7) HMIN; IWORK(1) ML and
// IWORK(2) MU (MITER 4, 5), IWORK(5) MAXORD (default 12 Adams, 5 BDF; larger values are cut),
// IWORK(6) MXSTEP (500), IWORK(7) MXHNIL (10). RWORK(1) TCRIT is read for ITASK 4 and 5 also
// with IOPT = 0.
// Optional outputs: RWORK(11) last step used, (12) step to try next, (13) TCUR, (14) TOLSF;
// IWORK(11) steps, (12) f evaluations, (13) Jacobian evaluations, (14) last order, (15) next
// order, (16) component of largest weighted error (error returns), (17) LENRW, (18) LENIW,
// (19) LU factorisations, (20) nonlinear iterations, (21) corrector failures, (22) error-test
// failures.
//
// Work-array layout (N = NEQ, L = MAXORD + 1, J = 1 when JSV = 1 else 0): RWORK(21..20+N*L) the
// Nordsieck array YH (column j holds H**(j-1) y^(j-1)/(j-1)!); then the matrix area WM of m words
// (0 for MITER 0; (1+J)*N*N + 2 for MITER 1, 2; N + 2 for MITER 3;
// (2*ML+MU+1)*N + 2 + J*(ML+MU+1)*N for MITER 4, 5); then the error weights, a saved f value and
// the accumulated correction, N words each. LENRW = 20 + N*L + m + 3*N; LENIW = 30 + N for MITER
// 1, 2, 4, 5 (pivots in IWORK(31..30+N)), else 30. MF 22 with N = 30: 2092 and 60.
#pragma once

#include <cstdint>

namespace braxo::cvd {

using OdeRhs = void (*)(int32_t neq, double t, const double* y, double* ydot, double* rpar,
                        int32_t* ipar);
using OdeJacobian = void (*)(int32_t neq, double t, const double* y, int32_t ml, int32_t mu,
                             double* pd, int32_t nrowpd, double* rpar, int32_t* ipar);

void DVODE(OdeRhs f, int32_t NEQ, double* Y, double& T, double TOUT, int32_t ITOL,
           const double* RTOL, const double* ATOL, int32_t ITASK, int32_t& ISTATE, int32_t IOPT,
           double* RWORK, int32_t LRW, int32_t* IWORK, int32_t LIW, OdeJacobian jac, int32_t& MF,
           double* RPAR, int32_t* IPAR);

// The K-th derivative (0 <= K <= the current order) at t of the interpolating polynomial of the
// last step, into DKY(1..N): t must lie in [TCUR - HU, TCUR] within a fuzz of
// 100*unit round-off*(|TCUR| + |HU|). YH is the Nordsieck array (RWORK(21)) with leading
// dimension LDYH. IFLAG 0 on success, -1 for a bad K, -2 for a bad t (each with its message).
void DVINDY(double t, int32_t K, const double* YH, int32_t LDYH, double* DKY, int32_t& IFLAG);

// The message unit (initially 6) and the message flag (initially 1: messages are written) of the
// integrator's message writer: each returns the current value and replaces it only when `set`.
int32_t dvode_message_unit(int32_t value = 0, bool set = false);
int32_t dvode_message_flag(int32_t value = 0, bool set = false);

}  // namespace braxo::cvd
