// Faults of the solver's earlier behaviour that it no longer has: a phase out of the iteration
// hiding the error of one in it, a detonation going on from failed states or without a sound
// speed, and a species-data prompt that waits for ever in a batch run.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "chemlib/equilibrium/detonation.hpp"
#include "chemlib/equilibrium/equilibrium_fixtures.hpp"
#include "chemlib/equilibrium/potential_iteration.hpp"
#include "chemlib/equilibrium/state_evaluation.hpp"
#include "window/console/recorded_unit.hpp"

namespace braxo::equilibrium_testing {
namespace {

using testing_support::RecordedUnit;

constexpr double ONE_ATM = 101325.0;

class MendedFaults : public ::testing::Test {
 protected:
  void SetUp() override { equilibrium::reset_saved_values(); }
  void TearDown() override { EQSPTH = EQTHRM; }
};

// Two phases of one species each, both of one atom type A; species 1 (phase 1) lies ln 2 below
// species 2 (phase 2), so at equilibrium phase 1 holds all the atoms and phase 2 is absent.
TEST_F(MendedFaults, APhaseOutOfTheIterationHidesNoError) {
  SolverArrays arrays(1, 2, 2);
  const std::vector<std::string> atoms = {"A"}, names = {"A(1)", "A(2)"};
  Core c = arrays.core();
  c.KMON = 0;
  c.LUOUT = QUIET_UNIT;
  c.NA = 1;
  c.NP = 2;
  c.NS = 2;
  c.NSPPH(1) = c.NSPPH(2) = 1;
  c.NATOM(1, 1) = c.NATOM(1, 2) = 1;
  c.POPATM(1) = 2.0;
  const double g2 = -5.0;
  c.GRT(1) = g2 - std::log(2.0);
  c.GRT(2) = g2;
  auto solve = [&](int32_t init) {
    SJSOLV(1, 2, arrays.need.integers, arrays.need.reals, atoms, names, arrays.iwork.data(),
           arrays.rwork.data(), init);
  };
  solve(1);
  ASSERT_EQ(c.KERR, 0);
  EXPECT_NEAR(c.PMOLS(1), 2.0, 1.0E-10);
  EXPECT_EQ(c.PMOLS(2), 0.0);
  // A start whose absent phase 2 sums to exactly 1 while phase 1, in the iteration, sums to 2
  // with its atoms balanced: the phase error is 1, not that of the phase out of it.
  c.ELPOT(1) = g2;
  c.XMOL(1) = 2.0;
  c.XMOL(2) = 1.0;
  c.PMOLS(1) = 1.0;
  c.PMOLS(2) = 0.0;
  solve(0);
  ASSERT_EQ(c.KERR, 0);
  EXPECT_GT(c.KPASS, 1);
  EXPECT_NEAR(c.XMOL(1), 1.0, 1.0E-10);
  EXPECT_NEAR(c.PMOLS(1), 2.0, 1.0E-10);
  EXPECT_NEAR(c.ELPOT(1), c.GRT(1), 1.0E-10);
}

// ---- Species data that fail at a chosen temperature or call ----------------------------------

struct FailingData {
  double temperature = -1.0;  // fail at exactly this temperature
  int calls = 0;
  int failing_from = -1, failing_to = -1;  // fail on these calls (0-based)
};
FailingData failing;

void failing_species_data(int32_t NSMAX, int32_t NRPK, const double* RPKG, int32_t K, double T,
                          double& H, double& S) {
  const int call = failing.calls++;
  EQTHRM(NSMAX, NRPK, RPKG, K, T, H, S);
  if (T == failing.temperature || (call >= failing.failing_from && call < failing.failing_to))
    H = std::nan("");
}

EquilibriumCase hydrogen_oxygen() {
  return EquilibriumCase({"H", "O"}, {"H2", "O2", "H2O", "OH", "H", "O"});
}

// The detonation's first trial is at T = TCJ0 exactly; its temperature derivative solves the
// state at T + 0.02 T. A failure there ends the detonation with that failure.
TEST_F(MendedFaults, AFailedPerturbedStateEndsTheDetonation) {
  EquilibriumCase q = hydrogen_oxygen();
  q.load({2.0, 1.0, 0, 0, 0, 0}, 298.0, ONE_ATM, 0, QUIET_UNIT, 3000.0);
  failing = {};
  failing.temperature = 3000.0 + static_cast<double>(0.02f) * 3000.0;
  EQSPTH = failing_species_data;
  q.run().DETVEL = -1.0;
  EXPECT_EQ(q.solve(10), 1);
  EXPECT_EQ(q.run().DETVEL, -1.0);
}

// A sound speed that cannot be formed ends the detonation instead of converging on a speed of 0.
TEST_F(MendedFaults, ASoundSpeedThatCannotBeFormedEndsTheDetonation) {
  EquilibriumCase q = hydrogen_oxygen();
  q.load({2.0, 1.0, 0, 0, 0, 0}, 298.0, ONE_ATM, 0, QUIET_UNIT, 3000.0);
  failing = {};
  failing.temperature = 3000.0 + static_cast<double>(0.001f) * 3000.0;
  EQSPTH = failing_species_data;
  q.run().DETVEL = -1.0;
  EXPECT_EQ(q.solve(10), 1);
  EXPECT_EQ(q.run().DETVEL, -1.0);
  EXPECT_EQ(q.run().CSOUND, 0.0);
}

// The sound speed of a single gas whose data fail in a difference evaluation, or in the
// evaluation that puts the state back (the fifth): a non-zero KERR either way, and the state
// words as they were.
TEST_F(MendedFaults, SoundSpeedFailuresAreReported) {
  for (const bool restoring : {false, true}) {
    EquilibriumCase q({"AR"}, {"AR"});
    q.load({1.0}, 300.0, ONE_ATM, 0, QUIET_UNIT);
    ASSERT_EQ(q.solve(1), 0);
    failing = {};
    if (restoring) {
      failing.failing_from = 4;
      failing.failing_to = 5;
    } else {
      failing.temperature = 300.0 + static_cast<double>(0.001f) * 300.0;
    }
    EQSPTH = failing_species_data;
    SJSOND(q.NE, q.KK, q.NIW, q.NRW, q.NRPK, q.KNAMA, q.KNAMS, q.IWORK.data(), q.RWORK.data(),
           q.package_area());
    EXPECT_NE(q.core().KERR, 0) << restoring;
    EXPECT_EQ(q.state().T, 300.0);
    EXPECT_EQ(q.state().P, ONE_ATM);
    if (!restoring) {
      EXPECT_EQ(q.run().CSOUND, 0.0);
    }
  }
}

// ---- Species data asked for at the console ------------------------------------------------

// A file of answers connected for reading on the solver's interactive unit.
class AnswerFile {
 public:
  explicit AnswerFile(const std::vector<std::string>& lines) {
    path_ = (std::filesystem::temp_directory_path() /
             ("braxo-answers-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
              "-" + std::to_string(reinterpret_cast<uintptr_t>(this))))
                .string();
    std::ofstream out(path_);
    for (const std::string& l : lines) out << l << "\n";
    out.close();
    recio::OpenOptions options;
    options.file = path_;
    options.status = recio::FileStatus::Old;
    EXPECT_EQ(recio::open_unit(UNIT, options), recio::IO_OK);
    equilibrium::saved.interactive_unit = UNIT;
  }
  ~AnswerFile() {
    recio::close_unit(UNIT);
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  static constexpr int32_t UNIT = 44;

 private:
  std::string path_;
};

const std::string ENTER = " Enter JANNAF table data at  3000.0K, 1 atm. for H2O             ";
const std::string ENTHALPY = "   enthalpy above 298.15K (kcal/mol)?  ";
const std::string ENTROPY = "   entropy (cal/mol-K)?  ";
const std::string NO_DATA = " No JANNAF table data for H2O             ";

TEST_F(MendedFaults, ConsoleSpeciesDataAreAskedUntilValid) {
  AnswerFile answers({"abc", "12.5", "-3", "x", "45.1"});
  RecordedUnit screen(6);
  double h = 0.0, s = 0.0;
  EXPECT_TRUE(SJJANF("H2O", 3000.0, h, s));
  EXPECT_EQ(h, 12.5);
  EXPECT_EQ(s, 45.1);
  EXPECT_EQ(screen.records(),
            (std::vector<std::string>{"", ENTER, "", ENTHALPY, "", " Data input error; try again.",
                                      "", ENTHALPY, ENTROPY, " The entropy must be positive.", "",
                                      ENTROPY, "", " Data input error; try again.", ENTROPY}));
}

TEST_F(MendedFaults, ConsoleSpeciesDataNeverWaitForEver) {
  {
    AnswerFile answers({"12.5"});
    RecordedUnit screen(6);
    double h = 0.0, s = 0.0;
    EXPECT_FALSE(SJJANF("H2O", 3000.0, h, s));
    EXPECT_EQ(screen.records(),
              (std::vector<std::string>{"", ENTER, "", ENTHALPY, ENTROPY, NO_DATA}));
  }
  // No interactive unit: a species without a data index fails its evaluation at once.
  equilibrium::saved.interactive_unit = 0;
  EquilibriumCase q({"H", "O"}, {"H2O", "H2", "O2", "OH", "H", "O"});
  q.load({1.0, 0, 0, 0, 0, 0}, 3000.0, ONE_ATM, 0, QUIET_UNIT);
  SetLayer(q.IWORK.data()).KTHRM(1) = -1;
  RecordedUnit screen(6);
  EXPECT_EQ(q.solve(1), 1);
  EXPECT_EQ(screen.records(), std::vector<std::string>{NO_DATA});
}

}  // namespace
}  // namespace braxo::equilibrium_testing
