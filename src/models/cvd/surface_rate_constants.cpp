// The rate and equilibrium constants of the surface reactions and the enthalpy and entropy fits of
// adsorbed species.
#include "models/cvd/surface_rate_constants.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "models/cvd/thermo_fits.hpp"
#include "platform/recio/recio.hpp"
#include "util/messages/text_window.hpp"

namespace braxo::cvd {

namespace {

// exp(x); below -85 as the square of exp(x/2), which stays in the range of the single-precision
// arithmetic longer.
template <class Real>
Real exp_halved_below(Real x) {
  // Only large negative arguments take this path. At x = -100 the half is exp(-50), about 1.9e-22,
  // and its square about 3.7e-44.
  if (x < Real{-85}) {
    const Real half = std::exp(x / Real{2});
    return half * half;
  }
  return std::exp(x);
}

// The range and single-range checks of the adsorbed-species fits; the value is computed all the
// same.
void check_adsorbed_fit(float tlow, float tav, float thigh, float t, std::string_view tav_message) {
  // Both limits count as inside the range. SH0 and SS0 share this message, so only tav_message
  // tells which of them called.
  if (t < tlow || t > thigh) {
    WINLIN("TEMPERATURE OUT OF RANGE FOR POLYNOMIAL SH0 FIT", true);
    WINLIN(recio::format_text("('TEMP=',F9.2,'; TLOW=',F9.2,'; TAV=',F9.2,': THIGH=',F9.2)",
                              {t, tlow, tav, thigh}),
           true);
  }
  if (tav < thigh - 0.001f) WINLIN(tav_message, true);
}

}  // namespace

double SFRKF(int32_t j, float T, float P, double* theta, int32_t ityp, int32_t ks,
             const float (*RATEP)[5]) {
  const float a = RATEP[j][1], b = RATEP[j][2], e = RATEP[j][3], d = RATEP[j][4];
  if (ityp == -401) {
    // The clip must come before theta is used again: SFRRHS passes the same array on to SFREQK and
    // surface_factors, where a negative fraction raised to a fractional power would be NaN. SFRRHS
    // hands over its own copy, so the integrator's vector keeps its values.
    const double theta_s = std::clamp(theta[ks], 0.0, 1.0);
    theta[ks] = theta_s;
    // E and d are in thousands of kelvin, hence no gas constant. With E = 10, d = 2, theta_s =
    // 0.75 and T = 500, x = -1000 * 10.5 / 500 = -21.
    const double x = -1000.0 * (e + (1.0 - theta_s) * d) / T;
    return a * std::pow(static_cast<double>(T), static_cast<double>(b)) * exp_halved_below(x);
  }
  // Here e is the quadratic coefficient, not an energy, and d is not read.
  if (ityp == -402) return (a + b * T + e * T * T) * 10000.0f;
  // Every other type, the classes (divisible by 100) and those between them alike, has the
  // Arrhenius form.
  return a * std::pow(T, b) * exp_halved_below(-e / (RGAS * T)) * std::pow(P, d);
}

double SFREQK(int32_t j, float T, int32_t ngas, int32_t nads, int32_t ityp,
              const int32_t (*NU)[MAXLST + 1], const int32_t* NUB, const SpeciesThermo& thermo,
              int32_t kdep, int32_t ks, const double* theta) {
  // Other types never read theta, so they need no valid ks.
  const bool coverage = ityp == -401 || ityp == -402;
  const double x = coverage ? theta[ks] : 0.0;
  double dh = 0.0, ds = 0.0;
  auto add = [&](double nu, double h, double s) {
    dh += nu * h;
    ds += nu * s;
  };
  auto h0 = [&](int32_t i) {
    return H0(thermo.coefa[i], thermo.coefb[i], thermo.tlow[i], thermo.tmid[i], thermo.thigh[i], T);
  };
  auto s0 = [&](int32_t i) {
    return S0(thermo.coefa[i], thermo.coefb[i], thermo.tlow[i], thermo.tmid[i], thermo.thigh[i], T);
  };
  for (int32_t i = 1; i <= ngas; ++i) {
    if (NU[j][i] != 0) add(static_cast<float>(NU[j][i]), h0(i), s0(i));
  }
  for (int32_t k = 1; k <= nads; ++k) {
    const int32_t i = ngas + k;
    const int32_t nu = NU[j][i];
    // Skipping here also keeps SH0 and SS0 from printing range messages for species that take no
    // part in the reaction.
    if (nu == 0) continue;
    const FitSet& a = thermo.coefa[i];
    const FitSet& b = thermo.coefb[i];
    const float tlow = thermo.tlow[i], tav = thermo.tmid[i], thigh = thermo.thigh[i];
    if (ityp == -401) {
      add(static_cast<float>(nu), SH0(a, b, tlow, tav, thigh, T, x, 1),
          SS0(a, b, tlow, tav, thigh, T, x));
    } else if (ityp == -402 && thigh - tav < 1.0f) {
      add(static_cast<float>(nu), SH0(a, b, tlow, tav, thigh, T, x, 2), s0(i));
    } else {
      add(static_cast<float>(nu), h0(i), s0(i));
    }
  }
  // The bulk coefficient is kept outside NU; kdep is used as an index only when it is nonzero.
  if (NUB[j] != 0) add(static_cast<float>(NUB[j]), h0(kdep), s0(kdep));
  // Reactants have negative nu, so dh and ds are products minus reactants. With dh = -80000, ds =
  // -100 and T = 500 this is 30000 / 4157.2, about 7.2.
  return -(dh - T * ds) / (static_cast<double>(RSURF) * T);
}

double SH0(const FitSet& a, const FitSet& b, float tlow, float tav, float thigh, float t,
           double x, int32_t mode) {
  check_adsorbed_fit(tlow, tav, thigh, t, "POLYNOMIAL SH0 FIT: TAV MUST EQUAL THIGH");
  const double r = RSURF, tt = t;
  double h = r * tt *
             (a[1] + a[2] * tt / 2.0 + a[3] * tt * tt / 3.0 + a[4] * tt * tt * tt / 4.0 +
              a[5] * tt * tt * tt * tt / 5.0 + a[6] / tt);
  // b5 and b6 are in kelvin: b5 = 1000, b6 = 400 and x = 0.5 subtract 800 R, about 6652 J/mol.
  // Mode 2 takes b1 in J/mol, without R.
  if (mode == 1) h -= r * (b[5] - (1.0 - x) * b[6]);
  if (mode == 2) h += (1.0 - x) * b[1];
  return h;
}

double SS0(const FitSet& a, const FitSet& b, float tlow, float tav, float thigh, float t,
           double) {
  check_adsorbed_fit(tlow, tav, thigh, t, "POLYNOMIAL SS0 FIT: TAV MUST EQUAL THIGH");
  // This keeps zero and negative b1 away from the logarithm below. The fit's own entropy is
  // dropped too, not just the coverage terms.
  if (b[1] < 1.0e-30f) return 0.0;
  const double r = RSURF, tt = t;
  const double s = r * (a[1] * std::log(tt) + a[2] * tt + a[3] * tt * tt / 2.0 +
                        a[4] * tt * tt * tt / 3.0 + a[5] * tt * tt * tt * tt / 4.0 + a[7]);
  return s + r * (b[2] + b[3] * tt + b[4] * tt * tt) + r * std::log(static_cast<double>(b[1]));
}

}  // namespace braxo::cvd
