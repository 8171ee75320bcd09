// Questions about the reactions themselves: stoichiometric matrices, the Arrhenius parameters
// (read and replaced), rate constants and equilibrium constants at a temperature.
//
// Matrices NU(NDIM, II) are column-major, species index first; rows 1..KK of every column are
// cleared and written, rows beyond KK are left untouched (NDIM >= KK is the caller's). Arrhenius
// rows hold A, b, E/R (K) and the rate multiplier (1.0 after loading). Nothing is printed.
#pragma once

#include <cstdint>

namespace braxo {

// NU(k, I) = net coefficient of species k in reaction I (a species in several slots gets their
// sum).
void CKSTCM(int32_t NDIM, const int32_t* ICKWRK, const double* RCKWRK, int32_t* NU);
// NU(k, I) = reactant-side coefficients only, negative as stored.
void CKSTCR(int32_t NDIM, const int32_t* ICKWRK, const double* RCKWRK, int32_t* NU);

// IR > 0: A = pre-exponential factor of reaction IR; IR <= 0: that of reaction -IR := A. A
// reaction number outside 1..II reads and writes nothing.
void CKAFAC(int32_t IR, double* RCKWRK, double& A);
// The same for the rate multiplier.
void CKPFAC(int32_t IR, double* RCKWRK, double& PF);

// A(I), B(I), E(I) = the first three words of every reaction's Arrhenius row.
void CKARRL(const int32_t* ICKWRK, const double* RCKWRK, double* A, double* B, double* E);

// FWDK, REVK = forward and reverse rate constants at T (Arrhenius, Landau-Teller, reverse from
// the equilibrium constant or from explicit reverse parameters); no third bodies, fall-off or rate
// multiplier. P carries nothing the routine reads.
void CKRCON(double P, double T, const int32_t* ICKWRK, double* RCKWRK, double* FWDK, double* REVK);

// KEQ(I) = equilibrium constant of reaction I at T in (mol/cm3)^(net change of moles); for a
// reaction with explicit reverse parameters the ratio of its two rate constants. The state and
// composition arguments are not read.
void CKKEQC(double T, const double* C, const int32_t* ICKWRK, double* RCKWRK, double* EQKC);
void CKKEPX(double P, double T, const double* X, const int32_t* ICKWRK, double* RCKWRK,
            double* EQKC);
// The density and mass-fraction forms are the same routine as CKKEPX.
inline constexpr auto& CKKERX = CKKEPX;
inline constexpr auto& CKKEPY = CKKEPX;
inline constexpr auto& CKKERY = CKKEPX;

}  // namespace braxo
