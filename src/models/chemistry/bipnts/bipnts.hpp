// BIPNTS: the two-point boundary-value solver.
//
// It solves F(SOLN) = 0 for a problem discretised on a one-dimensional mesh: COMPS unknowns at
// each of POINTS mesh points plus SCALRS unknowns that belong to no point, laid out scalars
// first, then point after point, so that N = SCALRS + COMPS*POINTS (the vectors are dimensioned
// SCALRS + COMPS*PMAX). It combines a damped Newton search (NEWTON), pseudo-time stepping
// (TIMSTP) and mesh refinement (REFINE), and never calls the caller's code: it works by reverse
// communication.
//
// Calling cycle:
//  1. Fill the arguments, RESUME false, call. A call with RESUME false always starts afresh,
//     even in the middle of a solution.
//  2. A return with RESUME true carries exactly one request; serve it on XFER and call again
//     with every argument as it was and RESUME still true:
//       FUNCTN  XFER := F(XFER); with TRANS the residual includes the time-derivative term formed
//               with TSTEP and the vector of the last STOSOL
//       JACOBN  form and factor the Jacobian at XFER (TRANS as for FUNCTN); its condition
//               estimate into CONDTN
//       SOLVE   XFER := the solution of J x = XFER with the latest Jacobian
//       STOSOL  keep XFER as the previous time level
//       SAVSOL  keep XFER as the latest good solution (the first request of every solution)
//       SHOSOL  print XFER (the heading is already written when PRUNIT > 0)
//       REMESH  POINTS, MESH, NEWPT, UPPER and LOWER are new: bring per-point data up to date;
//               the component values left in XFER are taken back as the solution
//  3. A return with RESUME false ends the solution: ERROR (the message went to PRUNIT), else
//     SOLVED, and REASON 1 (no solution found) or 2 (no room for more points). SOLN holds the
//     last good solution. A call with RESUME true when no request is pending is refused with
//     ERROR.
//
// Work space: IWORK needs 3*PMAX words, RWORK 2*PMAX + 7*(SCALRS + COMPS*PMAX); nothing is
// written beyond them. The solver keeps its state in static storage between calls: it serves
// one problem at a time and is not re-entrant.
//
// Arrays are C++ arrays: unknown 1 is element [0], point 1 is MESH[0]. LEVEL[0] is LEVEL(1), the
// message level; LEVEL[1] is LEVEL(2), the solution-print level.
#pragma once

#include <cstdint>

#include "util/word_types.hpp"

namespace braxo {

// BIPNTS's arguments, in the order of its argument list.
struct BipntsArguments {
  Logical ERROR;                   //  1 out: an error stopped the solver
  int32_t PRUNIT = 0;              //  2 in: print unit; zero or negative prints nothing
  int32_t LEVEL[2] = {0, 0};       //  3 in: message level, solution-print level; [0] >= [1]
  int32_t ILEN = 0;                //  4 in: length of IWORK
  int32_t* IWORK = nullptr;        //  5 work: ILEN words
  int32_t RLEN = 0;                //  6 in: length of RWORK
  double* RWORK = nullptr;         //  7 work: RLEN words
  double* UPPER = nullptr;         //  8 in: upper bound of each unknown (REFINE moves them)
  const Logical* ACTIVE = nullptr; //  9 in: components that steer refinement, COMPS values
  Logical ADAPT;                   // 10 in: refinement permitted
  double* LOWER = nullptr;         // 11 in: lower bound of each unknown
  int32_t SPARE = 0;               // 12 in: accepted and never used
  double* XFER = nullptr;          // 13 in/out: exchange vector of every request
  int32_t COMPS = 0;               // 14 in: components per point
  double CONDTN = 0.0;             // 15 in: condition estimate, set after a JACOBN request
  Logical FUNCTN;                  // 16 out: request: residual
  Logical JACOBN;                  // 17 out: request: Jacobian
  Logical* NEWPT = nullptr;        // 18 out: new-point marks of the latest refinement, PMAX
  double* MESH = nullptr;          // 19 in/out: mesh points, PMAX
  int32_t PASS = 0;                // 20 out: the present Newton pass on this grid
  int32_t PASSES = 0;              // 21 in: Newton passes wanted per grid
  int32_t NEWLIM = 0;              // 22 in: most points one refinement may add
  int32_t PMAX = 0;                // 23 in: most points allowed
  int32_t POINTS = 0;              // 24 in/out: present number of points
  Logical RESUME;                  // 25 in/out: see the calling cycle
  int32_t REASON = 0;              // 26 out: 0 none, 1 no solution found, 2 no space for points
  Logical SAVSOL;                  // 27 out: request: keep XFER as the latest solution
  int32_t SCALRS = 0;              // 28 in: number of scalar unknowns
  Logical SHOSOL;                  // 29 out: request: print XFER
  Logical SOLVE;                   // 30 out: request: linear solve
  double SSATOL = 0.0;             // 31 in: absolute step tolerance, steady problem
  int32_t SSJAGE = 0;              // 32 in: Jacobian retirement age, steady problem
  double SSRTOL = 0.0;             // 33 in: relative step tolerance, steady problem
  int32_t NSTEP0 = 0;              // 34 in: time steps before the first Newton solve; < 0:
                                   //        time stepping only
  int32_t NSTEP1 = 0;              // 35 in: time steps after each failed Newton solve
  int32_t TSAGE = 0;               // 36 in: completed steps at one size before it may grow
  Logical STOSOL;                  // 37 out: request: keep XFER as the previous time level
  Logical SOLVED;                  // 38 out: the problem is solved
  double TSATOL = 0.0;             // 39 in: absolute step tolerance inside time steps
  int32_t TSJAGE = 0;              // 40 in: Jacobian retirement age inside time steps
  double TSDEC = 0.0;              // 41 in: factor by which the time step shrinks
  double TSRTOL = 0.0;             // 42 in: relative step tolerance inside time steps
  Logical TRANS;                   // 43 out: FUNCTN and JACOBN include the time-derivative term
  double TSINC = 0.0;              // 44 in: factor by which the time step grows
  double TSMAX = 0.0;              // 45 in: largest time step
  double TSMIN = 0.0;              // 46 in: smallest time step
  double TOLER0 = 0.0;             // 47 in: refinement significance level
  double TOLER1 = 0.0;             // 48 in: refinement bound on value changes
  double TOLER2 = 0.0;             // 49 in: refinement bound on slope changes
  double TSINIT = 0.0;             // 50 in: initial time step
  double TSTEP = 0.0;              // 51 in/out: present time step
  Logical REMESH;                  // 52 out: request: the mesh has changed
  double* SOLN = nullptr;          // 53 in/out: initial estimate in, solution out
};

void BIPNTS(BipntsArguments& a);

}  // namespace braxo
