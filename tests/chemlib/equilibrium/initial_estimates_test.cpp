// The initial distributions: the least-cost program's basis, its independent atoms and
// multipliers, one exchange, and the exclusion of species of absent atoms.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "chemlib/equilibrium/equilibrium_fixtures.hpp"
#include "chemlib/equilibrium/initial_estimates.hpp"
#include "chemlib/equilibrium/initialization.hpp"

namespace braxo::equilibrium_testing {
namespace {

constexpr double ONE_ATM = 101325.0;

class InitialEstimates : public ::testing::Test {
 protected:
  void SetUp() override { equilibrium::reset_saved_values(); }

  static GasSpecies gas(const std::string& name, std::map<std::string, int32_t> atoms) {
    return {name, std::move(atoms), 10.0, constant_heat_capacity(3.5, 20.0)};
  }
  // The problem loaded, then the given g/RT in place of the fits' (statuses all free).
  static void with_costs(EquilibriumCase& q, const std::vector<double>& mols,
                         const std::vector<double>& grt) {
    q.load(mols, 1000.0, ONE_ATM, 0, QUIET_UNIT);
    Core c = q.core();
    for (int32_t j = 1; j <= q.KK; ++j) {
      c.GRT(j) = grt[static_cast<size_t>(j - 1)];
      c.KSTAT(j) = 0;
      c.KPHSP(j) = 1;
    }
  }
  static void simplex(EquilibriumCase& q, int32_t mode) {
    SJISMP(q.NE, q.KK, q.NIW, q.NRW, q.KNAMA, q.KNAMS, q.IWORK.data(), q.RWORK.data(), mode);
  }
};

// With one atom type the cheapest species per atom holds every atom, and the potential is its
// g/RT per atom.
TEST_F(InitialEstimates, OneAtomTypeTakesTheLowestCostPerAtom) {
  EquilibriumCase q({"O"}, EquilibriumCase::Gases{{gas("O", {{"O", 1}}), gas("O2", {{"O", 2}}),
                                                   gas("O3", {{"O", 3}})}});
  with_costs(q, {1.0, 1.0, 1.0}, {-10.0, -30.0, -27.0});
  simplex(q, 0);
  Core c = q.core();
  ASSERT_EQ(c.KERR, 0);
  EXPECT_EQ(c.NB, 1);
  EXPECT_EQ(c.KBASIS(1), 2);
  EXPECT_EQ(c.KSTAT(2), 1);
  EXPECT_DOUBLE_EQ(c.ELPOT(1), -15.0);
  EXPECT_DOUBLE_EQ(c.SMOLS(2), c.POPATM(1) / 2.0);
  EXPECT_EQ(c.SMOLS(1), 0.0);
  EXPECT_EQ(c.SMOLS(3), 0.0);
}

// Two atom types in every species in the same ratio: one of them is not independent and follows
// the independent one in KINDA; the problem still solves.
TEST_F(InitialEstimates, ADependentPairLeavesOneIndependentAtom) {
  EquilibriumCase q({"A", "B"}, EquilibriumCase::Gases{{gas("AB", {{"A", 1}, {"B", 1}}),
                                                        gas("A2B2", {{"A", 2}, {"B", 2}})}});
  with_costs(q, {1.0, 0.0}, {-5.0, -12.0});
  simplex(q, 0);
  Core c = q.core();
  ASSERT_EQ(c.KERR, 0);
  EXPECT_EQ(c.NB, 1);
  EXPECT_EQ(c.KINDA(1), 2);
  EXPECT_EQ(c.KINDA(2), 1);
  EXPECT_EQ(c.KBASIS(1), 2);
  EXPECT_DOUBLE_EQ(c.ELPOT(1), -6.0);
  q.load({1.0, 0.0}, 1000.0, ONE_ATM, 0, QUIET_UNIT);
  ASSERT_EQ(q.solve(1), 0);
  EXPECT_EQ(q.core().NB, 1);
  EXPECT_NEAR(q.core().XMOL(1) + q.core().XMOL(2), 1.0, 1.0E-12);
}

// One exchange brings the named species into the basis from the basis mols; a species that no
// basis variable limits (it holds no atoms) leaves basis, mols and potentials as they were.
TEST_F(InitialEstimates, OneExchangeBringsASpeciesIn) {
  EquilibriumCase q({"O"}, EquilibriumCase::Gases{{gas("O2", {{"O", 2}}), gas("O", {{"O", 1}}),
                                                   gas("X", {})}});
  with_costs(q, {1.0, 0.0, 0.0}, {-30.0, -10.0, -1.0});
  simplex(q, 0);
  Core c = q.core();
  ASSERT_EQ(c.KERR, 0);
  SJBINV(q.NIW, q.NRW, q.IWORK.data(), q.RWORK.data(), 0);
  ASSERT_EQ(c.KERR, 0);
  const double potential = c.ELPOT(1);
  simplex(q, 10 + 3);
  EXPECT_EQ(c.KERR, 0);
  EXPECT_EQ(c.KBASIS(1), 1);
  EXPECT_EQ(c.SMOLS(1), c.BMOLS(1));
  EXPECT_EQ(c.ELPOT(1), potential);
  simplex(q, 10 + 2);
  EXPECT_EQ(c.KERR, 0);
  EXPECT_EQ(c.KBASIS(1), 2);
  EXPECT_EQ(c.KSTAT(2), 1);
  EXPECT_EQ(c.KSTAT(1), 0);
  EXPECT_DOUBLE_EQ(c.SMOLS(2), c.POPATM(1));
  EXPECT_EQ(c.SMOLS(1), 0.0);
}

// After a phase change the costs take the phase mols into account: of two species of equal g/RT
// the one in the phase of 10 mols costs less than the one in the phase of 1 mol.
TEST_F(InitialEstimates, PhaseMolsLowerTheCostOfTheirSpecies) {
  SolverArrays arrays(1, 2, 2);
  Core c = arrays.core();
  c.NA = 1;
  c.NP = 2;
  c.NS = 2;
  c.NSPPH(1) = c.NSPPH(2) = 1;
  c.KPHSP(1) = 1;
  c.KPHSP(2) = 2;
  c.NATOM(1, 1) = c.NATOM(1, 2) = 1;
  c.POPATM(1) = 1.0;
  c.GRT(1) = c.GRT(2) = -3.0;
  c.PMOLS(1) = 1.0;
  c.PMOLS(2) = 10.0;
  const std::vector<std::string> names = {"A", "B"};
  SJISMP(1, 2, arrays.need.integers, arrays.need.reals, names, names, arrays.iwork.data(),
         arrays.rwork.data(), 1);
  ASSERT_EQ(c.KERR, 0);
  EXPECT_DOUBLE_EQ(c.CLIN(1), -3.0);
  EXPECT_DOUBLE_EQ(c.CLIN(2), -3.0 - std::log(10.0));
  EXPECT_EQ(c.KBASIS(1), 2);
}

// Species of an atom type without population are excluded and stay without mols.
TEST_F(InitialEstimates, SpeciesOfAbsentAtomsAreExcluded) {
  EquilibriumCase q({"H", "O", "N"}, {"H2O", "H2", "O2", "OH", "H", "O", "N2", "NO"});
  q.load({1.0, 0, 0, 0, 0, 0, 0, 0}, 3000.0, ONE_ATM, 0, QUIET_UNIT);
  ASSERT_EQ(q.solve(1), 0);
  Core c = q.core();
  for (const char* name : {"N2", "NO"}) {
    EXPECT_EQ(c.KSTAT(q.index(name)), 4) << name;
    EXPECT_EQ(c.XMOL(q.index(name)), 0.0) << name;
  }
  EXPECT_GT(q.x("OH"), 0.0);
}

}  // namespace
}  // namespace braxo::equilibrium_testing
