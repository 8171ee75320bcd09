// Mixture-averaged transport properties of one gas state from the fits of the loaded transport
// link file: species viscosities and conductivities, binary diffusion coefficients, and the
// mixture viscosity, conductivity, diffusion coefficients and thermal-diffusion ratios.
//
// T in K, P in dyne/cm2, X the KK mole fractions (not renormalised). Properties come in the units
// of the fits (CGS: g/(cm s), erg/(cm s K), cm2/s). Species viscosities, conductivities and binary
// diffusion coefficients are exp of a polynomial of degree NO-1 in ln T; binary diffusion
// coefficients are fitted at the file's standard pressure and scale with PATMOS/P; the
// thermal-diffusion fits are polynomials in T itself. Every routine reads the counts and block
// starts of TRPTRS and takes the real work array RMCWRK as loaded by TRLKRD; the blocks a routine
// writes as scratch are named at it. Nothing is allocated, checked or printed.
#pragma once

#include <cstdint>

namespace braxo {

// VALUE(k) = COF(NO,k)*x^(NO-1) + ... + COF(1,k) for k = 1..n by Horner's scheme; COF is NO by n
// (column k holds species k's coefficients, the constant first). n < 1 writes nothing.
void TRPOLY(double x, int32_t n, int32_t NO, const double* COF, double* VALUE);

// VIS(k) = exp(P_k(ln T)) with the viscosity fits.
void TRVISS(double T, const double* RMCWRK, double* VIS);
// CON(k) = exp(P_k(ln T)) with the conductivity fits.
void TRCONS(double T, const double* RMCWRK, double* CON);
// DJK(j,k) = exp(P_jk(ln T)) * PATMOS/P for j, k = 1..KK, leading dimension LDIM (at least KK).
void TRBDIF(double P, double T, int32_t LDIM, const double* RMCWRK, double* DJK);

// Mixture viscosity by Wilke's rule: sum over k of X(k)*mu(k)/S(k), S(k) = sum over j of
// X(j)*phi(k,j), phi(k,j) = c*(1 + sqrt(mu(k)/mu(j))*(W(j)/W(k))^0.25)^2/sqrt(1 + W(k)/W(j)),
// c = 0.3535534 as the single-precision literal. The species viscosities are left in their block;
// the perturbed-fraction block and the three heat-capacity blocks are scratch.
void TRVISM(double T, const double* X, double* RMCWRK, double& VISMIX);

// Mixture conductivity 0.5*(sum X(k)*lambda(k) + 1/sum X(k)/lambda(k)); the species
// conductivities are left in their block.
void TRCONM(double T, const double* X, double* RMCWRK, double& CONMIX);

// Mixture-averaged diffusion coefficients D(k) at P: TRDIFW at the standard pressure with the
// perturbed-fraction and binary-diffusion-matrix blocks as scratch, times PATMOS/P.
void TRDIFM(double P, double T, const double* X, double* RMCWRK, double* D);

// The worker of TRDIFM, at the standard pressure. DJK(j,k) = exp(P_jk(ln T)) (KK by KK scratch),
// XX(k) = X(k) + SMALL (scratch), Wm = sum W(k)*X(k), and
//   D(k) = (sum over j != k of XX(j)*W(j)) / (Wm * sum over j != k of XX(j)/DJK(j,k)).
// The perturbation keeps D finite for a pure species and for fractions of zero; a composition
// without any species (Wm = 0) takes Wm from the perturbed fractions so that it stays finite too.
void TRDIFW(double T, int32_t NO, int32_t KK, const double* X, const double* COFD, const double* WT,
            double SMALL, double* XX, double* DJK, double* D);

// Thermal-diffusion ratios: TDR(k) = 0 for every species, then for each light species j (the
// l-th of the light-species block) TDR(j) = sum over k of theta_lk(T)*X(j)*X(k), theta the fits
// of species k against light species l evaluated at T (polynomial scratch: the species
// conductivity block).
void TRTDRM(double T, const double* X, const int32_t* IMCWRK, double* RMCWRK, double* TDR);

// The chemistry interface knows the thermal-diffusion ratios as TRTHDR.
inline constexpr auto& TRTHDR = TRTDRM;

}  // namespace braxo
