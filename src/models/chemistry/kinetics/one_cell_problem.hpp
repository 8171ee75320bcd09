// The one-cell chemistry problem of the cell-by-cell mode: the assembled linear equations of the
// species (and of the temperature) of one cell, with the chemical production rates inside, solved
// by the two-point solver BIPNTS on a single mesh point (VQXTWO), which it serves with the
// residual (VQXFUN) and the Jacobian by forward differences (VQXJAC).
//
// Unknowns, N of them: with the temperature (N = KK) first the temperature relative to TEMP0, then
// the mass fractions of species 1..KK-1 (offset o = 1); without it (N = KK-1) the mass fractions
// alone (o = 0). Species KK is derived, 1 minus the others, and the residual routine stores it in
// slot o+KK, one beyond the unknowns: every vector has M = KK+1 slots. Arrays are 1-based in the
// text and C++ arrays here: slot s is element [s-1]. All double precision; library calls in the
// run's units (SIUNIT, interface_state.hpp).
//
// Residual of species k: su - ap (Y - ORIGIN) + V W(k) w(k) (w the molar production rate), with
// the transient flag also - rho V (Y - PREV) / dt. Temperature: isothermal stage X(1) - T0; energy
// stage (X(1) - ORIGIN(1)) - (V QHEAT + su(1)) / ap(1), QHEAT = -sum H273(k) W(k) w(k), with the
// transient flag + rho V cp (X(1) - PREV(1)) / (dt ap(1)). ORIGIN holds the values about which
// the assembled equations are linearised (the cell's present values, what PREV holds when VQXTWO
// is called), PREV the previous level of the solver's own time steps, which its store requests
// move on: a solution of the steady problem keeps the species and the heat of the whole step.
#pragma once

#include <cstdint>

#include "util/word_types.hpp"

namespace braxo {

// VQXTWO's arguments, in the order of its argument list.
struct VqxtwoArguments {
  int32_t LOUT = 0;              //  1 in: print unit of traces and of the solver
  int32_t KK = 0;                //  2 in: species
  int32_t N = 0;                 //  3 in: unknowns, KK or KK-1
  int32_t PMAX = 1, POINTS = 1;  //  4, 5 in: the solver's mesh, one point
  bool ENERGY = false;           //  6 in: the temperature is an unknown
  int32_t RLEN = 0;              //  7 in: length of RWORK, 14 M + 2
  const int32_t* LEVEL = nullptr;       //  8 in: the print-level pair of the set-up
  const Logical* ACTIVE = nullptr;      //  9 in: KK refinement flags, all false
  const int32_t* ICKWRK = nullptr;      // 10 in: kinetics integer work
  double* RCKWRK = nullptr;             // 11 work: kinetics real work
  double V = 0.0;                       // 12 in: cell volume
  const double* WT = nullptr;           // 13 in: KK molecular weights
  double ATIN = 0.0, RTIM = 0.0;        // 14, 15 in: tolerances inside time steps
  double ATOL = 0.0, RTOL = 0.0;        // 16, 17 in: tolerances of the steady search
  double ABSPRT = 0.0, RELPRT = 0.0;    // 18, 19 in: perturbations of the Jacobian
  double* UPPER = nullptr;              // 20 in: M upper bounds
  double* LOWER = nullptr;              // 21 in: M lower bounds
  double* XFER = nullptr;               // 22 work: M, the solver's exchange vector
  double* RWORK = nullptr;              // 23 work: RLEN
  int32_t* IPVT = nullptr;              // 24 work: KK pivots
  double* RESWRK = nullptr;             // 25 work: 8 MAX(M, II); out: start residual at 2 KK + 1
  double* SOLN = nullptr;               // 26 in/out: M, start estimate, solution
  double* PREV = nullptr;               // 27 in/out: M, linearisation values on entry (kept
                                        //   aside), then the solver's previous time level
  double* RESID = nullptr;              // 28 work: M, residual
  double* WORK = nullptr;               // 29 work: M, factorisation, base residual
  double* JAC = nullptr;                // 30 work: M x M, column-major, leading dimension N
  double* SU = nullptr;                 // 31 in: M sources
  double* AP = nullptr;                 // 32 in/out: M centre coefficients (AP(1) guarded)
  const double* H273 = nullptr;         // 33 in: M, enthalpies per mass at 273 K
  double UFAC = 0.0, DFAC = 0.0;        // 34, 35 in: time-step increase, decrease
  double P = 0.0;                       // 36 in: pressure
  double T0 = 0.0;                      // 37 in: temperature relative to TEMP0
  int32_t NINIT = 0, NJAC = 0, ITJAC = 0, IRETIR = 0, NUMDT = 0;  // 38-42 in
  double DT0 = 0.0;                     // 43 in/out: initial time step
  double DTMIN = 0.0, DTMAX = 0.0;      // 44, 45 in
  double QHEAT = 0.0;                   // 46 out: heat release at the start
  int32_t CALL1 = 2;                    // 47 in: 1 isothermal stage first, else energy only
  double TEMP0 = 0.0;                   // 48 in
  bool TRACE = false;                   // 49 in: trace switch
  bool FAILED = false;                  // 50 out
  bool TPSEM = true;                    // 51 in: print the solver-failure message
};

void VQXTWO(VqxtwoArguments& a);

// The residual FRES(1..N) at the point X (X(o+KK) receives the derived species); WDOT (KK) the
// production rates, WORK2 a second block (KK, scratch); ORIGIN (M) the linearisation values,
// PREV (M) the previous time level; AP(1) is guarded and written back.
void VQXFUN(int32_t KK, int32_t N, bool ENERGY, double P, double T0, double V,
            const int32_t* ICKWRK, double* RCKWRK, const double* WT, double* WDOT, double* WORK2,
            const double* ORIGIN, const double* PREV, double* X, double* FRES, const double* SU,
            double* AP, const double* H273, double& QHEAT, bool TRANS, double DT, double TEMP0);

// The N x N Jacobian (column-major, leading dimension N) of the residual about SOLN by forward
// differences d = |s| RELPRT + ABSPRT; RESID and BASE are the perturbed and base residuals.
// SOLN's unknowns are given back exactly; the caller's QHEAT is not touched.
void VQXJAC(int32_t KK, int32_t N, bool ENERGY, double ABSPRT, double RELPRT, double P, double T0,
            double V, const int32_t* ICKWRK, double* RCKWRK, const double* WT, double* RESWRK,
            const double* ORIGIN, const double* PREV, double* SOLN, double* RESID, double* BASE,
            double* JAC, const double* SU, double* AP, const double* H273, bool TRANS, double DT,
            double TEMP0);

}  // namespace braxo
