// CVDRPT: the chemistry report of the deposition module, the text file "data" written once per
// run at start-up (on unit 4, replacing the file of an earlier run). It lists the data of every
// gas species, of the adsorbed species and the deposited solid, and for every reaction its
// equation; the gas reactions with a table of their rate and equilibrium constants from 300 to
// 1000 K at PRESS0, the surface reactions with their deposition regime; and checks of the mass
// balance of every reaction and of the site balance of the surface reactions, whose failures
// also go to the run-time window.
//
// The report reads the module's species, fit and reaction tables and the stores MOLW, EPSK and
// STGB; `conc` holds the molar concentrations of the gas species (1..NGAS) of the gas chemistry
// as they stand, which the fall-off reactions take their third bodies from.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace braxo::cvd {

inline constexpr int32_t REPORT_UNIT = 4;

void CVDRPT(const float* conc);

// The 50-character equation text of gas reaction j (`gas` true) or surface reaction j, built
// from its coefficients; none, after the line "NO GAS PHASE REACTION NO PRODUCTS" (or "NO
// SURFACE REACTION NO PRODUCTS") to the window and unit 14, when either side is empty.
std::optional<std::string> reaction_equation(bool gas, int32_t j);

}  // namespace braxo::cvd
