// EQTHRM.
#include "chemlib/equilibrium/thermo_callback.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "chemlib/equilibrium/package_layout.hpp"

namespace braxo {

namespace {

// h/(R T) of coefficients a(1..7) at T.
double enthalpy_over_rt(const double* a, double T) {
  return a[0] + a[1] * T / 2.0 + a[2] * T * T / 3.0 + a[3] * T * T * T / 4.0 +
         a[4] * T * T * T * T / 5.0 + a[5] / T;
}

}  // namespace

void EQTHRM(int32_t, int32_t NRPK, const double* RPKG, int32_t K, double T, double& H, double& S) {
  const EquilibriumPackagePointers& p = EQPTRS;
  const int32_t KK = equilibrium::package_species();
  if (K < 1 || K > KK || NRPK < p.package_length) {
    H = S = std::numeric_limits<double>::quiet_NaN();
    return;
  }
  // Word J of REQWRK is word J - NRW of the area.
  const auto area = [&](int32_t J) { return RPKG + (J - p.NRW - 1); };
  const auto NT = static_cast<int32_t>(*area(p.fit_counts_real + K - 1));
  const double* tt = area(p.fit_temperatures + p.MAXTP * (K - 1));
  const double* fits = area(p.fit_coefficients + p.NCP2T * (K - 1));
  // The blocks hold MAXTP temperatures and MAXTP-1 ranges of a species, whatever NT says.
  const int32_t interior_last = std::min(NT - 1, p.MAXTP - 1);
  const auto range_of = [&](double t) {
    int32_t range = 1;
    for (int32_t n = 2; n <= interior_last; ++n)
      if (tt[n - 1] < t) ++range;
    return range;
  };
  const double* a = fits + p.NCP2 * (range_of(T) - 1);
  const double tref = p.reference_temperature;
  const double* a_ref = fits + p.NCP2 * (range_of(tref) - 1);
  const double f = p.energy_factor;
  H = f * p.RU * T * enthalpy_over_rt(a, T) - f * p.RU * tref * enthalpy_over_rt(a_ref, tref);
  S = (a[0] * std::log(T) + a[1] * T + a[2] * T * T / 2.0 + a[3] * T * T * T / 3.0 +
       a[4] * T * T * T * T / 4.0 + a[6]) *
      p.RUC;
}

}  // namespace braxo
