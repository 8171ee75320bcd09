/*
 * Checks the trial restarts made by RSTRCT: it saves the fields at sweep IFSW, runs NTES trials of
 * NSWP sweeps from them with DTFALS scaled by RLXF, and keeps the values that gave the smallest
 * residual sum. RSTRCT chooses its work by the globals IGR and ISC, so read_settings() must come
 * first to take the RSTR block from Q1, and run_sweeps() then calls it at the start of each sweep.
 * The fields travel through the file PHI on units 20 and 22.
 */
#include "rundata/input/residual_restart.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <filesystem>

#include "rundata/input/input_fixture.hpp"
#include "rundata/layout/layout_state.hpp"
#include "util/files/file_opening.hpp"

namespace braxo {
namespace {

class ResidualRestart : public testing_support::InputFiles {
 protected:
  // Variables 1..4: 1 and 2 stored and solved, 3 stored only, 4 neither.
  void SetUp() override {
    InputFiles::SetUp();
    lay_out_variables({{"P1", true, true}, {"U1", true, true}, {"AUX", true, false},
                       {"NONE", false, false}});
    // Starting from 1 makes DTFALS afterwards equal to the product of the factors applied.
    for (int n = 1; n <= 4; ++n) DTFALS[n] = 1.0f;
    // A one-cell field of the three stored variables, saved to and read back from PHI.
    NX = NY = NZ = 1;
    NXNY = NXNYST = 1;
    INCORM = true;
    // Copies the places that lay_out_variables() has just set, so it must come after the layout.
    for (int n = 1; n <= 4; ++n) M0FDM[1][n] = M0F[n];
    // The entries are products of the two factors: 6 is stored and solved, 2 is stored, 1 is
    // neither. Element 0 is there because the variables count from 1.
    const int32_t solution_switches[5] = {0, 6, 6, 2, 1};  // stored 2, solved 3
    std::copy(std::begin(solution_switches), std::end(solution_switches), ISLN);
    configure(22, 22, "phi");
    // Both units name the same file, so what is saved through one is read back through the other.
    configure(20, 20, "phi");
    FREFTB[22].IOPEN = 3;
    IDAT[10] = -20;
  }
  void TearDown() override {
    // Both units are closed before the base class clears up, so that no later case finds them
    // open.
    CLOSIF(20);
    CLOSIF(22);
    for (int n = 1; n <= 4; ++n) M0FDM[1][n] = 0;
    INCORM = false;
    InputFiles::TearDown();
  }
  static int reruns() {
    int lines = 0;
    for (const std::string& line : window_lines())
      lines += line.find("PHI(DA) is opened by EXPERT for RESTART!") != std::string::npos;
    return lines / 2;  // on the message line and on the screen
  }

  static void read_settings() {
    IGR = 1;
    ISC = 1;
    RSTRCT();
  }
  // Sweeps first..last at the start of each sweep; the residual of variable 1 at sweep s is
  // sums[s] (variable 2 keeps 0). Returns DTFALS(1) after each sweep in the map.
  static std::map<int, float> run_sweeps(int first, int last, const std::map<int, float>& sums) {
    std::map<int, float> dtfals;
    IGR = 19;
    ISC = 2;
    // ISWEEP is the global that RSTRCT looks at, so it serves as the loop counter itself. A sweep
    // without an entry in the map keeps the residual set before it.
    for (ISWEEP = first; ISWEEP <= last; ++ISWEEP) {
      const auto it = sums.find(ISWEEP);
      if (it != sums.end()) set_residual(1, it->second);
      RSTRCT();
      dtfals[ISWEEP] = DTFALS[1];
    }
    return dtfals;
  }
};

TEST_F(ResidualRestart, TrialsRunFromTheSavedFieldsAndTheBestOneIsKept) {
  use_q1({"rstrbegin", "NTES 3", "NSWP 10", "IFSW 50", "RLXF 2.0", "rstrend"});
  read_settings();
  EXPECT_EQ(window_lines(),
            (std::vector<std::string>{"     NTES=       3     NSWP=      10     IFSW=      50",
                                      "     IPHF=       1     IPHL=       4",
                                      "     RLXF= 2.000000E+00"}));

  // Trial 2 (sweeps 60..70) ends with the smallest sum. Every trial starts from the fields saved
  // at sweep 50.
  F[M0F[3] + 1] = 0.5f;
  run_sweeps(45, 50, {{50, 10.0f}});
  EXPECT_TRUE(std::filesystem::exists(path_of("phi")));
  F[M0F[3] + 1] = 9.0f;
  // The sum at the save is 10. Trial 1 ends at sweep 60 with 8 and is the best, so DTFALS doubles
  // to 2; trial 2 ends with 5 and it doubles to 4; trial 3 ends with 6, which is no better, so the
  // value returns to trial 2's 2. Variable 3 was changed to 9.0 after the save and must be back at
  // 0.5.
  const std::map<int, float> dtfals =
      run_sweeps(51, 85, {{60, 8.0f}, {70, 5.0f}, {80, 6.0f}});
  EXPECT_EQ(F[M0F[3] + 1], 0.5f);
  EXPECT_EQ(reruns(), 3);
  EXPECT_EQ(dtfals.at(59), 1.0f) << "trial 1 runs with the values at the save";
  EXPECT_EQ(dtfals.at(60), 2.0f);
  EXPECT_EQ(dtfals.at(70), 4.0f);
  EXPECT_EQ(dtfals.at(80), 2.0f) << "the values of trial 2";
  EXPECT_EQ(dtfals.at(85), 2.0f);
  EXPECT_EQ(restart_trials.best, 2);
  // Variable 3 is stored: it is scaled alike, though it has no residual; 4 is not stored.
  EXPECT_EQ(DTFALS[3], 2.0f);
  EXPECT_EQ(DTFALS[4], 1.0f);
}

TEST_F(ResidualRestart, WhenNoTrialBeatsTheSavedStateItsValuesOverRlxfRemain) {
  use_q1({"RSTRBEGIN", "NTES 3", "NSWP 10", "IFSW 50", "RLXF 2.0", "IPHF 1", "IPHL 1",
          "RSTREND"});
  read_settings();
  const std::map<int, float> dtfals =
      run_sweeps(50, 80, {{50, 1.0f}, {60, 2.0f}, {70, 3.0f}, {80, 4.0f}});
  // The saved state has the smallest sum, 1.0, so DTFALS becomes its value at the save divided by
  // RLXF: 1.0 / 2.0 = 0.5. Trial number 0 stands for the saved state.
  EXPECT_EQ(dtfals.at(80), 0.5f);
  EXPECT_EQ(restart_trials.best, 0);
  EXPECT_EQ(DTFALS[2], 1.0f) << "outside IPHF..IPHL";
}

TEST_F(ResidualRestart, BadSettingsAreReportedAndLeaveNoTrials) {
  struct Case {
    const char* what;
    std::vector<std::string> block;
    std::vector<std::string> reports;
    bool trials;
  };
  const Case cases[] = {
      {"no block", {}, {}, false},
      {"a value that does not read",
       {"NTES three", "NSWP 10", "IFSW 5", "RLXF 2.0"},
       {message_line("ERROR READING DATA FROM Q1.")}, false},
      {"a range beyond the variables",
       {"NTES 1", "NSWP 10", "IFSW 5", "RLXF 2.0", "IPHL 9"},
       {message_line("RSTR: IPHF..IPHL limited to 1..NPHI")}, true},
      {"a factor of zero",
       {"NTES 1", "NSWP 10", "IFSW 5", "RLXF 0.0"},
       {message_line("RSTR: NTES, NSWP or RLXF not usable,"),
        message_line("so no trials are made")}, false},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    std::vector<std::string> q1 = {"title"};
    if (!c.block.empty()) {
      q1.push_back("RSTRBEGIN");
      q1.insert(q1.end(), c.block.begin(), c.block.end());
      q1.push_back("RSTREND");
    }
    use_q1(q1);
    read_settings();
    for (const std::string& report : c.reports)
      EXPECT_TRUE(printed(report)) << c.what << printed_lines();
    // The 4 is NPHI: it is both the default and what the IPHL of 9 is cut down to.
    EXPECT_EQ(restart_trials.IPHL, 4) << c.what;
    // Twenty sweeps take in the save at IFSW = 5, so whether PHI exists afterwards tells whether
    // trials were set up.
    run_sweeps(1, 20, {});
    EXPECT_EQ(std::filesystem::exists(path_of("phi")), c.trials) << c.what;
  }
}

}  // namespace
}  // namespace braxo
