// Ideal-gas mixture thermodynamic properties: composition-weighted sums of the species values of
// component_thermodynamics.hpp.
//
// Mole-based members (names ending in N) take mole fractions X and give per-mole results;
// mass-based members take mass fractions Y and give per-mass results. The species values are
// left in the species scratch tables of RCKWRK (named at each member); the sum runs from 0.0 in
// species order. The members with pressure P (dyne/cm2, positive) add the mixing and pressure
// terms: each species contributes X(k)*(S(k) - RU*ln(max(X(k), TINYV)) - RU*ln(P/PA)), so a
// species with X(k) = 0 contributes nothing and no logarithm of zero is taken; their mass-based
// forms convert Y to X (CKY2X) into scratch, form the mole-based sum and divide it by the mean
// molecular weight (CKMWTY). All species values inside these sums are per mole.
#pragma once

#include <cstdint>

namespace braxo {

// sum X(k)*cp(k) per mole; cp in JRWKS1.
void CKCPXN(double T, const double* X, const int32_t* ICKWRK, double* RCKWRK, double& CPBML);
// sum Y(k)*cp(k) per mass; cp per mass in JRWKS1.
void CKCPMX(double T, const double* Y, const int32_t* ICKWRK, double* RCKWRK, double& CPBMS);
// sum X(k)*cv(k) per mole; JRWKS1.
void CKCVXN(double T, const double* X, const int32_t* ICKWRK, double* RCKWRK, double& CVBML);
// sum Y(k)*cv(k) per mass; JRWKS1.
void CKCVMX(double T, const double* Y, const int32_t* ICKWRK, double* RCKWRK, double& CVBMS);
// sum X(k)*H(k) per mole; JRWKS1.
void CKHMXN(double T, const double* X, const int32_t* ICKWRK, double* RCKWRK, double& HBML);
// sum Y(k)*H(k) per mass; JRWKS1.
void CKHMIX(double T, const double* Y, const int32_t* ICKWRK, double* RCKWRK, double& HBMS);
// sum X(k)*U(k) per mole; JRWKS1.
void CKUMXN(double T, const double* X, const int32_t* ICKWRK, double* RCKWRK, double& UBML);
// sum Y(k)*U(k) per mass; JRWKS1.
void CKUMIX(double T, const double* Y, const int32_t* ICKWRK, double* RCKWRK, double& UBMS);

// Mixture entropy per mole; S in JRWKS1.
void CKSMXN(double P, double T, const double* X, const int32_t* ICKWRK, double* RCKWRK,
            double& SBML);
// Mixture entropy per mass; S in JRWKS1, X in JRWKS2.
void CKSMIX(double P, double T, const double* Y, const int32_t* ICKWRK, double* RCKWRK,
            double& SBMS);
// Mixture Gibbs energy per mole, sum X(k)*(H(k) - T*(entropy term)); S in JRWKS1, H in JRWKS2.
void CKGMXN(double P, double T, const double* X, const int32_t* ICKWRK, double* RCKWRK,
            double& GBML);
// Per mass; S, H, X in JRWKS1, JRWKS2, JRWKS3.
void CKGMIX(double P, double T, const double* Y, const int32_t* ICKWRK, double* RCKWRK,
            double& GBMS);
// Mixture Helmholtz energy per mole, sum X(k)*(U(k) - T*(entropy term)); S in JRWKS1, U in JRWKS2.
void CKAMXN(double P, double T, const double* X, const int32_t* ICKWRK, double* RCKWRK,
            double& ABML);
// Per mass; S, U, X in JRWKS1, JRWKS2, JRWKS3.
void CKAMIX(double P, double T, const double* Y, const int32_t* ICKWRK, double* RCKWRK,
            double& ABMS);

}  // namespace braxo
