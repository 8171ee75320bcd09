// Point physics of the condenser: property fits, porosities, friction factors, heat-transfer
// coefficients and the mixture's properties.
#include "apps/condenser_physics.hpp"

#include <algorithm>
#include <cmath>

#include "rundata/blocks.hpp"
#include "rundata/standard_variables.hpp"

namespace braxo::condenser {

namespace {

// The fits hold for liquid water between 2 and 100 degrees; the caller sees the limited value.
float limited(float& t) {
  t = std::clamp(t, FIT_LOW, FIT_HIGH);
  return t;
}
// The caller's word stays in Celsius; only the returned value is in Kelvin.
float kelvin(float& t) { return limited(t) + KELVIN; }

}  // namespace

float water_conductivity(float& t) {
  const float c = limited(t);
  return 0.568781f + 0.00189786f * c - 8.68394E-6f * c * c + 9.05295E-9f * c * c * c;
}

// A cubic in the temperature relative to 273.15 K. At 20 degrees it gives about 4184.
float water_specific_heat(float& t) {
  const float th = kelvin(t) / KELVIN;
  return 9048.78f - 11363.2f * th + 8693.55f * th * th - 2169.96f * th * th * th;
}

float water_surface_tension(float& t) {
  const float c = limited(t);
  return 0.0756039f - 0.000154881f * c + 2.55709E-8f * c * c - 1.56785E-9f * c * c * c;
}

float water_density(float& t) {
  const float k = kelvin(t);
  // The polynomial is the specific volume, hence the reciprocal.
  return 1.0f / (0.00162596f - 5.36728E-6f * k + 1.41464E-8f * k * k - 1.05684E-11f * k * k * k);
}

float water_viscosity(float& t) {
  const float c = limited(t);
  return 0.00171632f - 4.45464E-5f * c + 5.31787E-7f * c * c - 2.32311E-9f * c * c * c;
}

// The polynomial takes Kelvin; at 100 degrees it gives about 2.256E6.
float latent_heat(float& t) {
  const float k = kelvin(t);
  return 3346600.0f - 4575.75f * k + 8.07848f * k * k - 0.00977037f * k * k * k;
}

float saturation_temperature(float& p) {
  // Raising p first keeps the logarithm defined for zero or negative pressures.
  p = std::max(p, 0.1f);
  const float x = std::log(p);
  // The reciprocal temperature is a quartic in ln p. At 101325 Pa it gives about 100 degrees, so
  // higher pressures end at the upper limit below.
  const float tb = 1.0f / (0.004925f - 0.0002236f * x + 7.0461E-6f * x * x -
                           5.2084E-7f * x * x * x + 1.0969E-8f * x * x * x * x) -
                   KELVIN;
  return std::clamp(tb, FIT_LOW, FIT_HIGH);
}

float carrier_gas_viscosity(float& t) { return 1.846E-5f * std::pow(kelvin(t) / 300.0f, 0.76f); }

float vapour_viscosity(float& t) {
  const float th = kelvin(t) / KELVIN;
  return 3.17344E-6f * th * th * th - 1.05245E-5f * th * th + 2.10309E-5f * th - 5.19009E-6f;
}

float volume_porosity(float d, float pj, float pk, int32_t arrangement) {
  if (arrangement != STAGGERED && arrangement != IN_LINE) return 0.0f;
  // One tube's cross-section over the area PJ * PK it occupies. D = 0.025, PJ = 0.04 and PK = 0.03
  // give 1 - 0.000491 / 0.0012, about 0.59.
  return 1.0f - 3.14159f * d * d / (4.0f * pj * pk);
}

float face_porosity(float d, float pj, float pk, int32_t arrangement, int32_t direction) {
  if (arrangement != STAGGERED && arrangement != IN_LINE) return 0.0f;
  if (direction != 1 && direction != 2) return 0.0f;
  // With D = 0.025, PJ = 0.04 and PK = 0.03, east faces give 0.035 / 0.06, about 0.58, and north
  // faces 0.015 / 0.04 = 0.375.
  const float s = direction == 1 ? 2.0f * pk : pj;
  return (s - d) / s;
}

// Uses 64 / Re up to Re = 2000 and a power law by arrangement above that. The transverse pitches
// in use must exceed d, or a negative base is raised to a fractional power and gives NaN.
float tube_bank_friction(float d, float re, float pj, float pk, int32_t arrangement,
                         int32_t variable, BankPitches& p) {
  // This return comes before the pitches are set, so a laminar call leaves those of an earlier
  // call in place.
  if (re <= 2000.0f) return 64.0f / re;
  // For flow along x the pitches across and along the stream trade places compared with V1.
  if (variable == stdvar::U1) {
    p.staggered_transverse = 2.0f * pk;
    p.inline_longitudinal = pj;
    p.inline_transverse = pk;
  } else if (variable == stdvar::V1) {
    p.staggered_transverse = pj;
    p.inline_longitudinal = pk;
    p.inline_transverse = pj;
  }
  if (arrangement == STAGGERED)
    return (0.25f + 0.118f / std::pow(p.staggered_transverse / d - 1.0f, 1.08f)) *
           std::pow(re, -0.16f);
  if (arrangement == IN_LINE) {
    const float sl = p.inline_longitudinal, st = p.inline_transverse;
    return (0.044f + 0.08f * (sl / d) / std::pow(st / d - 1.0f, 0.43f + 1.13f * d / sl)) *
           std::pow(re, -0.15f);
  }
  // An arrangement of another kind gets a negligible friction that is still not zero, so a caller
  // can divide by it.
  return 1.0E-8f;
}

// Three ranges of Re. Laminar and transitional values meet at 2308, where both are about 0.0277.
// Re must be positive, as the laminar branch divides by it.
float pipe_friction(float dh, float re, float roughness) {
  if (re <= 2308.0f) return 64.0f / re;
  if (re <= 4200.0f) return 1.547E-4f * std::pow(re, 0.67f);
  return 0.0055f * (1.0f + std::pow(20000.0f * roughness / dh + 1.0E6f / re, 0.3333f));
}

float coolant_conductance(float& t, const Tube& tube, float velocity) {
  // The first fit limits t, so all four properties belong to the same temperature.
  const float rho = water_density(t), k = water_conductivity(t), mu = water_viscosity(t),
              cp = water_specific_heat(t);
  const float di = tube.inner();
  const float re = velocity * rho * di / mu;
  const float pr = mu * cp / k;
  // Dividing by the outer diameter refers the inner coefficient to the outer surface, the same
  // basis as the wall term below.
  const float hi = 0.023f * std::pow(re, 0.8f) * std::pow(pr, 0.4f) * k / tube.d;
  return 1.0f / (1.0f / hi + tube.d * std::log(tube.d / di) / (2.0f * tube.wall_conductivity) +
                 tube.fouling);
}

float film_coefficient(float& tf, float& ts, float dt, float d) {
  const float rho = water_density(tf), k = water_conductivity(tf), mu = water_viscosity(tf);
  const float hfg = latent_heat(ts);
  // dt divides and must be positive. Through the fourth root, a sixteenfold dt halves the
  // coefficient.
  return 0.725f * std::pow(rho * rho * GRAVITY * hfg * k * k * k / (d * mu * dt), 0.25f);
}

float film_correction(float& tf, float& ts, float dt) {
  const float cp = water_specific_heat(tf);
  // A small correction: dt = 5, cp = 4180 and a latent heat of 2.4E6 give about 1.0015.
  return std::pow(1.0f + 0.68f * cp * dt / latent_heat(ts), 0.25f);
}

float vapour_shear_factor(float& tf, float h, float u, float nu, float d) {
  const float re = std::max(d * u / nu, 1.0f);
  const float nu_film = h * d / water_conductivity(tf);
  return std::clamp(1.0f + 0.0095f * std::pow(re, 11.8f / std::sqrt(nu_film)), 1.0f, 1.5f);
}

float gas_side_conductance(float& ts, float t_cond, float p, float p_g, float u, float nu,
                           float rho, const GasSide& g) {
  const float hfg = latent_heat(ts);
  const float t = ts + KELVIN;
  const float dv = g.diffusivity_coefficient * std::pow(t, 1.81f) / p;
  const float re = std::max(g.d * u / nu, 1.0f);
  // Without gas the ratio would be 0 and its power below would divide by zero; GTINY bounds the
  // conductance.
  const float y = std::max(p_g / p, GTINY);
  const bool laminar = re < 350.0f;
  const float c = laminar ? 0.52f : 0.82f, n = laminar ? 0.7f : 0.6f;
  // The absolute value keeps the cube root positive when the condensate is warmer than ts, and
  // GTINY separates equal temperatures.
  return c * dv * std::sqrt(re) * std::cbrt(p / std::abs(ts - t_cond + GTINY)) *
         std::pow(hfg * rho / t, 2.0f / 3.0f) * hfg /
         (std::pow(y, n) * g.d * g.vapour_gas_constant * t);
}

float mixture_density(float p, float ts, float c1, float vapour_gas_constant,
                      float carrier_gas_constant) {
  const float t = ts + KELVIN;
  const float tau = 1500.0f / t;
  const float b = 0.0015f / (1.0f + 0.0001f * t) -
                  0.000942f * std::exp(tau) * std::pow(1.0f - std::exp(-tau), 2.5f) *
                      std::sqrt(1.0f / tau) -
                  0.0004882f * tau;
  const float q = 2.0f * p / (vapour_gas_constant * t);
  // The positive root of p = R T rho (1 + b rho), written so that b = 0 needs no special case and
  // gives p / (R T).
  const float rho_v = q / (1.0f + std::sqrt(1.0f + 2.0f * b * q));
  const float rho_a = p / (carrier_gas_constant * t);
  // Specific volumes are weighted by mass fraction: densities of 0.02 and 0.06 in equal shares
  // give 1 / (25 + 8.33) = 0.03.
  return 1.0f / ((1.0f - c1) / rho_v + c1 / rho_a);
}

float mixture_viscosity(float c1, float mu_g, float mu_v, float mv, float mg) {
  if (!(c1 > 0.05f)) return mu_v;
  const float r = mg / mv;
  // The gas's mole fraction. With c1 = 0.5 and molar masses of 29 and 18, r is 1.611 and xa about
  // 0.383.
  const float xa = 1.0f / (r / c1 - (r - 1.0f));
  const float xv = 1.0f - xa;
  const float s = 1.0f + std::sqrt(mu_g / mu_v) * std::pow(mv / mg, 0.25f);
  const float phi = s * s / std::sqrt(8.0f * (1.0f + r));
  const float phi2 = phi * r * (mu_v / mu_g);
  return xa * mu_g / (xa + phi * xv) + xv * mu_v / (xv + phi2 * xa);
}

// At x = 1 the first term is 1 and the second vanishes, so gas alone has a multiplier of 1. The
// mass flux must be positive because the Froude and Weber numbers divide, and mu_g must not exceed
// mu_l.
float two_phase_multiplier(const TwoPhaseState& s) {
  const float x = s.x;
  // The density of both phases moving as one: their specific volumes are weighted by quality.
  const float rho_h = 1.0f / ((1.0f - x) / s.rho_l + x / s.rho_g);
  const float g2 = s.g * s.g;
  const float fr = g2 / (rho_h * rho_h * GRAVITY * s.d);
  const float we = s.d * g2 / (rho_h * s.sigma);
  const float re_l = std::max(s.d * s.g / s.mu_l, TINY);
  const float f_l = re_l > 2000.0f ? 0.079f / std::pow(re_l, 0.25f) : 16.0f / re_l;
  const float e = x * x + (1.0f - x) * (1.0f - x) * s.rho_g * f_l / (s.f_g * s.rho_l);
  const float fv = 0.224f * std::pow(x, 0.78f) * (1.0f - x);
  const float ratio = s.mu_g / s.mu_l;
  const float h = std::pow(s.rho_l / s.rho_g, 0.91f) * std::pow(ratio, 0.19f) *
                  std::pow(1.0f - ratio, 0.7f);
  return e + 3.24f * fv * h / (std::pow(fr, 0.45f) * std::pow(we, 0.035f));
}

}  // namespace braxo::condenser
