// The Chapman-Jouguet detonation of the element-potential solver (problem type 10) and the
// equilibrium sound speed.
//
// The burned state is the equilibrium that conserves mass, momentum and energy across the wave
// with the burned gas leaving at its own equilibrium sound speed u2 = CSOUND; with the wave speed
// u1 = u2 rho2/rho1 into the unburned gas the two mismatches
//   m1 = (H2 + u2^2/2) - (H1 + u1^2/2),   m2 = (P2 + rho2 u2^2) - (P1 + rho1 u1^2)
// (J/kg, Pa, kg/m3, m/s) vanish. Every state of the Newton iteration on the burned T and V is an
// equilibrium at fixed T and V (SJRUNX type 2).
#pragma once

#include <cstdint>

#include "chemlib/equilibrium/solver_layout.hpp"

namespace braxo {

// On entry P, V, H hold the unburned state and TCJ0 the first guess of the burned temperature
// (the first burned state: T = TCJ0, V = V1/1.8, P = P1*T/300). On success (KERR 0) the state
// words and the composition are the burned state's, CSOUND its sound speed and DETVEL = CSOUND *
// V1/V2 the detonation velocity; P1, V1, H1 keep the unburned state. With KMON 1 on entry one
// line " Beginning lengthy detonation calculation." and KMON becomes 0; with KMON > 0 every trial
// writes its lines. KERR 2 after 20 trials, 1 for a zero Newton determinant; a failed state
// solution (also of the two perturbed states of a trial) or a sound speed that cannot be formed
// ends the detonation with its non-zero code.
void SJCJDT(int32_t NAMAX, int32_t NSMAX, int32_t NIWORK, int32_t NRWORK, int32_t NRPK,
            EquilibriumNames KNAMA, EquilibriumNames KNAMS, int32_t* IWORK, double* RWORK,
            const double* RPKG);

// CSOUND of the current state by SJSOND, then, when that succeeded (KERR 0), the mismatches m1
// and m2 of the unburned values (p1, h1, rho1) and burned ones (p2, h2, rho2); otherwise m1 and m2
// are left.
void SJCJMM(int32_t NAMAX, int32_t NSMAX, int32_t NIWORK, int32_t NRWORK, int32_t NRPK,
            EquilibriumNames KNAMA, EquilibriumNames KNAMS, int32_t* IWORK, double* RWORK,
            const double* RPKG, double p1, double p2, double h1, double h2, double rho1,
            double rho2, double& m1, double& m2);

// CSOUND, the equilibrium sound speed of the current state: sqrt(1/X) with the isentropic
// X = (drho/dP)_T - (dS/dP)_T (drho/dT)_P / (dS/dT)_P from central differences of 0.1 % in T and
// P (re-estimated evaluations), then the state is put back (T, P, SMOLS) and evaluated again. A
// speed that cannot be formed (a failed difference evaluation, (dS/dT)_P = 0 or X not positive)
// is 0 with a non-zero KERR (the failed evaluation's code, else 1); a failed restoring evaluation
// leaves its own code.
void SJSOND(int32_t NAMAX, int32_t NSMAX, int32_t NIWORK, int32_t NRWORK, int32_t NRPK,
            EquilibriumNames KNAMA, EquilibriumNames KNAMS, int32_t* IWORK, double* RWORK,
            const double* RPKG);

}  // namespace braxo
