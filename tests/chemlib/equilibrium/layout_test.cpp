// The solver's four layers: the core's lengths, where each layer lies, the exact-length check
// with its texts and stop, and HUGE fixed once per run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "chemlib/equilibrium/saved_values.hpp"
#include "chemlib/equilibrium/small_numerics.hpp"
#include "chemlib/equilibrium/solver_layout.hpp"
#include "window/console/program_stop.hpp"

namespace braxo {
namespace {

using equilibrium::core_pointers;
using testing_support::records_of_stop;

constexpr int32_t LUOUT = 42;

class SolverLayout : public ::testing::Test {
 protected:
  void SetUp() override { equilibrium::reset_saved_values(); }

  // A real array for the set-up: HUGE in word 2, room for `words`.
  std::vector<double> reals(int32_t words, double huge = 1.0E33) {
    std::vector<double> r(static_cast<size_t>(std::max(words, 2)), 0.0);
    r[1] = huge;
    return r;
  }
};

TEST_F(SolverLayout, CoreLengthsOfTheDimensions) {
  struct Case {
    int32_t na, np, ns, integers, reals, lda;
  };
  // 138/309 and 482/834 are the core's own needs; NPMAX above NAMAX widens AMAT and RHS.
  for (const Case& k : {Case{3, 2, 10, 138, 309, 6}, Case{5, 1, 40, 482, 834, 10},
                        Case{2, 5, 4, 8 + 28 + 20 + 20 + 8, 5 + 49 + 7 + 48 + 30 + 32 + 32 + 20, 7}}) {
    std::vector<double> r = reals(k.reals);
    SJEQLB(k.na, k.np, k.ns, k.integers, k.reals, 0, r.data(), LUOUT);
    EXPECT_EQ(core_pointers.NIWX, k.integers) << k.na;
    EXPECT_EQ(core_pointers.NRWX, k.reals) << k.na;
    EXPECT_EQ(core_pointers.LDA, k.lda) << k.na;
    // The last items end the core exactly.
    EXPECT_EQ(core_pointers.NSPPH + k.np, k.integers);
    EXPECT_EQ(core_pointers.ZSUM + k.np, k.reals);
    EXPECT_EQ(r[0], static_cast<double>(1.0E-12f));
  }
}

TEST_F(SolverLayout, OuterLayersFollowTheCoreAndEndAtTheLengths) {
  const int32_t na = 4, np = 1, ns = 9;
  // The package's lengths for one phase equal the sums of the four layers.
  const int32_t m = std::max(na + 1, 2 * na);
  const int32_t niw = 8 * ns + 14 * na + 2 * ns * na + 26;
  const int32_t nrw = m * m + m + 12 * na * na + 19 * na + 18 * ns + 30;
  const SolverLengths lengths = solver_lengths(na, np, ns);
  EXPECT_EQ(lengths.integers, niw);
  EXPECT_EQ(lengths.reals, nrw);
  std::vector<double> r = reals(nrw);
  SJSET(na, np, ns, niw, nrw, 0, r.data(), LUOUT);
  const auto& s = equilibrium::state_pointers;
  const auto& o = equilibrium::run_pointers;
  const auto& t = equilibrium::set_pointers;
  EXPECT_EQ(s.KCALC, core_pointers.NIWX + 1);
  EXPECT_EQ(s.JCAL, core_pointers.NRWX + 1);
  EXPECT_EQ(o.KADJ, s.KCALC + 4);
  EXPECT_EQ(o.TCJ0, s.YMASS + ns + 1);
  EXPECT_EQ(t.KTHRM, s.KCALC + 8 + 5);
  EXPECT_EQ(t.reserved_vectors + 2 * ns, niw);
  EXPECT_EQ(o.SMLWR + ns, nrw);
  EXPECT_EQ(r[static_cast<size_t>(s.JCAL - 1)], static_cast<double>(4.184f));
  EXPECT_EQ(r[static_cast<size_t>(s.PATM - 1)], 101325.0);
  EXPECT_EQ(r[static_cast<size_t>(s.RGAS - 1)], 1.9871649742126465);
}

TEST_F(SolverLayout, LengthsOtherThanTheNeedStopWithTheirText) {
  const int32_t na = 3, np = 2, ns = 10;
  const SolverLengths need = solver_lengths(na, np, ns);
  const std::vector<std::string> head = {"", " SJEQLB dimensioning error for NAMAX =  3  NPMAX =  2  NSMAX = 10"};
  struct Case {
    int32_t integers, reals;
    std::string second;
  };
  // Integers are compared first; a word more is refused like a word less.
  for (const Case& k : {Case{need.integers + 1, need.reals, "  NIWORK error; NIWX =   138"},
                        Case{need.integers - 1, need.reals + 1, "  NIWORK error; NIWX =   138"},
                        Case{need.integers, need.reals - 1, "  NRWORK error; NRWX =   309"},
                        Case{need.integers, need.reals + 1, "  NRWORK error; NRWX =   309"}}) {
    std::vector<double> r = reals(need.reals + 1);
    const std::vector<std::string> lines = records_of_stop(LUOUT, 1, [&] {
      SJSET(na, np, ns, k.integers, k.reals, 0, r.data(), LUOUT);
    });
    std::vector<std::string> expected = head;
    expected.push_back("");
    expected.push_back(k.second);
    EXPECT_EQ(lines, expected) << k.integers << " " << k.reals;
  }
  std::vector<double> r = reals(need.reals);
  EXPECT_EQ(records_of_stop(LUOUT, 1, [&] { SJSET(0, np, ns, 10, 10, 0, r.data(), LUOUT); }),
            (std::vector<std::string>{
                "", " SJEQLB dimensioning error for NAMAX =  0  NPMAX =  2  NSMAX = 10"}));
}

TEST_F(SolverLayout, HugeIsFixedOncePerRun) {
  const SolverLengths need = solver_lengths(2, 1, 3);
  std::vector<double> r = reals(need.reals);
  SJSET(2, 1, 3, need.integers, need.reals, 0, r.data(), LUOUT);
  EXPECT_EQ(SJUEXP(76.0), 1.0E33);
  EXPECT_EQ(SJUEXP(-76.0), 0.0);
  EXPECT_EQ(SJUEXP(75.0), std::exp(75.0));
  // The same HUGE again passes; another stops, and so does one that cannot be a limit.
  SJSET(2, 1, 3, need.integers, need.reals, 0, r.data(), LUOUT);
  const std::vector<std::string> text = {"", " Error setting HUGE in SJUEXP"};
  r[1] = 1.0E30;
  EXPECT_EQ(records_of_stop(LUOUT, 1, [&] {
              SJSET(2, 1, 3, need.integers, need.reals, 0, r.data(), LUOUT);
            }),
            text);
  equilibrium::reset_saved_values();
  r[1] = 0.5;
  EXPECT_EQ(records_of_stop(LUOUT, 1, [&] {
              SJSET(2, 1, 3, need.integers, need.reals, 0, r.data(), LUOUT);
            }),
            text);
}

}  // namespace
}  // namespace braxo
