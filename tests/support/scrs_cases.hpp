// The simple chemically reacting system's case as the case kit composes it: the plane mixing
// layer of examples/scrs_mixing_layer (whose README states the physics and every setting made
// here) and its chemistry data block.
//
// Methane at 300 K enters over the upper half of the west side, air at 300 K over the lower half,
// both at the fixed uniform speed U; density and diffusivity are constant. F (mixture fraction)
// is solved, convected and diffused; the fast-chemistry state of each cell (CH4 + 2 O2 -> CO2 +
// 2 H2O, N2 inert, one constant specific heat) gives its species and temperature.
#pragma once

#include <string>
#include <vector>

#include "support/brxdat_writer.hpp"

namespace braxo::testing_support {

struct MixingLayer {
  int nx = 40, ny = 80;
  double length = 1.0, height = 1.0;  // m
  double speed = 1.0;                 // m/s
  double diffusivity = 1.0e-3;        // m2/s
  double cp = 1200.0;                 // J/(kg K)
};

// Variable numbers of the case.
inline constexpr int kMixF = 16, kMixT = 17, kMixFirstSpecies = 20;

// The Q1 file: the chemistry data block (SI units) with H298 (J/kg) of CH4 -4.675E6, O2 0,
// CO2 -8.943E6, H2O -1.3433E7, N2 0 and the given constant cp.
std::string mixing_layer_q1(double cp = 1200.0);

// The items of the named-data set "SCRS" of the flame: species 1..5 CH4, O2, CO2, H2O, N2, pure
// methane at 300 K, air at 300 K, the primary reaction, fast chemistry.
struct NamedSetting {
  const char* item;
  char type;
  const char* value;
};
std::vector<NamedSetting> mixing_layer_settings();
BrxdatFile scrs_mixing_layer(const MixingLayer& c = {});

}  // namespace braxo::testing_support
