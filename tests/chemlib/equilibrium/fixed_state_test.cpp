// Equilibrium at fixed temperature and pressure against the test's own mass-action solutions
// with Kp = exp(-dG/RT) from the same fits.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "chemlib/equilibrium/equilibrium_fixtures.hpp"

namespace braxo::equilibrium_testing {
namespace {

class FixedState : public ::testing::Test {
 protected:
  void SetUp() override { equilibrium::reset_saved_values(); }
};

// Atom balances of the solution: sum over species of atoms times mols against the populations.
void expect_atoms_balanced(EquilibriumCase& q, double tolerance) {
  Core c = q.core();
  for (int32_t i = 1; i <= c.NA; ++i) {
    double atoms = 0.0;
    for (int32_t j = 1; j <= c.NS; ++j) atoms += c.NATOM(i, j) * c.SMOLS(j);
    EXPECT_NEAR(atoms, c.POPATM(i), tolerance * c.POPATM(i)) << q.KNAMA[static_cast<size_t>(i - 1)];
  }
}

TEST_F(FixedState, OxygenDissociationMeetsMassAction) {
  for (double atm : {1.0, 0.01}) {
    EquilibriumCase q({"O"}, {"O2", "O"});
    const double T = 3000.0, P = 101325.0 * atm;
    q.load({1.0, 0.0}, T, P, 0, QUIET_UNIT);
    ASSERT_EQ(q.solve(1), 0) << atm;
    // x_O^2 (P/P0) / x_O2 = Kp, x_O + x_O2 = 1.
    const double kp = std::exp(-(2.0 * g_over_rt(q.gas(2).fit, T, SOLVER_PATM) -
                                 g_over_rt(q.gas(1).fit, T, SOLVER_PATM)));
    const double k = kp * SOLVER_PATM / P;
    const double xo = (-k + std::sqrt(k * k + 4.0 * k)) / 2.0;
    EXPECT_NEAR(q.x("O"), xo, 1.0E-6 * xo) << atm;
    EXPECT_NEAR(q.x("O2"), 1.0 - xo, 1.0E-6 * (1.0 - xo)) << atm;
    expect_atoms_balanced(q, 1.0E-10);
  }
}

}  // namespace
}  // namespace braxo::equilibrium_testing

namespace braxo::equilibrium_testing {
namespace {

TEST_F(FixedState, WaterDissociationMeetsMassAction) {
  EquilibriumCase q({"H", "O"}, {"H2O", "H2", "O2", "OH", "H", "O"});
  const double T = 3000.0, P = 101325.0;
  q.load({1.0, 0.0, 0.0, 0.0, 0.0, 0.0}, T, P, 0, QUIET_UNIT);
  ASSERT_EQ(q.solve(1), 0);
  std::vector<GasSpecies> gases;
  for (int32_t j = 1; j <= q.KK; ++j) gases.push_back(q.gas(j));
  const Core c = q.core();
  const std::vector<double> x = hydrogen_oxygen_solution(gases, c.POPATM(1) / c.POPATM(2), T, P);
  for (int32_t j = 1; j <= q.KK; ++j)
    EXPECT_NEAR(q.core().XMOL(j), x[static_cast<size_t>(j - 1)], 1.0E-6 * x[static_cast<size_t>(j - 1)])
        << q.KNAMS[static_cast<size_t>(j - 1)];
  expect_atoms_balanced(q, 1.0E-10);
}

}  // namespace
}  // namespace braxo::equilibrium_testing
