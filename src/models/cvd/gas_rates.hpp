// Rate constants of the gas-phase reactions of the deposition module, and the look-up of a
// species by name for the built-in surface rate laws.
//
// The reaction's type code t gives its class c = |t|/100 and its form k = sign(t)*mod(|t|, 100):
// k = 0 the modified Arrhenius form A T^b exp(-E/(R T)) P^d; k >= 1 a fall-off form with the
// low-pressure limit in the auxiliary values a1..a3 (Lindemann; Troe with a4..a6 for k = 3 and
// a4..a7 for k = 4); class 5 reactions are plasma reactions, taken at the plasma temperature Te
// and scaled by the plasma density factor fe. Single precision, R = 8.31441 J/(mol K).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "models/cvd/module_data.hpp"

namespace braxo::cvd {

// Forward rate constant of gas reaction j of `gas`; c[1..n] are the molar concentrations of the
// gas species, whose plain sum is the third-body concentration. A negative form has no rate:
// 0.0. A fall-off reaction without third bodies, or with a zero high-pressure limit, takes its
// limit 0.0.
float GASKF(int32_t j, float t, float p, float te, float fe, int32_t n, const float* c,
            const ReactionTables& gas);

// Reverse rate constant from the equilibrium constant of the reaction's coefficients over the
// fits of species 1..n: kf/(K + 1.0E-37) (R T/101325)^DNU; 0.0 for the irreversible classes 1
// and 5.
float GASKR(int32_t j, float t, float p, float te, float fe, int32_t n, const float* c,
            const ReactionTables& gas, const FitSet* coefa, const FitSet* coefb,
            const float* tlow, const float* tmid, const float* thigh);

// Whether gas reaction j has a reverse rate (not of the irreversible classes 1 and 5).
bool reversible_reaction(int32_t j, const ReactionTables& gas);

// The reverse rate constant of gas reaction j from its forward constant kf and its equilibrium
// constant k at temperature t, as GASKR forms it: kf/(k + 1.0E-37) (R T/101325)^DNU.
float reverse_rate(int32_t j, float kf, float k, float t, const ReactionTables& gas);

// Position of the species called `name` among spname[1..n], each name taken up to its first
// blank; 0 when none or n <= 0.
int32_t SPCIDX(std::string_view name, int32_t n, std::span<const SpeciesName> spname);

}  // namespace braxo::cvd
