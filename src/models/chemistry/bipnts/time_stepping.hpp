// TIMSTP: pseudo-time stepping of the two-point solver.
//
// Implicit (backward Euler type) steps, each a damped Newton search (NEWTON) on the
// time-dependent residual, with a step size that follows how the searches go. The package never
// forms that residual: its FUNCTN and JACOBN requests carry TRANS true, asking the caller to
// include the time-derivative term built from TSTEP and the vector of the last STOSOL request.
//
// Calling cycle as for NEWTON: RESUME false starts an integration; a return with RESUME true
// carries exactly one of FUNCTN, JACOBN, SOLVE, SHOSOL, STOSOL or the step-test question ASKTST
// (answer in STPOK); a return with RESUME false ends it with TSOK and TSCODE. STEPNO, TSTEP and
// the step-size state persist from one integration to the next on the same grid; the state is
// reset when an integration starts with STEPNO = 0.
//
// Vectors hold N values, unknown 1 in element [0]. State is static: one integration at a time.
#pragma once

#include <cstdint>

#include "util/word_types.hpp"

namespace braxo {

// TIMSTP's arguments, in the order of its argument list.
struct TimstpArguments {
  Logical ERROR;                  //  1 out: an error stopped the integration
  int32_t PRUNIT = 0;             //  2 in: print unit
  const double* UPPER = nullptr;  //  3 in: upper bounds (for NEWTON), N values
  Logical STPOK;                  //  4 in: answer to the step test
  const double* LOWER = nullptr;  //  5 in: lower bounds, N values
  double* XFER = nullptr;         //  6 in/out: exchange vector, N values
  double CONDTN = 0.0;            //  7 in: condition estimate of the latest Jacobian
  Logical ASKTST;                 //  8 out: the step-test question of NEWTON
  int32_t NSTEPW = 0;             //  9 in: time steps wanted from this integration
  Logical FUNCTN;                 // 10 out: request: residual
  Logical JACOBN;                 // 11 out: request: Jacobian
  int32_t LEVELM = 0;             // 12 in: message level
  int32_t LEVELD = 0;             // 13 in: solution-print level
  int32_t N = 0;                  // 14 in: number of unknowns
  Logical RESUME;                 // 15 in/out: own resume flag
  int32_t TSCODE = 0;             // 16 out: outcome (search_code)
  int32_t TSAGE = 0;              // 17 in: completed steps at one size before it may grow
  double* STEP0 = nullptr;        // 18 work: for NEWTON, N values
  Logical SHOSOL;                 // 19 out: request: show XFER
  double TSTEP = 0.0;             // 20 in/out: present step size
  Logical SOLVE;                  // 21 out: request: solve
  int32_t STEPNO = 0;             // 22 in/out: time steps completed on the present grid
  int32_t NLIMIT = 0;             // 23 in: limit on Newton steps per time step
  Logical STOSOL;                 // 24 out: request: keep XFER as the previous time level
  double* STEP1 = nullptr;        // 25 work: for NEWTON, N values
  Logical TSOK;                   // 26 out: the integration succeeded
  int32_t TSJAGE = 0;             // 27 in: Jacobian retirement age for NEWTON
  double TSDEC = 0.0;             // 28 in: decrease factor, >= 1
  Logical TRANS;                  // 29 out: the residual/Jacobian includes the time term
  double TSINC = 0.0;             // 30 in: increase factor, >= 1
  double TSMAX = 0.0;             // 31 in: largest step
  double TSMIN = 0.0;             // 32 in: smallest step
  double SSLIM = 0.0;             // 33 in: steady-state residual limit
  double* SOLN = nullptr;         // 34 in/out: solution, N values
  double* VPREV = nullptr;        // 35 work: solution at the start of the present step
  double* TRIAL = nullptr;        // 36 work: for NEWTON, N values
  double* RES0 = nullptr;         // 37 work: for NEWTON, N values
  double SSNORM = 0.0;            // 38 out: maximum norm of the steady residual of SOLN
  double* RES1 = nullptr;         // 39 work: for NEWTON, N values
};

void TIMSTP(TimstpArguments& a);

}  // namespace braxo
