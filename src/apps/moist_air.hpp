// The moist-air relations of the cooling-tower module: saturation pressure and vapour fraction,
// the enthalpy and density of a mixture of dry air and water vapour, and the ambient state from
// the dry- and wet-bulb temperatures. Temperatures in degrees Celsius (absolute: T + 273),
// pressures in Pa, enthalpies in J/kg relative to 0 degrees.
#pragma once

#include <cmath>

namespace braxo::moist_air {

inline constexpr float DRY_AIR_MOLAR_MASS = 28.97f;
inline constexpr float VAPOUR_MOLAR_MASS = 18.02f;
inline constexpr float GAS_CONSTANT = 8314.0f;
inline constexpr float CP_DRY_AIR = 1004.832f;
inline constexpr float CP_VAPOUR = 1800.3f;
inline constexpr float CP_WATER = 4179.0f;
inline constexpr float LATENT_HEAT_0 = 2501300.0f;  // at 0 degrees
inline constexpr float ABSOLUTE_ZERO = 273.0f;

// p_s(T) = 610 exp((56742388 (1/273 - 1/TK) - 42743.44 ln(TK/273))/8314).
inline float saturation_pressure(float t) {
  const float tk = t + ABSOLUTE_ZERO;
  return 610.0f * std::exp((56742388.0f * (0.003663004f - 1.0f / tk) -
                            42743.44f * std::log(tk / ABSOLUTE_ZERO)) /
                           GAS_CONSTANT);
}

// The vapour mass fraction of saturated air at T and the pressure p.
inline float saturation_fraction(float t, float p) {
  const float ps = saturation_pressure(t);
  return VAPOUR_MOLAR_MASS * ps /
         ((p - ps) * DRY_AIR_MOLAR_MASS + VAPOUR_MOLAR_MASS * ps);
}

// The specific heat of a mixture of vapour fraction c.
inline float mixture_cp(float c) { return (1.0f - c) * CP_DRY_AIR + c * CP_VAPOUR; }

inline float enthalpy(float c, float t) { return c * LATENT_HEAT_0 + mixture_cp(c) * t; }

// The temperature of the mixture of enthalpy h (the inverse of enthalpy).
inline float temperature(float c, float h) { return (h - c * LATENT_HEAT_0) / mixture_cp(c); }

inline float density(float c, float t, float p) {
  const float m = 1.0f / ((1.0f - c) / DRY_AIR_MOLAR_MASS + c / VAPOUR_MOLAR_MASS);
  return p * m / ((t + ABSOLUTE_ZERO) * GAS_CONSTANT);
}

// The ambient air: humidity ratio X from the psychrometric relation of the wet bulb, its
// vapour fraction CAMB, enthalpy HAMB and density DAMB.
struct AmbientState {
  float X = 0.0f, CAMB = 0.0f, HAMB = 0.0f, DAMB = 0.0f;
};
inline AmbientState ambient_state(float pamb, float tamb, float twamb) {
  AmbientState a;
  const float cs = saturation_fraction(twamb, pamb);
  const float xs = cs / (1.0f - cs);
  a.X = xs - (tamb - twamb) * 950.0f / (3148856.0f - 2372.0f * (twamb + ABSOLUTE_ZERO));
  a.CAMB = a.X / (a.X + 1.0f);
  a.HAMB = enthalpy(a.CAMB, tamb);
  a.DAMB = density(a.CAMB, tamb, pamb);
  return a;
}

}  // namespace braxo::moist_air
