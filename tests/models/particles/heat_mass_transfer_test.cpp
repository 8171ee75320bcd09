// Heat and mass transfer of the particle against closed forms in boxes of air: a drop of 100 um
// taking the gas temperature, the d-squared law of evaporation, the phase-change model, and the
// properties that a formula divides by.
#include "models/particles/heat_mass_transfer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "models/particles/tracker_case.hpp"
#include "models/particles/tracking_loop.hpp"

namespace braxo {
namespace {

using HeatMass = testing_support::TrackerCase;

// Stubborn drops (no drag) that exchange heat: 100 um, cp 4180, in air at 400 K of conductivity
// 0.026 and Prandtl number 0.7; the box 10 m long so that a gas stream sees the drop in an
// interior column.
void heated(HeatMass& c, int32_t gptype, float seconds) {
  c.settings(gptype);
  c.grid(10, 3, 2, 10.0f, 1.0f, 1.0f);
  c.variables({HeatMass::var(3, "U1"), HeatMass::var(25, "TEM1")});
  HeatMass::fill_field(25, 400.0f);
  PRNDTL[25] = 0.7f;
  HeatMass::heat_transfer_in_air();
  RG[83] = seconds;
}

// Stubborn water drops in air at 1 atm with a vapour fraction: the d-squared law.
void evaporating(HeatMass& c, float vapour) {
  c.settings(22);
  c.variables({HeatMass::var(1, "P1"), HeatMass::var(26, "VAPO")});
  HeatMass::fill_field(26, vapour);
  HeatMass::water_in_air();
}

// T - T_g = -100 exp(-t/tau_T), tau_T = rho_p d^2 cp / (6 k Nu): 0.13397 s at Nu 2 (a drop moving
// slowly, Nu set to 2) and 0.036568 s in a stream of 15 m/s, Re 100, with the built-in Nu of
// Pr 0.7, 7.3275.
TEST_F(HeatMass, TemperatureRelaxesToTheGasTemperature) {
  struct Case {
    const char* what;
    float nusselt_setting;  // 0: the built-in correlation
    float drop_u, gas_u;
    double tau;
  };
  const Case cases[] = {{"Nu 2", 2.0f, 0.01f, 0.0f, 0.13397},
                        {"Re 100, Pr 0.7", 0.0f, 0.0f, 15.0f, 0.036568}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    heated(*this, 21, 1.0f);
    RG[80] = 0.01f;  // points along the curve (each step is exact)
    RG[95] = c.nusselt_setting > 0.0f ? c.nusselt_setting : TLPX1;
    fill_field(3, c.gas_u);
    start_run();
    add_records(1, 1.5f, 0.5f, 0.25f, c.drop_u);
    log_steps();
    pass(false);
    ASSERT_GT(steps().size(), 3u);
    for (const auto& s : steps()) {
      const double exact = 400.0 - 100.0 * std::exp(-s.time / c.tau);
      EXPECT_NEAR(s.temperature, exact, 1.0e-4 * 100.0) << s.time;
    }
  }
}

// d(D^2)/dt = -K with K = 8 k ln(1 + B) / (cp_v rho_p): B 0.019449 and K 2.0276E-9 m2/s in dry
// air, so a drop of 100 um is gone after 4.932 s; with a vapour fraction of 0.005 in the gas,
// after 6.596 s.
TEST_F(HeatMass, DropsShrinkByTheDSquaredLaw) {
  struct Case {
    float vapour;
    double b;
    double gone;
  };
  const Case cases[] = {{0.0f, 0.019449, 4.932}, {0.005f, 0.014508, 6.596}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vapour);
    SetUp();
    evaporating(*this, c.vapour);
    start_run();
    add_records(1, 0.4f, 0.5f, 0.25f, 0.01f);
    log_steps();
    pass(false);
    EXPECT_EQ(TRKCOM.IFATE, 3);
    EXPECT_TRUE(messages_have("Particle     1 totally vaporised"));
    const double k = 8.0 * 0.025 * std::log(1.0 + c.b) / (1900.0 * 1000.0);
    EXPECT_NEAR(TRKCOM.GBM, c.b, 1.0e-4 * c.b);
    EXPECT_NEAR(steps().back().time, c.gone, 1.0e-3 * c.gone);
    EXPECT_NEAR(1.0e-8 / k, c.gone, 1.0e-3 * c.gone);
    for (const auto& s : steps()) {
      const double d2 = std::max(1.0e-8 - k * s.time, 0.0);
      EXPECT_NEAR(static_cast<double>(s.diameter) * s.diameter, d2, 1.0e-3 * 1.0e-8) << s.time;
    }
    EXPECT_EQ(TRKCOM.PMASSN, 0.0f);
  }
}

// The smallest diameter ends the drop there: with DIAMIN 50 um and steps of 1 ms, at
// (D0^2 - DIAMIN^2) / K = 3.699 s.
TEST_F(HeatMass, ADropEndsAtTheSmallestDiameter) {
  evaporating(*this, 0.0f);
  RG[73] = 5.0e-5f;
  RG[80] = 1.0e-3f;
  start_run();
  add_records(1, 0.4f, 0.5f, 0.25f, 0.01f);
  log_steps();
  pass(false);
  EXPECT_EQ(TRKCOM.IFATE, 3);
  EXPECT_NEAR(steps().back().time, 3.699, 1.5e-3);
  EXPECT_EQ(TRKCOM.DIPARN, 0.0f);
  EXPECT_EQ(TRKCOM.PMASSN, 0.0f);
}

// Without gas pressure the vapour at the surface is saturated: the drop keeps its size.
TEST_F(HeatMass, ASaturatedDropKeepsItsSize) {
  evaporating(*this, 0.0f);
  PRESS0 = 0.0f;
  RG[83] = 3.0f;
  start_run();
  add_records(1, 0.4f, 0.5f, 0.25f, 0.01f);
  log_steps();
  pass(false);
  EXPECT_EQ(TRKCOM.IFATE, 5);
  for (const auto& s : steps()) EXPECT_EQ(s.diameter, 1.0e-4f);
}

// Phase change (GPTYPE 50): a drop at 275 K in air at 263.15 K with the melting point 273.15 K as
// both phase-change temperatures cools to it, stops exactly there, and then its solid fraction
// grows linearly with the heat removed: d(solid)/dt = 6 k Nu (T_m - T_g) / (rho d^2 L) =
// 0.934 1/s with L 3.34E5 J/kg.
TEST_F(HeatMass, ADropFreezesAtItsMeltingPoint) {
  heated(*this, 50, 3.0f);
  fill_field(25, 263.15f);
  RG[91] = 273.15f;  // upper phase-change temperature
  RG[92] = 273.15f;  // lower
  RG[93] = 1.0f;     // exponent of the mushy range
  RG[94] = 3.34e5f;  // latent heat of the phase change
  RG[72] = 2100.0f;  // specific heat of the solid
  start_run();
  add_records(1, 1.5f, 0.5f, 0.25f);
  record_word(1, 11) = 275.0f;
  record_word(1, 12) = 1000.0f;  // solid density as the liquid's: the size stays
  record_word(1, 13) = 0.0f;
  steps().clear();
  struct Solid {
    static void hook(int32_t ipoint, int32_t isub) {
      HeatMass::log_steps_hook(ipoint, isub);
      if (ipoint == 5) fractions().push_back(TRKCOM.SOLFRN);
    }
    static std::vector<float>& fractions() {
      static std::vector<float> f;
      return f;
    }
  };
  Solid::fractions().clear();
  trkius_entry = Solid::hook;
  pass(false);
  ASSERT_EQ(steps().size(), Solid::fractions().size());
  const double slope = 6.0 * 0.026 * 2.0 * 10.0 / (1000.0 * 1.0e-8 * 3.34e5);
  bool frozen = false;
  double start = 0.0;
  float base = 0.0f;
  for (std::size_t i = 0; i < steps().size(); ++i) {
    const auto& s = steps()[i];
    EXPECT_GE(s.temperature, 273.15f);
    if (!frozen && s.temperature == 273.15f) {
      frozen = true;
      start = s.time;
      base = Solid::fractions()[i];
      continue;
    }
    if (frozen && Solid::fractions()[i] < 0.99f) {
      EXPECT_EQ(s.temperature, 273.15f) << s.time;
      EXPECT_NEAR(Solid::fractions()[i] - base, slope * (s.time - start), 1.0e-3) << s.time;
    }
  }
  EXPECT_TRUE(frozen);
  EXPECT_GT(Solid::fractions().back(), 0.5f);
}

// A drop injected at the upper temperature of a melting range has no latent heat of the mushy
// range (which was 0/0): it cools as the gas makes it.
TEST_F(HeatMass, ADropAtTheTopOfItsMeltingRangeCools) {
  heated(*this, 50, 1.0f);
  fill_field(25, 263.15f);
  RG[91] = 273.15f;
  RG[92] = 263.15f;
  RG[93] = 1.0f;
  RG[94] = 3.34e5f;
  RG[72] = 2100.0f;
  start_run();
  add_records(1, 1.5f, 0.5f, 0.25f);
  record_word(1, 11) = 273.15f;
  record_word(1, 12) = 1000.0f;
  record_word(1, 13) = 0.0f;
  log_steps();
  pass(false);
  ASSERT_FALSE(steps().empty());
  for (const auto& s : steps()) {
    EXPECT_TRUE(std::isfinite(s.temperature)) << s.time;
    EXPECT_LT(s.temperature, 273.15f) << s.time;
  }
}

// A property that a formula divides by and is not positive stops the program with the property
// named.
TEST_F(HeatMass, PropertiesThatDivideMustBePositive) {
  struct Case {
    const char* what;
    std::function<void(HeatMass&)> set;
    const char* name;
  };
  const Case cases[] = {
      {"specific heat",
       [](HeatMass& c) {
         heated(c, 21, 1.0f);
         RG[82] = 0.0f;
       },
       " Variable: Particle specific heat (GPROPS 8)"},
      {"gas conductivity",
       [](HeatMass& c) {
         heated(c, 21, 1.0f);
         RG[96] = 0.0f;
       },
       " Variable: Gas conductivity (GPROPS 3, 4)"},
      {"vapour conductivity",
       [](HeatMass& c) {
         evaporating(c, 0.0f);
         RG[90] = -0.025f;
       },
       " Variable: Vapour conductivity (GPROPS 4)"},
      {"latent heat of evaporation",
       [](HeatMass& c) {
         evaporating(c, 0.0f);
         IG[20] = 60;  // drag corrected for the vapour's blowing
         RG[74] = 0.0f;
       },
       " Variable: Latent heat of evaporation (GPROPS 9)"},
      {"vapour specific heat",
       [](HeatMass& c) {
         evaporating(c, 0.0f);
         RG[88] = -1.0f;
       },
       " Variable: Vapour specific heat (GPROPS 15)"},
      {"saturation pressure",
       [](HeatMass& c) {
         evaporating(c, 0.0f);
         RG[71] = 0.0f;
       },
       " Variable: Saturation pressure (GPROPS 14)"},
      {"a diameter of 0 in a start",
       [](HeatMass& c) {
         heated(c, 21, 1.0f);
         c.start_run();
         c.add_records(1, 1.5f, 0.5f, 0.25f, 0.01f);
         c.record_word(1, 8) = 0.0f;
       },
       " Variable: Diameter (DIA) of start     1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    c.set(*this);
    if (TRKCOM.NTRACK == 0) {
      start_run();
      add_records(1, 0.4f, 0.5f, 0.25f, 0.01f);
    }
    EXPECT_THROW(pass(false), ProgramStop);
    EXPECT_TRUE(messages_have(c.name)) << c.name;
  }
}

}  // namespace
}  // namespace braxo
