// Species thermodynamic properties: the fit kernels and what is derived from them.
#include "chemlib/kinetics/component_thermodynamics.hpp"

#include <algorithm>
#include <cmath>

#include "chemlib/kinetics/kinetics_state.hpp"

namespace braxo {

using kinetics::word;

namespace {

// The four sums a fit is evaluated for.
enum class Fit { HeatCapacity, Enthalpy, Entropy, EntropyLessEnthalpy };

// Entries of a kernel's power table: the most heat-capacity coefficients a link file may have
// (the loader refuses more).
constexpr int POWER_ENTRIES = 10;

// Entries 1..NCPCF of the power table of a fit at T (entry n at table[n-1]); powers are formed by
// repeated multiplication. log_t = ln T, read by the entropy forms only.
template <Fit form>
void fill_power_table(double T, double log_t, int32_t NCPCF, double* table) {
  double power = 1.0;  // T^(n-1)
  for (int32_t n = 1; n <= NCPCF; ++n) {
    const double dn = n;
    switch (form) {
      case Fit::HeatCapacity:
        table[n - 1] = power;
        break;
      case Fit::Enthalpy:
        table[n - 1] = power / dn;
        break;
      case Fit::Entropy:
        table[n - 1] = n == 1 ? log_t : power / (dn - 1.0);
        break;
      case Fit::EntropyLessEnthalpy:
        table[n - 1] = n == 1 ? log_t - 1.0 : power / (dn * (dn - 1.0));
        break;
    }
    power *= T;
  }
}

// The fit range of species k at T, 1-based.
inline int32_t fit_range(const KineticsPointers& p, const int32_t* ICKWRK, const double* RCKWRK,
                         int32_t k, double T) {
  const int32_t nt = std::min(*word(ICKWRK, p.JINTMP + k - 1), p.MXTMP);
  int32_t range = 1;
  const double* tt = word(RCKWRK, p.JRTFIT + (k - 1) * p.MXTMP);
  for (int32_t n = 2; n <= nt - 1; ++n)
    if (tt[n - 1] < T) ++range;
  return range;
}

// out(k) = factor * (power table . a(1..NCPCF) + the form's constant term), divided by W(k) for
// a per-mass result. The entropy forms take ln T as given, the others never read it.
template <Fit form, bool per_mass>
void fit_kernel(double T, double log_t, const int32_t* ICKWRK, const double* RCKWRK, double factor,
                double* out) {
  const KineticsPointers& p = CKPTRS;
  double table[POWER_ENTRIES];
  fill_power_table<form>(T, log_t, p.NCPCF, table);
  const double* weights = word(RCKWRK, p.JRMWT);
  for (int32_t k = 1; k <= p.KK; ++k) {
    const int32_t range = fit_range(p, ICKWRK, RCKWRK, k, T);
    const double* a = word(RCKWRK, p.JRCFIT + (k - 1) * p.NFITSP + (range - 1) * p.NFIT);
    double sum = 0.0;
    for (int32_t n = 0; n < p.NCPCF; ++n) sum += table[n] * a[n];
    const double enthalpy_constant = a[p.NCPH - 1];
    const double entropy_constant = a[p.NFIT - 1];
    switch (form) {
      case Fit::HeatCapacity:
        break;
      case Fit::Enthalpy:
        sum += enthalpy_constant / T;
        break;
      case Fit::Entropy:
        sum += entropy_constant;
        break;
      case Fit::EntropyLessEnthalpy:
        sum += entropy_constant - enthalpy_constant / T;
        break;
    }
    double value = factor * sum;
    if constexpr (per_mass) value /= weights[k - 1];
    out[k - 1] = value;
  }
}

double gas_constant(const double* RCKWRK) { return *word(RCKWRK, CKPTRS.JRRU); }

// values(k) -= RU*factor, or RU*factor/W(k) for per-mass values: cp to cv (factor 1), H to U
// (factor T).
void less_gas_term(const double* RCKWRK, double factor, bool per_mass, double* values) {
  const double term = gas_constant(RCKWRK) * factor;
  const double* weights = word(RCKWRK, CKPTRS.JRMWT);
  for (int32_t k = 0; k < CKPTRS.KK; ++k) values[k] -= per_mass ? term / weights[k] : term;
}

// A fit kernel at T alone: ln T is formed for the entropy forms.
template <Fit form, bool per_mass>
void fit_kernel(double T, const int32_t* ICKWRK, const double* RCKWRK, double factor, double* out) {
  const bool entropy = form == Fit::Entropy || form == Fit::EntropyLessEnthalpy;
  fit_kernel<form, per_mass>(T, entropy ? std::log(T) : 0.0, ICKWRK, RCKWRK, factor, out);
}

// H and S of the species at T, per mole or per mass, formed into the species scratch sections
// h_section and s_section, where the callers' contracts leave them.
struct EnthalpyEntropy {
  const double* H;
  const double* S;
};
template <bool per_mass>
EnthalpyEntropy enthalpy_and_entropy(double T, const int32_t* ICKWRK, double* RCKWRK,
                                     int32_t h_section, int32_t s_section) {
  double* H = word(RCKWRK, h_section);
  double* S = word(RCKWRK, s_section);
  fit_kernel<Fit::Enthalpy, per_mass>(T, ICKWRK, RCKWRK, gas_constant(RCKWRK) * T, H);
  fit_kernel<Fit::Entropy, per_mass>(T, ICKWRK, RCKWRK, gas_constant(RCKWRK), S);
  return {H, S};
}

// G = H - T*S; H left in species scratch 1, S in 2.
template <bool per_mass>
void gibbs(double T, const int32_t* ICKWRK, double* RCKWRK, double* G) {
  const auto [H, S] =
      enthalpy_and_entropy<per_mass>(T, ICKWRK, RCKWRK, CKPTRS.JRWKS1, CKPTRS.JRWKS2);
  for (int32_t k = 0; k < CKPTRS.KK; ++k) G[k] = H[k] - T * S[k];
}

// A = H - RU*T - T*S (RU*T/W(k) per mass); S left in species scratch 1, H in 2.
template <bool per_mass>
void helmholtz(double T, const int32_t* ICKWRK, double* RCKWRK, double* A) {
  const auto [H, S] =
      enthalpy_and_entropy<per_mass>(T, ICKWRK, RCKWRK, CKPTRS.JRWKS2, CKPTRS.JRWKS1);
  const double RT = gas_constant(RCKWRK) * T;
  const double* weights = word(RCKWRK, CKPTRS.JRMWT);
  for (int32_t k = 0; k < CKPTRS.KK; ++k)
    A[k] = H[k] - (per_mass ? RT / weights[k] : RT) - T * S[k];
}

}  // namespace

void kinetics::entropy_less_enthalpy(double T, double log_t, const int32_t* ICKWRK,
                                     const double* RCKWRK, double* SMH) {
  fit_kernel<Fit::EntropyLessEnthalpy, false>(T, log_t, ICKWRK, RCKWRK, 1.0, SMH);
}

void CKCPSR(double T, const int32_t* ICKWRK, const double* RCKWRK, double* CPOR) {
  fit_kernel<Fit::HeatCapacity, false>(T, ICKWRK, RCKWRK, 1.0, CPOR);
}
void CKCPSN(double T, const int32_t* ICKWRK, const double* RCKWRK, double* CPML) {
  fit_kernel<Fit::HeatCapacity, false>(T, ICKWRK, RCKWRK, gas_constant(RCKWRK), CPML);
}
void CKCPSM(double T, const int32_t* ICKWRK, const double* RCKWRK, double* CPMS) {
  fit_kernel<Fit::HeatCapacity, true>(T, ICKWRK, RCKWRK, gas_constant(RCKWRK), CPMS);
}
void CKHSPR(double T, const int32_t* ICKWRK, const double* RCKWRK, double* HORT) {
  fit_kernel<Fit::Enthalpy, false>(T, ICKWRK, RCKWRK, 1.0, HORT);
}
void CKHSPN(double T, const int32_t* ICKWRK, const double* RCKWRK, double* HML) {
  fit_kernel<Fit::Enthalpy, false>(T, ICKWRK, RCKWRK, gas_constant(RCKWRK) * T, HML);
}
void CKHSPM(double T, const int32_t* ICKWRK, const double* RCKWRK, double* HMS) {
  fit_kernel<Fit::Enthalpy, true>(T, ICKWRK, RCKWRK, gas_constant(RCKWRK) * T, HMS);
}
void CKSSPR(double T, const int32_t* ICKWRK, const double* RCKWRK, double* SOR) {
  fit_kernel<Fit::Entropy, false>(T, ICKWRK, RCKWRK, 1.0, SOR);
}
void CKSSPN(double T, const int32_t* ICKWRK, const double* RCKWRK, double* SML) {
  fit_kernel<Fit::Entropy, false>(T, ICKWRK, RCKWRK, gas_constant(RCKWRK), SML);
}
void CKSSPM(double T, const int32_t* ICKWRK, const double* RCKWRK, double* SMS) {
  fit_kernel<Fit::Entropy, true>(T, ICKWRK, RCKWRK, gas_constant(RCKWRK), SMS);
}
void CKSMHR(double T, const int32_t* ICKWRK, const double* RCKWRK, double* SMH) {
  fit_kernel<Fit::EntropyLessEnthalpy, false>(T, ICKWRK, RCKWRK, 1.0, SMH);
}

void CKCVSN(double T, const int32_t* ICKWRK, const double* RCKWRK, double* CVML) {
  CKCPSN(T, ICKWRK, RCKWRK, CVML);
  less_gas_term(RCKWRK, 1.0, false, CVML);
}

void CKCVSM(double T, const int32_t* ICKWRK, const double* RCKWRK, double* CVMS) {
  CKCPSM(T, ICKWRK, RCKWRK, CVMS);
  less_gas_term(RCKWRK, 1.0, true, CVMS);
}

void CKUSPN(double T, const int32_t* ICKWRK, const double* RCKWRK, double* UML) {
  CKHSPN(T, ICKWRK, RCKWRK, UML);
  less_gas_term(RCKWRK, T, false, UML);
}

void CKUSPM(double T, const int32_t* ICKWRK, const double* RCKWRK, double* UMS) {
  CKHSPM(T, ICKWRK, RCKWRK, UMS);
  less_gas_term(RCKWRK, T, true, UMS);
}

void CKGSPN(double T, const int32_t* ICKWRK, double* RCKWRK, double* GML) {
  gibbs<false>(T, ICKWRK, RCKWRK, GML);
}

void CKGSPM(double T, const int32_t* ICKWRK, double* RCKWRK, double* GMS) {
  gibbs<true>(T, ICKWRK, RCKWRK, GMS);
}

void CKASPN(double T, const int32_t* ICKWRK, double* RCKWRK, double* AML) {
  helmholtz<false>(T, ICKWRK, RCKWRK, AML);
}

void CKASPM(double T, const int32_t* ICKWRK, double* RCKWRK, double* AMS) {
  helmholtz<true>(T, ICKWRK, RCKWRK, AMS);
}

}  // namespace braxo
