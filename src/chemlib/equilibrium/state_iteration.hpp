// The problem layer of the element-potential solver: one problem of a given type, and the state
// iteration that adjusts temperature, pressure or both until the held properties of the
// equilibrium mixture meet their targets.
//
// Problem types (targets read from the state words when the iteration starts; T and P hold the
// given values or the starting guesses):
//   1 T, P held (one evaluation)      2 T, V (P adjusted)    3 T, S (P adjusted)
//   4 P, V (T adjusted)               5 P, H (T adjusted)    6 P, S (T adjusted)
//   7 V, U; 8 V, H; 9 V, S (T and P adjusted by Newton steps)
//   10 the Chapman-Jouguet detonation of the unburned state in P, V, H (detonation.hpp)
// With KMON > 0 the monitor head and tail, the trial lines and the steps are written on LUOUT.
#pragma once

#include <cstdint>

#include "chemlib/equilibrium/solver_layout.hpp"

namespace braxo {

// Solves one problem of the given type with the arrays SJSET laid out and the caller filled
// (RPKG: the package's own real data, NRPK words, handed to the species-data routine). KADJ and
// KPSUM count the problem's steps and the iteration's passes. KERR 0 success; 1 an unknown type,
// a zero Newton determinant, counts outside the dimensions of the set-up, or a failure of the
// evaluation; 2 the trial limit; other codes of the evaluation as they come.
void SJPROB(int32_t NAMAX, int32_t NSMAX, int32_t NIWORK, int32_t NRWORK, int32_t NRPK,
            EquilibriumNames KNAMA, EquilibriumNames KNAMS, int32_t* IWORK, double* RWORK,
            const double* RPKG, int32_t type);

// The state iteration for types 1 to 9 (the detonation uses type 2): at most 51 trials. Types 2
// to 6 step by secants, keeping a bracket of the target (SMUPR, SMLWR hold the compositions of
// its ends); at convergence inside a bracket the composition is interpolated between the ends
// and evaluated as given. Steps outside a bracket are limited to 20 % of T and P. Another type
// writes " Program error in SJRUNX" (KMON > 0) and sets KERR 1.
void SJRUNX(int32_t NAMAX, int32_t NSMAX, int32_t NIWORK, int32_t NRWORK, int32_t NRPK,
            EquilibriumNames KNAMA, EquilibriumNames KNAMS, int32_t* IWORK, double* RWORK,
            const double* RPKG, int32_t type);

// The bracket state (0 none, 1 lower end found, 2 upper end found, 3 both) after an end of the
// given side (1 lower, 2 upper) was found.
void SJBRKT(int32_t& state, int32_t side);

}  // namespace braxo
