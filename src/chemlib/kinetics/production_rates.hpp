// Reaction rates at a state: molar production rates, rates of progress, creation and destruction
// rates and characteristic destruction times, each in up to five members that differ only in how
// the state and composition are given:
//   C  (T, C)       molar concentrations (mol/cm3), copied into scratch (never written);
//   PX (P, T, X)    pressure (dyne/cm2) and mole fractions;
//   RX (RHO, T, X)  density (g/cm3) and mole fractions;
//   PY (P, T, Y)    pressure and mass fractions;
//   RY (RHO, T, Y)  density and mass fractions.
// Every member places the molar concentrations in JRWKS1 after CKRKT has run at T (which puts
// S/R - H/(RT) there first), runs CKROPC, then combines the rates of progress QFWD, QREV. Rates
// are in mol/(cm3 s), times in s; outputs have KK (per species) or II (per reaction) words.
// Every member writes the scratch sections JRWKR1..JRWKR5 and JRWKS1 (the characteristic-time
// members other than CKCRTC also JRWKS2: the concentrations formed again), the production-rate
// members also JRWKR6 (net rates of progress).
// Nothing is validated or printed.
#pragma once

#include <cstdint>

namespace braxo {

// WDOT(k) = sum over slots n and reactions I, slot by slot, of nu(n, I)*(QFWD(I) - QREV(I)).
void CKWDC(double T, const double* C, const int32_t* ICKWRK, double* RCKWRK, double* WDOT);
void CKWDPX(double P, double T, const double* X, const int32_t* ICKWRK, double* RCKWRK,
            double* WDOT);
void CKWDRX(double RHO, double T, const double* X, const int32_t* ICKWRK, double* RCKWRK,
            double* WDOT);
void CKWDOT(double P, double T, const double* Y, const int32_t* ICKWRK, double* RCKWRK,
            double* WDOT);
void CKWDRY(double RHO, double T, const double* Y, const int32_t* ICKWRK, double* RCKWRK,
            double* WDOT);

// Q(I) = QFWD(I) - QREV(I).
void CKQNC(double T, const double* C, const int32_t* ICKWRK, double* RCKWRK, double* Q);
void CKQNPX(double P, double T, const double* X, const int32_t* ICKWRK, double* RCKWRK, double* Q);
void CKQNRX(double RHO, double T, const double* X, const int32_t* ICKWRK, double* RCKWRK,
            double* Q);
void CKQNET(double P, double T, const double* Y, const int32_t* ICKWRK, double* RCKWRK, double* Q);
void CKQNRY(double RHO, double T, const double* Y, const int32_t* ICKWRK, double* RCKWRK,
            double* Q);

// QF(I) = QFWD(I), QR(I) = QREV(I).
void CKQFBX(double P, double T, const double* X, const int32_t* ICKWRK, double* RCKWRK, double* QF,
            double* QR);

// Creation and destruction rates: for each reaction and each reactant slot, |nu|*QREV to CRE and
// |nu|*QFWD to DES of its species; for each product slot nu*QFWD to CRE and nu*QREV to DES. DES
// may be the work array's own JRWKS1 section: the outputs are formed after CKROPC.
void CKGLC(double T, const double* C, const int32_t* ICKWRK, double* RCKWRK, double* CRE,
           double* DES);
void CKGLPX(double P, double T, const double* X, const int32_t* ICKWRK, double* RCKWRK, double* CRE,
            double* DES);
void CKGLRX(double RHO, double T, const double* X, const int32_t* ICKWRK, double* RCKWRK,
            double* CRE, double* DES);
void CKGLPY(double P, double T, const double* Y, const int32_t* ICKWRK, double* RCKWRK, double* CRE,
            double* DES);
void CKGLRY(double RHO, double T, const double* Y, const int32_t* ICKWRK, double* RCKWRK,
            double* CRE, double* DES);

// Creation rates and characteristic destruction times TAU(k) = C(k)/(DES(k) + TINYV): the
// creation-and-destruction member of the same form with DES in JRWKS1, then the concentrations
// formed again in JRWKS2 (the C form uses the caller's C).
void CKCRTC(double T, const double* C, const int32_t* ICKWRK, double* RCKWRK, double* CRE,
            double* TAU);
void CKCRPX(double P, double T, const double* X, const int32_t* ICKWRK, double* RCKWRK, double* CRE,
            double* TAU);
void CKCRRX(double RHO, double T, const double* X, const int32_t* ICKWRK, double* RCKWRK,
            double* CRE, double* TAU);
void CKCRPY(double P, double T, const double* Y, const int32_t* ICKWRK, double* RCKWRK, double* CRE,
            double* TAU);
void CKCRTM(double RHO, double T, const double* Y, const int32_t* ICKWRK, double* RCKWRK,
            double* CRE, double* TAU);

// Production rates in the PY form with the caller's forward and reverse rate constants at T
// (as CKRCON returns them), used as given: no CKRKT, no equilibrium constants.
void CKWDKS(double P, double T, const double* Y, const double* FWDK, const double* REVK,
            const int32_t* ICKWRK, double* RCKWRK, double* WDOT);

}  // namespace braxo
