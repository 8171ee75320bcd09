// The point physics of the condenser module (CONDGR): property fits of water, steam and the
// carrier gas, the saturation temperature, the porosities of a tube bundle, the friction factors
// of tube banks and tubes, the heat-transfer coefficients of the coolant side, the condensate
// film and the vapour-gas boundary layer, the mixture's density and viscosity and the two-phase
// friction multiplier. Temperatures are in degrees Celsius, pressures absolute in Pa, SI units.
//
// Every water fit first limits its temperature argument to 2..100 and writes the limited value
// back into it, and the saturation temperature raises its pressure argument to at least 0.1 and
// writes that back: callers that pass a cell's word see it limited.
#pragma once

#include <cstdint>

namespace braxo::condenser {

inline constexpr float PI = 3.141593f;
inline constexpr float GTINY = 1.0E-6f;
inline constexpr float GRAVITY = 9.81f;
inline constexpr float KELVIN = 273.15f;
// The limits of the water fits and of the saturation temperature.
inline constexpr float FIT_LOW = 2.0f, FIT_HIGH = 100.0f;

// ---- Liquid water ------------------------------------------------------------------------------
float water_conductivity(float& t);     // k_l, W/(m K)
float water_specific_heat(float& t);    // c_p, J/(kg K)
float water_surface_tension(float& t);  // sigma, N/m
float water_density(float& t);          // rho_l, kg/m3
float water_viscosity(float& t);        // mu_l, Pa s
float latent_heat(float& t);            // h_fg, J/kg
// T_b(p), limited to 2..100; p is raised to at least 0.1 first.
float saturation_temperature(float& p);

// ---- Gases, at a saturation temperature t limited to 2..100 (written back) --------------------
float carrier_gas_viscosity(float& t);  // mu_g
float vapour_viscosity(float& t);       // mu_v

// ---- Tube bundles ------------------------------------------------------------------------------
inline constexpr int32_t STAGGERED = 1, IN_LINE = 2;
// 1 - pi D^2/(4 PJ PK) for an arrangement 1 or 2, else 0.
float volume_porosity(float d, float pj, float pk, int32_t arrangement);
// Of the east faces (direction 1, s = 2 PK) or the north faces (direction 2, s = PJ): (s - D)/s
// for an arrangement 1 or 2; 0 for any other arrangement (and any other direction).
float face_porosity(float d, float pj, float pk, int32_t arrangement, int32_t direction);

// The pitches the tube-bank friction takes by flow direction; a flow variable other than U1 or
// V1 keeps those of the call before, so they live with the module.
struct BankPitches {
  float staggered_transverse = 0.0f;
  float inline_longitudinal = 0.0f, inline_transverse = 0.0f;
};
// f(D, Re, PJ, PK, arrangement, variable) of the flow across a tube bank.
float tube_bank_friction(float d, float re, float pj, float pk, int32_t arrangement,
                         int32_t variable, BankPitches& pitches);
// f(d_h, Re, e) of the flow along a tube of hydraulic diameter d_h and roughness e.
float pipe_friction(float dh, float re, float roughness);

// ---- Heat transfer ------------------------------------------------------------------------------
// The module's tube: outer diameter, wall thickness, wall conductivity, fouling resistance.
struct Tube {
  float d = 0.0f, thickness = 0.0f, wall_conductivity = 0.0f, fouling = 0.0f;
  float inner() const { return d - 2.0f * thickness; }
};
// U_c(T): the coolant-side conductance per unit outer tube area, with the coolant at speed
// `velocity` (Dittus-Boelter inside, the wall and the fouling in series).
float coolant_conductance(float& t, const Tube& tube, float velocity);
// h(T_f, T_s, dT): the condensate film's coefficient on a tube of diameter d.
float film_coefficient(float& tf, float& ts, float dt, float d);
// c1: the film's sub-cooling correction.
float film_correction(float& tf, float& ts, float dt);
// c2: the vapour-shear factor, 1..1.5, with h the film coefficient, u the speed and nu the
// kinematic viscosity of the mixture.
float vapour_shear_factor(float& tf, float h, float u, float nu, float d);
// K: the conductance of the vapour diffusing through the carrier gas to the condensate surface
// at t_cond, P the pressure and p_g the gas's partial pressure, rho the mixture's density.
struct GasSide {
  float d = 0.0f, diffusivity_coefficient = 0.0f, vapour_gas_constant = 0.0f;
};
float gas_side_conductance(float& ts, float t_cond, float p, float p_g, float u, float nu,
                           float rho, const GasSide& g);

// ---- The steam-gas mixture ----------------------------------------------------------------------
// The density of vapour (a virial gas) and carrier gas at pressure p, gas mass fraction c1 and
// saturation temperature ts.
float mixture_density(float p, float ts, float c1, float vapour_gas_constant,
                      float carrier_gas_constant);
// The dynamic viscosity of the mixture (Wilke's rule) where c1 > 0.05, that of the vapour
// elsewhere; mv and mg the molar masses.
float mixture_viscosity(float c1, float mu_g, float mu_v, float mv, float mg);

// ---- Two-phase flow across the bundle -----------------------------------------------------------
struct TwoPhaseState {
  float x;                     // quality: vapour-gas share of the flow
  float rho_l, mu_l, sigma;    // condensate at the film temperature
  float rho_g, mu_g;           // the mixture
  float g;                     // mass flux
  float d;                     // tube diameter
  float f_g;                   // tube-bank friction of the gas alone
};
// The two-phase friction multiplier of a bundle cell.
float two_phase_multiplier(const TwoPhaseState& s);

}  // namespace braxo::condenser
