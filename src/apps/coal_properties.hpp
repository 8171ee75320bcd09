// The coal-combustion module's properties and interphase friction (groups 9 and 10), with the
// cell formulas they share.
#pragma once

#include <cstdint>

namespace braxo {

struct CoalWords;
struct CoalVariables;

// The current slab of stored variable n; nullptr for 0 or a variable not stored.
const float* stored_slab(int32_t n);
// The gas species' slabs (nullptr for a species not stored).
struct GasSpecies {
  const float *ychx, *yo2, *yn2, *yco, *yco2, *yh2o;
};
GasSpecies gas_species(const CoalVariables& v);

// Groups 9 and 10 of C5GR.
void coal_properties();
// The particle diameter d, gas density rho1 and kinematic viscosity nu of the slab into the
// work stores RSP1, RSP2 and RSP3 (DIAM or SMDIAM; RHO1 or DEN1; ENUL or VISL).
void coal_slab_choices(const CoalWords& w);
// The choices, the slip speed into SLIP (or RSP4) and REYN = SLIP d/nu into REYN (or RSP5);
// the locations before the two slabs.
struct SlipAndReynolds {
  int32_t slip = 0, reyn = 0;
};
SlipAndReynolds coal_slip_reynolds(const CoalWords& w);

// The temperature of enthalpy h of a phase (1 gas, 2 particles). The system has no such
// conversion: it gives 0.0, and a real one may take its place with these arguments.
float TFUN(float h, int32_t phase);
// The gas enthalpy (J/kg) at temperature t (K) of the inlet streams. The system has no such
// relation: it gives 0.0, and a real one may take its place with this argument.
float coal_enthalpy(float t);
// The molar sum S of the gas (mass fractions over molar masses, kmol/kg).
float molar_sum(float ychx, float yo2, float yn2, float yco, float yco2, float yh2o);
// The gas specific heat a + 2bT of the composition: h = aT + bT^2.
struct HeatCoefficients {
  float a = 0.0f, b = 0.0f;
};
HeatCoefficients heat_coefficients(float yn2, float yco2, float yco, float yh2o, float yo2,
                                   float ychx, float rg57);
// The root T of aT + bT^2 = h; a negative discriminant gives the vertex, b = 0 the linear law.
float temperature_of_enthalpy(float a, float b, float h);
// The particle drag coefficient 24(1 + 0.15 Re^0.687)/Re; 0 at Re = 0.
float drag_coefficient(float re);

}  // namespace braxo
