// The thermodynamic functions of a species from its two-range 7-coefficient polynomial fits, and
// the equilibrium constant of a reaction built on them.
//
// A species' fits are two sets a1..a7 (entries 1..7 of a FitSet): `a` used at and below the
// common temperature tmid, `b` above it. A temperature outside tlow..thigh writes a warning to
// the run-time window and the value is extrapolated with the set chosen as usual. Single
// precision, R = 8.31441 J/(mol K).
#pragma once

#include <cstdint>

#include "models/cvd/module_data.hpp"

namespace braxo::cvd {

float CPFIT(const FitSet& a, const FitSet& b, float tlow, float tmid, float thigh, float t);  // J/(mol K)
float H0(const FitSet& a, const FitSet& b, float tlow, float tmid, float thigh, float t);     // J/mol
float S0(const FitSet& a, const FitSet& b, float tlow, float tmid, float thigh, float t);     // J/(mol K)
float G0FIT(const FitSet& a, const FitSet& b, float tlow, float tmid, float thigh, float t);  // H0 - T*S0

// Equilibrium constant exp(-sum nu_i G_i/(R T)) of a reaction with the integer coefficients
// nu[1..n] over species 1..n of the fit tables (each 1-based, indexed by species): 1.0E37 when
// the exponent's argument is at or beyond 85 on the large side, 0.0 on the small side.
float EQK(const int32_t* nu, int32_t n, const FitSet* coefa, const FitSet* coefb,
          const float* tlow, const float* tmid, const float* thigh, float t);
// The same from each species' G/(R T) at the temperature, g_over_rt[1..n] (the entries of the
// species with nu 0 are not read): for many reactions at one temperature, each species' Gibbs
// energy taken once.
float EQK_FROM_GIBBS(const int32_t* nu, int32_t n, const float* g_over_rt);

}  // namespace braxo::cvd
