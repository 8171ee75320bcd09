// Physics checks of the solver with published fits: adiabatic flames at constant pressure and
// enthalpy, Chapman-Jouguet detonations against published velocities and the test's own Rayleigh
// line and Hugoniot, and equilibrium sound speeds of single gases.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "chemlib/equilibrium/detonation.hpp"
#include "chemlib/equilibrium/equilibrium_fixtures.hpp"

namespace braxo::equilibrium_testing {
namespace {

class FlamesAndDetonations : public ::testing::Test {
 protected:
  void SetUp() override { equilibrium::reset_saved_values(); }
};

constexpr double ONE_ATM = 101325.0;

struct Expected {
  std::string species;
  double x, relative;
};

// A mixture burned at constant pressure from 298.15 K (type 5, starting at 2000 K).
void expect_adiabatic_flame(EquilibriumCase& q, const std::vector<double>& mols, double T_ad,
                            double T_tolerance, const std::vector<Expected>& fractions) {
  q.load(mols, 298.15, ONE_ATM, 0, QUIET_UNIT);
  const double initial_h = q.state().H;
  q.state().T = 2000.0;
  ASSERT_EQ(q.solve(5), 0);
  StateLayer s = q.state();
  EXPECT_NEAR(s.T, T_ad, T_tolerance);
  EXPECT_EQ(s.P, ONE_ATM);
  EXPECT_NEAR(s.H, initial_h, 10.0);
  for (const Expected& e : fractions)
    EXPECT_NEAR(q.x(e.species), e.x, e.relative * e.x) << e.species;
}

TEST_F(FlamesAndDetonations, StoichiometricMethaneAirFlame) {
  EquilibriumCase q({"C", "H", "O", "N"},
                    {"CH4", "O2", "N2", "H2O", "CO2", "CO", "H2", "OH", "H", "O", "NO"});
  expect_adiabatic_flame(q, {1.0, 2.0, 7.52, 0, 0, 0, 0, 0, 0, 0, 0}, 2226.0, 10.0,
                         {{"N2", 0.709, 0.02}, {"H2O", 0.183, 0.02}, {"CO2", 0.085, 0.02},
                          {"CO", 0.0089, 0.2}, {"H2", 0.0036, 0.2}, {"O2", 0.0045, 0.2},
                          {"OH", 0.0029, 0.2}, {"NO", 0.0020, 0.2}});
}

TEST_F(FlamesAndDetonations, StoichiometricHydrogenAirFlame) {
  EquilibriumCase q({"H", "O", "N"}, {"H2", "O2", "N2", "H2O", "OH", "H", "O", "NO"});
  // The published table: 2390 K, water 0.320, nitrogen 0.645.
  expect_adiabatic_flame(q, {2.0, 1.0, 3.76, 0, 0, 0, 0, 0}, 2390.0, 20.0,
                         {{"H2O", 0.320, 0.02}, {"N2", 0.645, 0.02}});
}

// The burned state of a detonation meets the Rayleigh line and the Hugoniot of the unburned
// state that the test computed itself, with D = CSOUND V1/V2.
void expect_chapman_jouguet(EquilibriumCase& q, const std::vector<double>& mols, double velocity) {
  q.load(mols, 298.0, ONE_ATM, 0, QUIET_UNIT, 3000.0);
  const MixtureState unburned = q.mixture_state(q.initial_fractions(), 298.0, ONE_ATM);
  ASSERT_EQ(q.solve(10), 0);
  StateLayer s = q.state();
  RunLayer r = q.run();
  EXPECT_NEAR(r.DETVEL, velocity, 0.015 * velocity);
  EXPECT_EQ(r.P1, ONE_ATM);
  EXPECT_EQ(r.V1, unburned.V);
  EXPECT_EQ(r.H1, unburned.H);
  const double D = r.CSOUND * unburned.V / s.V;
  EXPECT_NEAR(r.DETVEL, D, 1.0E-12 * D);
  const double rayleigh = (s.P - unburned.P) / (unburned.V - s.V);
  const double flux = D / unburned.V;
  EXPECT_NEAR(rayleigh, flux * flux, 1.0E-3 * flux * flux);
  const double hugoniot = 0.5 * (s.P - unburned.P) * (unburned.V + s.V);
  EXPECT_NEAR(s.H - unburned.H, hugoniot, 1.0E-3 * std::fabs(hugoniot));
}

TEST_F(FlamesAndDetonations, HydrogenOxygenDetonation) {
  EquilibriumCase q({"H", "O"}, {"H2", "O2", "H2O", "OH", "H", "O"});
  expect_chapman_jouguet(q, {2.0, 1.0, 0, 0, 0, 0}, 2836.0);
}

TEST_F(FlamesAndDetonations, HydrogenAirDetonation) {
  EquilibriumCase q({"H", "O", "N"}, {"H2", "O2", "H2O", "OH", "H", "O", "N2", "NO"});
  expect_chapman_jouguet(q, {2.0, 1.0, 0, 0, 0, 0, 3.76, 0}, 1968.0);
}

// A single gas at 300 K and 1 atm: the equilibrium sound speed is the frozen one.
TEST_F(FlamesAndDetonations, SoundSpeedOfSingleGases) {
  struct Case {
    GasSpecies gas;
    double speed;
  };
  GasSpecies ideal_nitrogen = species("N2");
  ideal_nitrogen.fit = constant_heat_capacity(3.5, 23.0);
  for (const Case& k : {Case{species("AR"), 322.6}, Case{ideal_nitrogen, 353.1}}) {
    const std::string element = k.gas.atoms.begin()->first;
    EquilibriumCase q({element}, EquilibriumCase::Gases{{k.gas}});
    q.load({1.0}, 300.0, ONE_ATM, 0, QUIET_UNIT);
    ASSERT_EQ(q.solve(1), 0);
    const double T = q.state().T, P = q.state().P;
    SJSOND(q.NE, q.KK, q.NIW, q.NRW, q.NRPK, q.KNAMA, q.KNAMS, q.IWORK.data(), q.RWORK.data(),
           q.package_area());
    EXPECT_EQ(q.core().KERR, 0);
    EXPECT_NEAR(q.run().CSOUND, k.speed, 1.0E-3 * k.speed) << k.gas.name;
    EXPECT_EQ(q.state().T, T);
    EXPECT_EQ(q.state().P, P);
  }
}

}  // namespace
}  // namespace braxo::equilibrium_testing
