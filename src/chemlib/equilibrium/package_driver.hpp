// The equilibrium package's driver: one equilibrium problem of an ideal-gas mixture described by
// the loaded kinetics mechanism, from its initial state through the element-potential solver to
// the equilibrium state (EQDRVR, EQPROB, EQGETR; EQSIZE and the layout in package_layout.hpp,
// the print-out in package_print.hpp).
//
// Units at the interface: T in K, P in atm, V in cm3/g, H and U in erg/g, S in erg/(g K), W in
// g/mol, sound speeds and the detonation velocity in cm/s, compositions as mole fractions. Inside
// EQPROB and the solver the state is SI (Pa, J/kg, J/(kg K), m3/kg, m/s) and species data are in
// kcal/mol.
//
// Problem types NOP, with the pressure and temperature the solver starts from (I the initial
// value, E the estimate):
//   1 T,P (I,I)  2 T,V (E,I)  3 T,S (E,I)  4 P,V (I,E)  5 P,H (I,E)  6 P,S (I,E)
//   7 V,U (E,E)  8 V,H (I,E)  9 V,S (E,E)  10 Chapman-Jouguet detonation (I,I)
//
// Every failure writes its message and stops the program at once (`immediate_stop`): work arrays
// too short, a mechanism whose fits do not fit the package's blocks or whose sizes are not MM and
// KK, sizes other than those of the first call, initial mole fractions summing to zero, a solver
// error code, a total of moles that does not settle, and the solver's own dimension failures.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace braxo {

// One problem. LINIT is the caller's initialised flag: false on the first call, which sizes the
// arrays (EQSIZE), writes the banner and the work-space report on LOUT, checks LENIEQ and LENREQ
// (the words IEQWRK and REQWRK hold) and copies the species data of the kinetics mechanism
// (ICKWRK, RCKWRK as CKLKRD loaded them); it returns true. MM, KK and NFIX must not change while
// it stays true (a call of other sizes is refused). Every call normalises X (KK mole fractions; a
// copy is normalised), forms the initial state at T and P, runs EQPROB and converts the results
// back; LPRNT asks for EQPRNT with the save unit LSAVE (0: none) and the continuation flag LCNTUE.
// TEST and PEST are the temperature and pressure estimates; KMON the solver's monitor level (0
// none). The NFIX fixed species KFIX(i) keep XFIX(i) times the total moles of the equilibrium
// mixture.
void EQDRVR(int32_t LOUT, bool LPRNT, int32_t LSAVE, bool& LINIT, bool LCNTUE,
            const int32_t* ICKWRK, double* RCKWRK, int32_t LENIEQ, int32_t* IEQWRK, int32_t LENREQ,
            double* REQWRK, int32_t MM, int32_t KK, std::span<const std::string> ENAME,
            std::span<const std::string> KNAME, int32_t NOP, int32_t KMON, const double* X,
            double T, double TEST, double P, double PEST, int32_t NFIX, const int32_t* KFIX,
            const double* XFIX);

// Runs the solver on the initial state that EQDRVR left in REQWRK (SI units): lays the solver out
// (SJSET, HUGE = 1.0E33 in word 2), fills its atom populations, atom counts, species data and
// problem state, and solves (SJPROB) until the total moles that the fixed species refer to
// settle (a relative change of at most 1.0E-4, at most 20 passes); then copies the equilibrium
// state into the package's blocks. Monitor lines go to LOUT when KMON is not 0, else to unit 40.
void EQPROB(int32_t NOP, int32_t MM, int32_t KK, int32_t NFIX, int32_t KMON, int32_t LOUT,
            std::span<const std::string> ENAME, std::span<const std::string> KNAME, int32_t* IEQWRK,
            double* REQWRK, const int32_t* ICKWRK, double* RCKWRK);

// The equilibrium results of the last EQDRVR call: mole and mass fractions (KK each), T (K),
// P (atm), H (erg/g), V (cm3/g), S (erg/(g K)), W (g/mol), the sound speed C and the detonation
// velocity CDET (cm/s).
void EQGETR(int32_t KK, const double* REQWRK, double* XEQ, double* YEQ, double& TEQ, double& PEQ,
            double& HEQ, double& VEQ, double& SEQ, double& WEQ, double& CEQ, double& CDET);

}  // namespace braxo
