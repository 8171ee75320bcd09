// NEWTON: the damped, simplified Newton search of the two-point solver.
//
// It solves F(SOLN) = 0 by reverse communication. A Jacobian serves several steps; each step is
// damped so that the new point stays within the bounds and the next simplified step is shorter
// than the present one; a Jacobian retires when it has served JAGE accepted steps or stops
// producing acceptable steps. All norms are maximum norms.
//
// Calling cycle: fill the arguments, RESUME false, call. A return with RESUME true carries
// exactly one of FUNCTN (XFER := F(XFER)), JACOBN (form and factor the Jacobian at XFER, put its
// condition estimate in CONDTN), SOLVE (XFER := J^-1 XFER), SHOSOL (show XFER) or the question
// ASKTST (set STPOK: true when every |STEP0[i]| <= max(ATOL, RTOL*|SOLN[i]|)); serve it and call
// again with every argument as it was. A return with RESUME false ends the search: NEWTOK and
// NCODE give the outcome, SOLN the last accepted point, FNORM0 its residual norm. Every return
// sets NSTEPS. A call with RESUME true while no request is pending is refused with ERROR.
//
// Vectors hold N values, unknown 1 in element [0]. The search keeps its state in static storage
// between calls: one search at a time.
#pragma once

#include <cstdint>

#include "util/word_types.hpp"

namespace braxo {

// Outcome codes of a search (NCODE), also used for time integrations (TSCODE) and in the
// remarks of the logs.
namespace search_code {
inline constexpr int32_t NONE = 0;
inline constexpr int32_t CONVERGED = 1;
inline constexpr int32_t DIVERGING = 2;
inline constexpr int32_t AT_BOUNDS = 3;
inline constexpr int32_t STEADY_STATE = 4;
inline constexpr int32_t STEP_LIMIT = 5;
}  // namespace search_code

// NEWTON's arguments, in the order of its argument list.
struct NewtonArguments {
  Logical ERROR;                  //  1 out: an entry check failed or the damping went negative
  int32_t PRUNIT = 0;             //  2 in: print unit; zero or negative prints nothing
  const double* UPPER = nullptr;  //  3 in: upper bounds, N values
  Logical STPOK;                  //  4 in: the answer to ASKTST
  const double* LOWER = nullptr;  //  5 in: lower bounds, N values
  double* XFER = nullptr;         //  6 in/out: exchange vector, N values
  double CONDTN = 0.0;            //  7 in: condition estimate of the latest Jacobian
  Logical ASKTST;                 //  8 out: question: is the step in STEP0 small enough?
  Logical REUSE;                  //  9 in: a factored Jacobian from before serves the first step
  Logical FUNCTN;                 // 10 out: request: residual at XFER into XFER
  Logical JACOBN;                 // 11 out: request: Jacobian at XFER, condition into CONDTN
  int32_t LEVELM = 0;             // 12 in: message level
  int32_t LEVELD = 0;             // 13 in: solution-print level
  int32_t N = 0;                  // 14 in: number of unknowns
  Logical RESUME;                 // 15 in/out: own resume flag
  int32_t NCODE = 0;              // 16 out: outcome (search_code)
  int32_t JAGE = 0;               // 17 in: Jacobian retirement age in accepted steps
  double* STEP0 = nullptr;        // 18 work: Newton step S0 at the present point, N values
  Logical SHOSOL;                 // 19 out: request: show XFER
  Logical SOLVE;                  // 20 out: request: XFER := J^-1 XFER
  int32_t NSTEPS = 0;             // 21 out: accepted steps so far
  int32_t STEPMX = 0;             // 22 in: limit on accepted steps; 0: no limit
  double* STEP1 = nullptr;        // 23 work: step S1 at the trial point, N values
  Logical NEWTOK;                 // 24 out: the search converged
  double* SOLN = nullptr;         // 25 in/out: present point, N values
  double* TRIAL = nullptr;        // 26 work: trial point X1, N values
  double* RES0 = nullptr;         // 27 work: residual Y0 at the present point, N values
  double FNORM0 = 0.0;            // 28 out: maximum norm of Y0
  double* RES1 = nullptr;         // 29 work: residual Y1 at the trial point, N values
};

void NEWTON(NewtonArguments& a);

}  // namespace braxo
