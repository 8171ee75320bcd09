// The rate and equilibrium constants of the surface reactions, and the enthalpy and entropy fits
// of adsorbed species, for the surface-site chemistry.
//
// Species are numbered in one list: gas species 1..NGAS, adsorbed species NGAS+1..NGAS+NADS, the
// bulk (deposited) species KDEP; adsorbed species k is species NGAS+k. KS is the open-site
// species among the adsorbed ones (1..NADS). Tables are 1-based as the module's (module_data.hpp).
// The constants are computed in single precision from single-precision parameters, except where
// they depend on the coverage: those parts are double, as theta, the site fractions of the
// caller's right-hand side (theta(k), k = 1..NADS), so that the integrator's Jacobian by
// differences (relative steps near 1.5E-8) sees how they change.
#pragma once

#include <cstdint>

#include "models/cvd/module_data.hpp"

namespace braxo::cvd {

// The gas constant of the surface chemistry, J/(mol K).
inline constexpr float RSURF = 8.314413f;

// Forward rate constant of surface reaction j of type ITYP, with A, b, E, d = RATEP[j][1..4]:
//   -401: A T**b exp(-1000 (E + (1 - theta_s) d)/T), theta_s = theta(KS) clipped to [0, 1] and
//         written back into theta (the later constants of the same evaluation see the clip);
//         double;
//   -402: (A + b T + E T**2)*10000;
//   any other type: the Arrhenius form A T**b exp(-E/(R T)) P**d.
// An exponent beyond 85 is taken as the square of the exponential of its half.
double SFRKF(int32_t j, float T, float P, double* theta, int32_t ityp, int32_t ks,
            const float (*RATEP)[5]);

// The thermodynamic tables of the species list (1-based over species).
struct SpeciesThermo {
  const float* tlow;
  const float* tmid;
  const float* thigh;
  const FitSet* coefa;
  const FitSet* coefb;
};

// ln K of surface reaction j: -(dH - T dS)/(R T) with the sums of nu times the species' enthalpy
// and entropy over the gas species (H0, S0), the adsorbed species (SH0 mode 1 and SS0 in a -401
// reaction; SH0 mode 2 and S0 in a -402 reaction for a species whose fits have THIGH - TMID < 1;
// H0 and S0 otherwise) and the bulk species KDEP times NUB[j]. Species with nu = 0 are skipped.
// The constant is used as it stands, without a conversion between pressure and concentration.
double SFREQK(int32_t j, float T, int32_t ngas, int32_t nads, int32_t ityp,
             const int32_t (*NU)[MAXLST + 1], const int32_t* NUB, const SpeciesThermo& thermo,
             int32_t kdep, int32_t ks, const double* theta);

// Enthalpy (J/mol) of an adsorbed species from its single-range fit a and coverage parameters b,
// X the open-site fraction: mode 1 subtracts R (b5 - (1 - X) b6), mode 2 adds (1 - X) b1.
double SH0(const FitSet& a, const FitSet& b, float tlow, float tav, float thigh, float t,
           double x, int32_t mode);
// Entropy (J/(mol K)) of an adsorbed species: the fit's entropy plus R (b2 + b3 T + b4 T**2) and
// R ln b1; 0 when b1 < 1E-30. X is not used.
double SS0(const FitSet& a, const FitSet& b, float tlow, float tav, float thigh, float t,
           double x);

}  // namespace braxo::cvd
