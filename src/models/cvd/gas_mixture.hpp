// Properties of the gas mixture of the deposition module from its species' molecular weights,
// Lennard-Jones constants and thermodynamic fits: density, viscosity, conductivity and specific
// heat of the carrier alone (IOPT 1 at the fixed temperature Tref, IOPT 2 at T) or of the mixture
// at T (IOPT 3), and the mole fractions from the mass fractions.
//
// Units: T and Tref in K, P in Pa; results in SI (kg/m3, Pa s, W/(m K), J/(kg K)). Composition
// arrays are 1-based over the gas species 1..n. Single precision; nothing is allocated.
#pragma once

#include <cstdint>

#include "models/cvd/module_data.hpp"

namespace braxo::cvd {

// The gas species that a mixture property is formed over.
struct GasData {
  int32_t n = 0;                   // gas species 1..n (at most MAXLST)
  int32_t icar = 1;                // position of the carrier
  const float* w = nullptr;        // molecular weights, kg/mol, 1-based
  const float* sigma = nullptr;    // collision diameters, angstrom, 1-based
  const float* eps = nullptr;      // well depths eps/k, K, 1-based
  const FitSet* coefa = COEFA;     // fits and their bounds, 1-based by species
  const FitSet* coefb = COEFB;
  const float* tlow = TLOW;
  const float* tmid = TMID;
  const float* thigh = THIGH;
};

// The module's gas species: NGAS, ICAR, the stores MOLW, STGB, EPSK in F and the fit tables.
GasData module_gas();

// Density: IOPT 1 P*W(icar)/(R Tref), 2 P*W(icar)/(R T), 3 P*Wmix/(R T), Wmix = sum X_i W_i.
float RHOMIX(float p, float t, float tref, int32_t iopt, const GasData& gas, const float* x);

// Viscosity of one species: 8.4411E-5 sqrt(W T)/(sigma^2 Omega22(T/eps)).
float VISPUR(float w, float sig, float eps, float t);
// Viscosity of the carrier at Tref (IOPT 1) or T (2), or of the mixture by Wilke's rule (3). A
// negative mixture value is returned as it is, after the mixture's state is printed to unit 14.
float VISMIX(float t, float tref, int32_t iopt, const GasData& gas, const float* x);

// Conductivity of one species: (mu R/W)(1.32 (Cp/R - 2.5) + 3.75).
float CONPUR(float w, float sig, float eps, const FitSet& a, const FitSet& b, float tlow,
             float tmid, float thigh, float t);
// Conductivity of the carrier at Tref (1) or T (2), or of the mixture by the light-gas rule (3).
float CONMIX(float t, float tref, int32_t iopt, const GasData& gas, const float* x);

// Specific heat as the enthalpy rise from 250 K over the absolute temperature (not dH/dT): of
// the carrier at Tref (1) or T (2), or sum Y_i (H_i(T) - H_i(250))/(W_i T) of the mixture (3),
// with the mass fractions y.
float CPMIX(float t, float tref, int32_t iopt, const GasData& gas, const float* y);

// Completes y[1] = 1 - sum_{i>=2} y[i] (0 when that sum is 1 or more) and returns the mole
// fractions x[i] = (y[i]/w[i]) / sum_j (y[j]/w[j]), i = 1..n.
void MOLFRC(int32_t n, float* y, const float* w, float* x);

// The mixture's state as the viscosity's diagnostic prints it to unit 14: temperatures,
// carrier, counts and option, then the molecular weights, diameters, well depths and the mole
// fractions x, each list on its own record.
void print_mixture_state(float t, float tref, int32_t iopt, const GasData& gas, const float* x);

}  // namespace braxo::cvd
