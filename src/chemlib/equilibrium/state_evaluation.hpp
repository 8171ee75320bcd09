// The evaluation of one state of the mixture: species data and g/RT at the state's temperature
// and pressure, the equilibrium composition (or the composition given), and the mixture's
// properties per kilogram.
//
// Units: species enthalpies kcal/mol, entropies cal/(mol K), molecular weights g/mol, T in K, P
// in Pa; H and U in J/kg, S in J/(kg K), V in m3/kg.
#pragma once

#include <cstdint>
#include <string>

#include "chemlib/equilibrium/solver_layout.hpp"
#include "chemlib/equilibrium/thermo_callback.hpp"

namespace braxo {

// The species-data callback of SJGRT: EQSPTH is the solver's name of the package's EQTHRM (all
// arguments as EQTHRM's), the one place the two names meet. Tests put their own routine here;
// it lives for the process.
using SpeciesDataRoutine = void (*)(int32_t NSMAX, int32_t NRPK, const double* RPKG, int32_t K,
                                    double T, double& H, double& S);
inline SpeciesDataRoutine EQSPTH = EQTHRM;

// Evaluates the state at T and P. Calculation mode: 1 (and any value but 2..4) a fresh solution;
// 2 as 3 when T is within 50 K and P within a relative change of 0.5 of the last state whose
// properties were formed, else as 1; 3 potentials re-estimated from the present basis, then
// iterated; 4 the composition in SMOLS as given. Sets the phase temperatures, HSENS, SENT, GRT,
// the composition (SMOLS, XMOL, PMOLS, XOVER, YMASS), WPHASE, WMIX and H, S, U, V. KERR 0; 4 when
// the re-estimate of mode 3 fails; 1 when T or P is not a positive finite value, the species data
// are not finite (or could not be read), or the total mols or mass are not positive; otherwise
// the iteration's code. A failed evaluation keeps the properties and fractions of the previous
// one, so no infinity or NaN leaves it.
void SJSTAT(int32_t NAMAX, int32_t NSMAX, int32_t NIWORK, int32_t NRWORK, int32_t NRPK,
            EquilibriumNames KNAMA, EquilibriumNames KNAMS, int32_t* IWORK, double* RWORK,
            const double* RPKG, int32_t mode);

// HSENS and SENT of every species at its phase temperature (EQSPTH by the data index KTHRM, or
// SJJANF for a negative index) and GRT = (1000 h - T s)/(RGAS T), s less RGAS ln(P/PATM) for a
// gas species (DENS 0). KERR 1 (and the rest left) when a species' data cannot be had or are not
// finite.
void SJGRT(int32_t NSMAX, int32_t NIWORK, int32_t NRWORK, int32_t NRPK, EquilibriumNames KNAMS,
           int32_t* IWORK, double* RWORK, const double* RPKG);

// Asks at the console for one species' JANNAF-table data at temperature T: the enthalpy above
// 298.15 K (kcal/mol) and the entropy (cal/(mol K), positive), on the interactive unit of the
// solver's saved values; the prompts and error lines go to the screen unit 6. A line that is no
// number writes SJDERR's line and is asked again, so is an entropy not above 0. Returns false
// after " No JANNAF table data for <name>" when the interactive unit is not set or its input has
// ended: a batch run never waits for ever.
bool SJJANF(const std::string& name, double T, double& H, double& S);

// A blank line and " Data input error; try again." on the screen unit.
void SJDERR();

}  // namespace braxo
