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

// The test's own solution of the H-O system: x_j = exp(-g_j + a_Hj lH + a_Oj lO) with the mol
// fractions summing to one and the atoms in the ratio of the populations, by Newton's method.
std::vector<double> hydrogen_oxygen_solution(EquilibriumCase& q, double T, double P) {
  Core c = q.core();
  const int32_t h = 1, o = 2;
  const double ratio = c.POPATM(h) / c.POPATM(o);
  double lh = -10.0, lo = -10.0;
  std::vector<double> x(static_cast<size_t>(q.KK));
  for (int iteration = 0; iteration < 200; ++iteration) {
    double f1 = -1.0, f2 = 0.0, a11 = 0, a12 = 0, a21 = 0, a22 = 0;
    for (int32_t j = 1; j <= q.KK; ++j) {
      const double ah = c.NATOM(h, j), ao = c.NATOM(o, j);
      const double xj = std::exp(-g_over_rt(q.gas(j).fit, T, P) + ah * lh + ao * lo);
      x[static_cast<size_t>(j - 1)] = xj;
      const double w = ah - ratio * ao;
      f1 += xj;
      f2 += w * xj;
      a11 += ah * xj;
      a12 += ao * xj;
      a21 += w * ah * xj;
      a22 += w * ao * xj;
    }
    const double det = a11 * a22 - a12 * a21;
    const double dh = (-f1 * a22 + f2 * a12) / det, dlo = (-a11 * f2 + a21 * f1) / det;
    lh += std::fmax(-2.0, std::fmin(2.0, dh));
    lo += std::fmax(-2.0, std::fmin(2.0, dlo));
    if (std::fabs(dh) + std::fabs(dlo) < 1.0E-14) break;
  }
  return x;
}

TEST_F(FixedState, WaterDissociationMeetsMassAction) {
  EquilibriumCase q({"H", "O"}, {"H2O", "H2", "O2", "OH", "H", "O"});
  const double T = 3000.0, P = 101325.0;
  q.load({1.0, 0.0, 0.0, 0.0, 0.0, 0.0}, T, P, 0, QUIET_UNIT);
  ASSERT_EQ(q.solve(1), 0);
  const std::vector<double> x = hydrogen_oxygen_solution(q, T, P);
  for (int32_t j = 1; j <= q.KK; ++j)
    EXPECT_NEAR(q.core().XMOL(j), x[static_cast<size_t>(j - 1)], 1.0E-6 * x[static_cast<size_t>(j - 1)])
        << q.KNAMS[static_cast<size_t>(j - 1)];
  expect_atoms_balanced(q, 1.0E-10);
}

}  // namespace
}  // namespace braxo::equilibrium_testing
