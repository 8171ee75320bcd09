// GPROPS: the tracker's property function with its built-in correlations.
#include "models/particles/tracker_properties.hpp"

#include <algorithm>
#include <cmath>

#include "models/particles/tracker_common.hpp"
#include "models/particles/tracker_messages.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/misc/comparisons.hpp"

namespace braxo {
namespace {

// The gas Prandtl number: that of H1 when stored, else of the gas temperature field, else the
// previous call's; 0.7 when it is negative or a special value.
float gas_prandtl() {
  TrackerCommon& t = TRKCOM;
  if (pass_field_slab(stdvar::H1, 1) != nullptr) {
    t.last_prandtl = PRNDTL[stdvar::H1];
  } else if (pass_field_slab(t.NTEMP, 1) != nullptr) {
    t.last_prandtl = PRNDTL[t.NTEMP];
  }
  const float pr = t.last_prandtl;
  // The substitute 0.7 is only returned; last_prandtl keeps the value as it was read.
  return pr < 0.0f || ISTLPX(pr) ? 0.7f : pr;
}

// Pr^0.3333 of the last Prandtl number: the number is the same at every step of a run.
float prandtl_factor(float pr) {
  // The starting value -1 cannot match a number from gas_prandtl, which replaces negative ones, so
  // the first call computes the factor.
  static float last = -1.0f, factor = 0.0f;
  if (pr != last) {
    last = pr;
    factor = std::pow(pr, 0.3333f);
  }
  return factor;
}

float nusselt(float re) {
  const TrackerCommon& t = TRKCOM;
  const float pr = gas_prandtl();
  float f = 1.0f;
  // Evaporation lowers the result by ln(1 + b) / b. For re = 100 and pr = 0.7 the bracket below is
  // about 7.33; GPRYVS = 0.5 with GCONGS = 0 gives b = 1, f = 0.693 and a result near 5.08. GPRYVS
  // of 1 or more would make the divisor zero or negative, and for tiny b the factor tends to 1
  // anyway.
  if (t.VSOLVE && t.GPRYVS < 1.0f) {
    const float b = (t.GPRYVS - t.GCONGS) / (1.0f - t.GPRYVS);
    if (b > 1.0e-5f) f = std::log(1.0f + b) / b;
  }
  return (2.0f + 0.6f * std::sqrt(re) * prandtl_factor(pr)) * f;
}

// The solid fraction between the phase-change temperatures as the heat transfer left them.
float solid_fraction(float x) {
  const TrackerCommon& t = TRKCOM;
  const float tl = t.phase_change_lower;
  const float tu = t.phase_change_upper;
  // Returning here first also covers equal limits: x is then above both, the quotient is minus
  // infinity and the fraction 0. With limits 270 and 274, x = 271 and exponent 2 the result is
  // 0.75 squared, 0.5625.
  if (x <= tl) return 1.0f;
  const float f = (tu - x) / (tu - tl);
  return f > 0.0f ? std::pow(f, t.phase_change_exponent) : 0.0f;
}

// The saturation pressure of water vapour (Pa) from its fit in degrees Rankine.
float saturation_pressure(float x) {
  // Temperatures below 274.15 K are treated as 1 degree Celsius.
  const double c = std::max(static_cast<double>(x) - 273.15, 1.0);
  const double r = 1.8 * c + 492.0;
  double l;
  // The two fits meet at 672, which is 100 degrees Celsius (1.8 * 100 + 492); there the first
  // gives l = 2.694 and about 1.02e5 Pa.
  if (r <= 672.0) {
    l = 73.32642 - 8.2 * std::log(r) + 0.003173 * r - 13023.8 / r;
  } else {
    const double q = r * r - 951588.0;
    // Held at 0 because a negative base with the power 1.25 would give a NaN. The limits on the
    // exponents below keep exp finite.
    const double g = std::max(1165.09 - r, 0.0);
    const double e1 = std::min(2.624453e-12 * q * q, 50.0);
    const double e2 = std::clamp(-0.00631141 * std::pow(g, 1.25), -50.0, 50.0);
    l = 15.182911 - 8310.453 / r + 0.00017741 * q * (std::exp(e1) - 1.0) / r -
        0.01013139 * std::exp(e2);
  }
  l = std::clamp(l, -50.0, 50.0);
  return static_cast<float>(6894.76 * std::exp(l));
}

// Only properties 5 and 8 have a linear law, for example 1030 for K = 8 at X = 300. Any other K
// hands back the setting, still a special value, which GPROPS then reports as fatal.
float linear_law(int32_t K, float X, float S) {
  if (K == 5) return 1000.0f * X - 1.3e6f;
  if (K == 8) return 0.1f * X + 1000.0f;
  return S;
}

bool special_value(float v) {
  for (int32_t n = 1; n <= 10; ++n)
    if (ISTLPN(n, v)) return true;
  return false;
}

}  // namespace

// Returns false, with value untouched, for a K that has no correlation. Cases 1 and 20 take the
// logarithm of X and so need X above 0.
bool built_in_property(int32_t K, float X, float& value) {
  const TrackerCommon& t = TRKCOM;
  switch (K) {
    case 1: {
      // The powers of X are formed from one logarithm: exp(0.687 l) is X to the 0.687. At X = 1
      // the result is about 27.6.
      const float l = std::log(X);
      value = 24.0f / X * (1.0f + 0.15f * std::exp(0.687f * l)) +
              0.42f / (1.0f + 42500.0f * std::exp(-1.16f * l));
      return true;
    }
    case 2: value = nusselt(X); return true;
    case 4: value = std::pow(10.0f, (X - 373.0f) * 0.00091f + 1.39f) / 1000.0f; return true;
    case 6: value = X / t.GASCPM; return true;
    // The inverse of the line TMP1B * H1 + TMP1A that gas_density uses.
    case 7: value = (X - TMP1A) / TMP1B; return true;
    case 8: {
      const float s = X / 273.15f;
      value = -3892.438f * s * s * s + 14895.93f * s * s - 18779.6f * s + 11993.33f;
      return true;
    }
    case 9: value = 6290900.0f - 27457.0f * X + 65.991f * X * X - 0.057653f * X * X * X; return true;
    case 10: value = solid_fraction(X); return true;
    case 12: value = 1000.0f; return true;
    case 14: value = saturation_pressure(X); return true;
    case 15: {
      // The lower bound freezes the polynomial below 373.15 K at its value for c = 100, about
      // 2040.
      const float c = std::max(X - 273.15f, 100.0f);
      value = 1.2745e-7f * std::pow(c, 5.0f) - 0.00012475f * std::pow(c, 4.0f) +
              0.047457f * c * c * c - 8.711f * c * c + 773.98f * c - 24505.0f;
      return true;
    }
    case 19: {
      const float s = X / 273.15f;
      value = -265805.0f * s * s * s * s + 1356270.0f * s * s * s - 2564820.0f * s * s +
              3275980.0f * s - 1801720.0f;
      return true;
    }
    case 20: {
      const float y = std::log(X) - 5.0f;
      value = 0.31911f * y * y * y + 3.1032f * y * y + 27.287f * y + 370.8f;
      return true;
    }
    default: return false;
  }
}

float GPROPS(int32_t K, float X, float S) {
  // Tracing also sends constant settings through the steps below, so that they are printed; their
  // value comes back unchanged.
  const bool debug = TRKCOM.PDEBUG && DBTLPX;
  // A constant setting is the property.
  if (!debug && !ISTLPX(S)) return S;
  if (debug) {
    WRNI1("findx", K);
    WRNR2("paramt", X, "defval", S);
  }
  float result = S;
  if (ISTLPN(1, S)) {
    float value;
    if (built_in_property(K, X, value)) result = value;
  } else if (ISTLPN(2, S)) {
    result = linear_law(K, X, S);
  }
  // A result that is still a special value means that no law replaced the setting, as for K = 3
  // with the first special value, which has no built-in case. The run stops here so that the
  // marker is not used as a number.
  if (ISTLPX(result) && special_value(result)) {
    const std::string line[] = {recio::format_text(
        "(A,I3,A)",
        {"GPROPS ", K, " is required but no constant or function has been supplied !"})};
    tracker_fatal_block(line);
  }
  if (debug) WRNR1("gprops", result);
  return result;
}

}  // namespace braxo
