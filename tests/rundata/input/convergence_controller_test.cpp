/*
 * Drives the controller through EXPSOL with hand-made residuals and checks what it does to the
 * false time steps DTFALS ("MAIN") and to the factor OVRPHI ("SOLV"). Settings come either from a
 * block in a Q1 file or from the arrays IG and RG. Each test lays out its variables first, then
 * sets residuals and advances the global counters ISWEEP or ITRN, since EXPSOL takes its place in
 * the run from them. Expected values are compared exactly, so they are powers of two or are
 * computed in the same float arithmetic.
 */
#include "rundata/input/convergence_controller.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "rundata/input/input_fixture.hpp"
#include "solvers/solver_state.hpp"

namespace braxo {
namespace {

class ConvergenceController : public testing_support::InputFiles {
 protected:
  // The base SetUp resets the global state, so it has to run before these assignments or they
  // would be lost.
  void SetUp() override {
    InputFiles::SetUp();
    EXPERT = true;
    FSWEEP = 1;
    FSTEP = 1;
    ISTEP = 1;
    IZEQNZ = true;
    TINY = 1.0E-30f;
  }

  // Fourteen variables; the listed ones are solved.
  static void solved(const std::vector<int>& numbers) {
    std::vector<Var> vars(14, Var{"VAR", true, false});
    // Variable numbers start at 1, vector entries at 0. This must run before set_residual, which
    // finds its table entry through the solved index laid out here.
    for (int n : numbers) vars[static_cast<std::size_t>(n - 1)].solved = true;
    lay_out_variables(vars);
  }

  // Runs the sweeps first..last, the residuals of each sweep set first; records DTFALS(n).
  static std::vector<float> sweeps(int first, int last, int n,
                                   const std::function<void(int)>& residuals) {
    std::vector<float> dtfals;
    // ISWEEP itself is the loop counter, and it is left at last + 1. DTFALS(n) is recorded after
    // EXPSOL, so entry s - first holds the value that sweep s leaves behind.
    for (ISWEEP = first; ISWEEP <= last; ++ISWEEP) {
      residuals(ISWEEP);
      EXPSOL("MAIN");
      dtfals.push_back(DTFALS[n]);
    }
    return dtfals;
  }

  static int lines_with(std::string_view text) {
    int count = 0;
    for (const std::string& line : window_lines())
      if (line.find(text) != std::string::npos) ++count;
    return count;
  }
};

TEST_F(ConvergenceController, XprtBlockControlsOneVariableEveryFewSweeps) {
  use_q1({"xprtbegin", "  EXPDTF T", "  INDTF 14", "  INRES 14", "  IFREQU 5", "  IFRSTS 10",
          "  FACINC 1.2", "  FACDEC 0.5", "  EXPRIN T", "xprtend"});
  solved({1, 14});
  DTFALS[14] = 1.0f;
  // A residual that falls ever faster: the speed grows at every evaluation.
  const auto falling = [](int sweep) {
    // The logarithm is -0.01 s squared: it drops by 0.45 from sweep 2 to 7, by 0.95 to sweep 12
    // and by 1.45 to sweep 17.
    set_residual(14, std::exp(-0.01f * static_cast<float>(sweep * sweep)));
  };
  const std::vector<float> dtfals = sweeps(1, 17, 14, falling);

  // Evaluations at sweeps 2, 7, 12 and 17; the factor acts from sweep 12 on.
  std::vector<float> expected(17, 1.0f);
  for (int s = 12; s <= 16; ++s) expected[static_cast<std::size_t>(s - 1)] = 1.2f;
  expected[16] = 1.2f * 1.2f;
  EXPECT_EQ(dtfals, expected);
  // All four evaluations print a speed, including those at sweeps 2 and 7, which leave DTFALS at
  // 1.
  EXPECT_EQ(lines_with("   speed="), 4) << printed_lines();
  EXPECT_EQ(lines_with("Printout from EXPERT"), 1);
  EXPECT_EQ(expert_settings.INDTF, 14);
  EXPECT_TRUE(expert_settings.EXPDTF);
}

TEST_F(ConvergenceController, WithoutTheBlockTheUserArraysGiveTheSettings) {
  struct Case {
    const char* what;
    float start;
    std::vector<float> residuals;  // sweeps 2, 3, ...
    std::vector<float> dtfals;
  };
  const Case cases[] = {
      {"residual falls ever faster", 1.0f, {std::exp(-1.0f), std::exp(-3.0f)}, {2.0f, 4.0f}},
      {"residual does not fall", 1.0f, {1.0f, std::exp(1.0f)}, {0.5f, 0.25f}},
      {"at DTFMIN the factor is FACINC", 1.0E-6f, {1.0f}, {2.0E-6f}},
  };
  for (const Case& c : cases) {
    // Each case needs fresh global state, because the controller's settings and history would
    // carry over from the case before.
    TearDown();
    SetUp();
    solved({5});
    IG[15] = 0;   // IFRSTS
    IG[16] = 1;   // IFREQU
    IG[17] = 5;   // INRES
    IG[18] = 5;   // INDTF
    // The factor for a growing step, followed by the one for a shrinking step.
    RG[18] = 2.0f;
    RG[19] = 0.5f;
    DTFALS[5] = c.start;
    const std::vector<float> residuals = c.residuals;
    const auto history = [&](int sweep) {
      if (sweep >= 2) set_residual(5, residuals[static_cast<std::size_t>(sweep - 2)]);
    };
    std::vector<float> dtfals = sweeps(1, static_cast<int>(residuals.size()) + 1, 5, history);
    // Sweep 1 has no residual set by the case, so its entry is dropped before comparing.
    dtfals.erase(dtfals.begin());
    EXPECT_EQ(dtfals, c.dtfals) << c.what;
    EXPECT_TRUE(expert_settings.EXPDTF) << c.what;
  }
}

TEST_F(ConvergenceController, VelocityGroupStartsFromTheSmallestAndSharesTheNewValue) {
  solved({1, 3, 5, 7});
  IG[16] = 1;
  IG[18] = 2;
  RG[18] = 2.0f;
  RG[19] = 0.5f;
  const float before[] = {0, 9, 9, 4, 9, 2, 9, 3, 9};
  for (int n = 1; n <= 8; ++n) DTFALS[n] = before[n];
  const auto falling = [](int) {
    for (int n : {3, 5, 7}) set_residual(n, std::exp(-1.0f));
  };
  sweeps(1, 2, 2, falling);
  // The smallest of variables 3, 5 and 7 is 2, and 2 * 2 = 4 goes to all three. Variable 2
  // receives it too although it is not solved, while solved variable 1 lies outside the group and
  // keeps 9.
  const float after[] = {0, 9, 4, 4, 9, 4, 9, 4, 9};
  for (int n = 1; n <= 8; ++n) EXPECT_EQ(DTFALS[n], after[n]) << "variable " << n;
}

TEST_F(ConvergenceController, NoIntervalSwitchesTheControllerOff) {
  solved({1});
  // The reset leaves the interval at 0 and no block is given, so the first call already turns
  // EXPERT off.
  EXPSOL("MAIN");
  EXPECT_FALSE(EXPERT);
  EXPECT_EQ(window_lines(),
            std::vector<std::string>{message_line("ifrequ=0, so EXPERT cannot operate")});
}

TEST_F(ConvergenceController, VariablesThatAreNotSolvedAreRefused) {
  struct Case {
    const char* what;
    int32_t indtf;
    int32_t inres;
  };
  const Case cases[] = {
      {"INDTF 0", 0, 5},
      {"INDTF beyond NPHI", 15, 5},
      {"INRES 0", 5, 0},
      {"INRES beyond NPHI", 5, 151},
      {"INRES not solved", 5, 6},
      {"group 12 without variable 12 solved", 12, 0},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    solved({5});
    set_residual(5, 0.5f);
    IG[16] = 1;
    IG[17] = c.inres;
    IG[18] = c.indtf;
    RG[18] = 2.0f;
    // Filling from entry 0 to MAX_NPHI lets the check below catch a write at any index, including
    // 0 for INDTF 0 and 15 beyond the 14 variables.
    for (int n = 0; n <= MAX_NPHI; ++n) DTFALS[n] = 1.0f;
    sweeps(1, 3, 5, [](int) {});
    EXPECT_FALSE(expert_settings.EXPDTF) << c.what;
    for (int n = 0; n <= MAX_NPHI; ++n) EXPECT_EQ(DTFALS[n], 1.0f) << c.what << " " << n;
    // Three sweeps run but the message appears once, as the refusal also clears EXPDTF.
    EXPECT_EQ(lines_with("indtf or inres is no solved variable, so"), 1) << c.what;
  }
}

TEST_F(ConvergenceController, AResidualOfZeroChangesNothing) {
  solved({5});
  IG[16] = 1;
  IG[17] = 5;
  IG[18] = 5;
  RG[18] = 2.0f;
  DTFALS[5] = 1.0f;
  const std::vector<float> dtfals = sweeps(1, 2, 5, [](int) { set_residual(5, 0.0f); });
  EXPECT_EQ(dtfals, (std::vector<float>{1.0f, 1.0f}));
  EXPECT_TRUE(printed("EXPERT: residual not positive; no change")) << printed_lines();
}

TEST_F(ConvergenceController, SolverControlNeverLeavesTheFactorBelowOne) {
  use_q1({"XPRTBEGIN", "EXPSOL T", "INDTF 1", "IFREQU 2", "IFRSTS 1", "FACINC 1.5",
          "FACDEC 0.5", "XPRTEND"});
  solved({1});
  const float abssum[] = {0, 8, 4, 2, 1, 2, 4, 8, 16};
  std::vector<float> ovrphi;
  for (ITRN = 1; ITRN <= 8; ++ITRN) {
    ABSSUM = abssum[ITRN];
    EXPSOL("SOLV");
    ovrphi.push_back(OVRPHI);
  }
  // The factor changes at even iterations: 1.5, then 2.25, then 1.125 once ABSSUM rises. At
  // iteration 8 halving would give 0.5625, so the result is held at 1.
  EXPECT_EQ(ovrphi, (std::vector<float>{1.0f, 1.5f, 1.5f, 2.25f, 2.25f, 1.125f, 1.125f, 1.0f}));

  // A sum of zero at an iteration that is due leaves the factor at 1 and prints nothing, unlike
  // the zero residual in the sweep control.
  ABSSUM = 0.0f;
  ITRN = 10;
  EXPSOL("SOLV");
  EXPECT_EQ(OVRPHI, 1.0f);
  EXPECT_TRUE(window_lines().empty()) << printed_lines();
}

}  // namespace
}  // namespace braxo
