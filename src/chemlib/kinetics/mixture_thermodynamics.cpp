// Ideal-gas mixture thermodynamic properties.
#include "chemlib/kinetics/mixture_thermodynamics.hpp"

#include <algorithm>
#include <cmath>

#include "chemlib/kinetics/compositions.hpp"
#include "chemlib/kinetics/kinetics_state.hpp"
#include "chemlib/kinetics/component_thermodynamics.hpp"

namespace braxo {

using kinetics::word;

namespace {

using SpeciesRoutine = void (*)(double, const int32_t*, const double*, double*);

// The scratch areas lie inside the caller's own work array, which is why the mixture routines take
// RCKWRK as writable. Their contents last only until the next routine that uses the same area.
double* scratch(double* RCKWRK, int32_t start) { return word(RCKWRK, start); }

// The species values into species scratch 1, then sum w(k)*value(k).
double weighted_sum(SpeciesRoutine species, double T, const double* w, const int32_t* ICKWRK,
                    double* RCKWRK) {
  // The species values overwrite this area before w is read, so w must not point into species
  // scratch 1.
  double* values = scratch(RCKWRK, CKPTRS.JRWKS1);
  species(T, ICKWRK, RCKWRK, values);
  double sum = 0.0;
  for (int32_t k = 0; k < CKPTRS.KK; ++k) sum += w[k] * values[k];
  return sum;
}

// sum X(k)*(energy(k) - T*(S(k) - RU*ln(max(X(k), TINYV)) - RU*ln(P/PA))), or without the
// energy and the factor T for the entropy itself (energy == nullptr). S per mole is given.
double mixing_sum(double P, double T, const double* X, const double* S, const double* energy,
                  const double* RCKWRK) {
  const double RU = *word(RCKWRK, CKPTRS.JRRU);
  // The same for each species, so it is computed once; zero when P equals the stored PA. P must be
  // positive and in the unit of PA.
  const double pressure_term = RU * std::log(P / *word(RCKWRK, CKPTRS.JRPATM));
  const double TINYV = CKPTRS.TINYV;
  double sum = 0.0;
  for (int32_t k = 0; k < CKPTRS.KK; ++k) {
    // The floor TINYV keeps the logarithm finite for an absent species; with X = 0 the product
    // below is then 0 instead of NaN. At P = PA, two species at X = 0.5 each add 0.5*RU*0.693, so
    // mixing raises the entropy by 0.693*RU in total.
    const double entropy = S[k] - RU * std::log(std::max(X[k], TINYV)) - pressure_term;
    sum += X[k] * (energy == nullptr ? entropy : energy[k] - T * entropy);
  }
  return sum;
}

// The mole-based mixing sum with S in species scratch 1 and the energy (H, U or none) in
// species scratch 2.
double mole_mixing_sum(double P, double T, const double* X, SpeciesRoutine energy,
                       const int32_t* ICKWRK, double* RCKWRK) {
  // S and E are both needed by the final sum, so they take separate areas. X must lie outside
  // scratch 1, and outside scratch 2 as well when an energy is given.
  double* S = scratch(RCKWRK, CKPTRS.JRWKS1);
  CKSSPN(T, ICKWRK, RCKWRK, S);
  double* E = nullptr;
  if (energy != nullptr) {
    E = scratch(RCKWRK, CKPTRS.JRWKS2);
    energy(T, ICKWRK, RCKWRK, E);
  }
  return mixing_sum(P, T, X, S, E, RCKWRK);
}

// The mass-based form: X from Y in species scratch 2 (entropy alone) or 3 (with an energy), the
// mole-based sum, divided by the mean molecular weight.
double mass_mixing_sum(double P, double T, const double* Y, SpeciesRoutine energy,
                       const int32_t* ICKWRK, double* RCKWRK) {
  // X has to survive the calls that fill S and the energy. Scratch 1 goes to S and scratch 2 to
  // the energy when there is one, so X takes the first area left free.
  double* X = scratch(RCKWRK, energy == nullptr ? CKPTRS.JRWKS2 : CKPTRS.JRWKS3);
  CKY2X(Y, ICKWRK, RCKWRK, X);
  const double per_mole = mole_mixing_sum(P, T, X, energy, ICKWRK, RCKWRK);
  double WTM = 0.0;
  // Y is read again here, after the scratch areas were filled, so the caller's Y must not lie in
  // them. Dividing the molar sum by g/mol gives a value per gram: 290 per mole at a mean weight of
  // 29 becomes 10.
  CKMWTY(Y, ICKWRK, RCKWRK, WTM);
  return per_mole / WTM;
}

}  // namespace

// In this group the species routine and the weights must share a basis: molar values go with mole
// fractions X, values per gram with mass fractions Y. Swapping one without the other would still
// compile.
void CKCPXN(double T, const double* X, const int32_t* ICKWRK, double* RCKWRK, double& CPBML) {
  CPBML = weighted_sum(CKCPSN, T, X, ICKWRK, RCKWRK);
}
void CKCPMX(double T, const double* Y, const int32_t* ICKWRK, double* RCKWRK, double& CPBMS) {
  CPBMS = weighted_sum(CKCPSM, T, Y, ICKWRK, RCKWRK);
}
void CKCVXN(double T, const double* X, const int32_t* ICKWRK, double* RCKWRK, double& CVBML) {
  CVBML = weighted_sum(CKCVSN, T, X, ICKWRK, RCKWRK);
}
void CKCVMX(double T, const double* Y, const int32_t* ICKWRK, double* RCKWRK, double& CVBMS) {
  CVBMS = weighted_sum(CKCVSM, T, Y, ICKWRK, RCKWRK);
}
void CKHMXN(double T, const double* X, const int32_t* ICKWRK, double* RCKWRK, double& HBML) {
  HBML = weighted_sum(CKHSPN, T, X, ICKWRK, RCKWRK);
}
void CKHMIX(double T, const double* Y, const int32_t* ICKWRK, double* RCKWRK, double& HBMS) {
  HBMS = weighted_sum(CKHSPM, T, Y, ICKWRK, RCKWRK);
}
void CKUMXN(double T, const double* X, const int32_t* ICKWRK, double* RCKWRK, double& UBML) {
  UBML = weighted_sum(CKUSPN, T, X, ICKWRK, RCKWRK);
}
void CKUMIX(double T, const double* Y, const int32_t* ICKWRK, double* RCKWRK, double& UBMS) {
  UBMS = weighted_sum(CKUSPM, T, Y, ICKWRK, RCKWRK);
}

// With no energy routine the sum is the entropy itself, and T serves only to evaluate the species
// entropies.
void CKSMXN(double P, double T, const double* X, const int32_t* ICKWRK, double* RCKWRK,
            double& SBML) {
  SBML = mole_mixing_sum(P, T, X, nullptr, ICKWRK, RCKWRK);
}
void CKSMIX(double P, double T, const double* Y, const int32_t* ICKWRK, double* RCKWRK,
            double& SBMS) {
  SBMS = mass_mixing_sum(P, T, Y, nullptr, ICKWRK, RCKWRK);
}
// Passing the species enthalpies turns the shared sum into H - T*S, the Gibbs energy, with the
// mixing and pressure terms inside S.
void CKGMXN(double P, double T, const double* X, const int32_t* ICKWRK, double* RCKWRK,
            double& GBML) {
  GBML = mole_mixing_sum(P, T, X, CKHSPN, ICKWRK, RCKWRK);
}
void CKGMIX(double P, double T, const double* Y, const int32_t* ICKWRK, double* RCKWRK,
            double& GBMS) {
  GBMS = mass_mixing_sum(P, T, Y, CKHSPN, ICKWRK, RCKWRK);
}
// With internal energies in place of enthalpies the same sum gives U - T*S, the Helmholtz energy.
void CKAMXN(double P, double T, const double* X, const int32_t* ICKWRK, double* RCKWRK,
            double& ABML) {
  ABML = mole_mixing_sum(P, T, X, CKUSPN, ICKWRK, RCKWRK);
}
void CKAMIX(double P, double T, const double* Y, const int32_t* ICKWRK, double* RCKWRK,
            double& ABMS) {
  ABMS = mass_mixing_sum(P, T, Y, CKUSPN, ICKWRK, RCKWRK);
}

}  // namespace braxo
