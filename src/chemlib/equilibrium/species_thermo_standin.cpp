// The stand-in EQTHRM.
#include "chemlib/equilibrium/species_thermo_standin.hpp"

#include <algorithm>
#include <cmath>

namespace braxo {

namespace {

// Evaluates one species' enthalpy and entropy from seven-coefficient polynomial fits packed in a
// real array. Species number and array length are checked before the array is read; the species'
// temperatures and coefficients are then found by offset. T and the reference temperature each
// pick their own coefficient range, since they may lie on different sides of a fit temperature.
constexpr int32_t MOST_FIT_TEMPERATURES = 3, COEFFICIENTS = 7, RANGES = 2;
// The reference temperature as the package holds it (single precision).
constexpr double REFERENCE_T = static_cast<double>(298.15f);

// h/(R T) of coefficients a(1..7) at T.
double enthalpy_over_rt(const double* a, double T) {
  return a[0] + a[1] * T / 2.0 + a[2] * T * T / 3.0 + a[3] * T * T * T / 4.0 +
         a[4] * T * T * T * T / 5.0 + a[5] / T;
}

}  // namespace

void EQTHRM(int32_t NSMAX, int32_t NRPK, const double* RPKG, int32_t K, double T, double& H,
            double& S) {
  H = S = 0.0;
  const int64_t kk = NSMAX;
  // With 10 species the counts fill words 0 to 9, the temperatures 10 to 39 and the coefficients
  // 40 to 179, so NRPK must be at least 180.
  const int64_t temperatures = kk, coefficients = temperatures + MOST_FIT_TEMPERATURES * kk;
  if (K < 1 || K > NSMAX || NRPK < coefficients + COEFFICIENTS * RANGES * kk) return;
  const int32_t nt = static_cast<int32_t>(RPKG[K - 1]);
  const double* tt = RPKG + temperatures + MOST_FIT_TEMPERATURES * (K - 1);
  const double* fits = RPKG + coefficients + COEFFICIENTS * RANGES * (K - 1);
  auto range_of = [&](double t) {
    int32_t range = 1;
    // A T equal to the interior temperature stays in the low range.
    for (int32_t n = 2; n <= nt - 1 && n <= MOST_FIT_TEMPERATURES; ++n)
      if (tt[n - 1] < t) ++range;
    return std::min(range, RANGES);
  };
  const double* a = fits + COEFFICIENTS * (range_of(T) - 1);
  const double* a_ref = fits + COEFFICIENTS * (range_of(REFERENCE_T) - 1);
  const EquilibriumPackageUnits& u = equilibrium_package_units;
  H = u.energy_factor * u.RU * T * enthalpy_over_rt(a, T) -
      u.energy_factor * u.RU * REFERENCE_T * enthalpy_over_rt(a_ref, REFERENCE_T);
  S = (a[0] * std::log(T) + a[1] * T + a[2] * T * T / 2.0 + a[3] * T * T * T / 3.0 +
       a[4] * T * T * T * T / 4.0 + a[6]) *
      u.RUC;
}

}  // namespace braxo
