// The built-in library's own work at the stages of group 19: the stop file, the run-time limit,
// the named-data print commands, the piston history, the two-phase stores and the arrival time.
#include "talpex/stage_actions.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "control/env/file_references.hpp"
#include "control/main_loop_words.hpp"
#include "control/not_built.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/run_state.hpp"
#include "support/named_entries.hpp"
#include "support/slab_run.hpp"
#include "talpex/library.hpp"
#include "talpex/outline_file.hpp"
#include "util/access/storage_access.hpp"

namespace braxo {
namespace {

using testing_support::add_named;
using testing_support::has_line;

// The tests drive the library through DORE3, which takes its group and section from the global
// words IGR and ISC, and then read the results back from other global words, the work array F and
// the printed lines. SetUp makes one group 1 call as the start of a run, and stage() then enters a
// section of group 19. Sweep, step and time counters are globals too, so a test sets them before
// the stage that depends on them. Tests whose stores must be found by name lay out their variables
// first and repeat a group 1 call.
class Stages : public testing_support::SlabRun {
 protected:
  void SetUp() override {
    SlabRun::SetUp();
    not_built_record_only = true;
    NAMTLX = "NONE";
    ONEPHS = true;
    LUSCRN = kPrintUnit;
    // Sets the path prefix and reference 52, so it has to come before any group 1 section 2 call,
    // which writes the outline.
    outline_.install();
    IGR = 1;
    ISC = 1;
    DORE3();  // the start of the run
  }
  void TearDown() override {
    // The unit is closed before its file is deleted. The error_code overload keeps a failed
    // removal from throwing out of TearDown.
    recio::close_unit(kStopUnit);
    std::error_code ignored;
    std::filesystem::remove(stop_path_, ignored);
    SlabRun::TearDown();
  }
  // Leaves IGR at 19, so a test that goes back to group 1 must set both words again.
  static void stage(int32_t section) {
    IGR = 19;
    ISC = section;
    DORE3();
  }
  static constexpr int32_t kStopUnit = 50;
  testing_support::OutlineFile outline_;
  // The process id keeps test processes running at the same time from seeing each other's stop
  // file.
  const std::string stop_path_ =
      (std::filesystem::temp_directory_path() / ("braxo-stopjob-" + std::to_string(::getpid())))
          .string();
};

// The file appears in sweep 3 but is noticed at sweep 5. The limits then become LSWEEP = ISWEEP +
// 1 = 6 and LSTEP = ISTEP = 4.
TEST_F(Stages, StopFileIsLookedForEveryFifthSweep) {
  FREFTB[26].name = stop_path_;
  FREFTB[26].LU = kStopUnit;
  FREFTB[26].IOPEN = 1;
  ISTEP = 4;
  LSTEP = 10;
  LSWEEP = 100;
  for (ISWEEP = 1; ISWEEP <= 10; ++ISWEEP) {
    if (ISWEEP == 3) std::ofstream(stop_path_) << "stop\n";  // created during sweep 3
    // Cleared before each call, so a true value at sweep 5 can only come from that call.
    ENUFSW = false;
    stage(7);
    if (ISWEEP < 5) {
      EXPECT_EQ(LSWEEP, 100) << "sweep " << ISWEEP;
    }
    if (ISWEEP == 5) {
      EXPECT_TRUE(ENUFSW);
      EXPECT_EQ(LSWEEP, 6);
      EXPECT_EQ(LSTEP, 4);
      EXPECT_EQ(FREFTB[26].LU, 0);
      LSWEEP = 100;  // found once: never again in this run
    }
  }
  // Sweep 10 is again a multiple of five; a second find there would have replaced the restored
  // 100.
  EXPECT_EQ(LSWEEP, 100);
  EXPECT_TRUE(has_line(printed(), "file stopjob found; execution  stopped"));
}

// At namespace scope because the clock lambda captures nothing and can only reach static storage.
double fake_clock_seconds = 0.0;

TEST_F(Stages, RunTimeLimitCountsFromItsFirstCheck) {
  library_clock = [] { return fake_clock_seconds; };
  MAXSEC = 100;
  ISTEP = 2;
  LSWEEP = 50;
  // 40 s before day 31 ends: the second reading, 60 s later, is 20 s into the next day, so the
  // elapsed time has to come out right across that boundary.
  const double start = 86400.0 * 31 - 40.0;  // the run passes the end of a month
  // Elapsed times against MAXSEC = 100: 99.5 s leaves LSWEEP alone, while exactly 100 s stops the
  // run, so the limit is inclusive. The stop falls in sweep 4 and gives LSWEEP = 5.
  const double seconds[] = {0.0, 60.0, 99.5, 100.0};
  for (int k = 0; k < 4; ++k) {
    ISWEEP = k + 1;
    fake_clock_seconds = start + seconds[k];
    stage(7);
    if (k < 3) {
      EXPECT_EQ(LSWEEP, 50) << k;
    }
  }
  EXPECT_TRUE(ENUFSW);
  EXPECT_EQ(LSWEEP, 5);
  EXPECT_EQ(LSTEP, 2);
  const auto lines = printed();
  EXPECT_TRUE(has_line(lines, "Execution \"timed out\" at numsec seconds"));
  EXPECT_TRUE(has_line(lines, "  numsec=     100"));
  // The clock hook is global; resetting it keeps the fake time out of later tests.
  library_clock = nullptr;
}

TEST_F(Stages, NoLimitReadsNoClock) {
  // Static so that the captureless lambda can count in it, and zeroed below because it outlives
  // one run of the test.
  static int reads = 0;
  reads = 0;
  library_clock = [] {
    ++reads;
    return 0.0;
  };
  MAXSEC = 0;
  stage(7);
  MAXSEC = -5;
  stage(7);
  EXPECT_EQ(reads, 0);
  library_clock = nullptr;
}

class PrintCommands : public Stages {
 protected:
  void SetUp() override {
    Stages::SetUp();
    lay_out({{3, "TEM1", store(1), true}, {4, "PTEM", store(2), false}});
    NSTO = 2;
    for (int k = 1; k <= kNz; ++k) {
      // Slab k of a variable starts (k - 1) * NFM after its first slab, and cells count from 1.
      // The smallest value, 11, lies in the first slab and the largest, 42, in the last.
      const int32_t l = L0WF(3) + (k - 1) * NFM;
      for (int i = 1; i <= kNxny; ++i) F[l + i] = static_cast<float>(10 * k + i);
    }
    // At the end of a sweep the slab pointers are back at the first slab.
    for (int32_t v : {3, 4}) M0F[v] = L0WF(v);
    IZ = IZSTEP = 1;
    FSWEEP = ISWEEP = 1;
    ISTEP = 1;
    LSWEEP = ISWSTP = 1;  // the last sweep of the step
  }
};

TEST_F(PrintCommands, AtMostTenCommandsAndNTPRINZero) {
  add_named("PRINT", "NUMBER", 'I', "12");
  for (int k = 1; k <= 12; ++k) {
    // The trailing blank after a one-digit number makes all twelve item names nine characters
    // long.
    const std::string item = "COMMAND" + (k < 10 ? std::to_string(k) + " " : std::to_string(k));
    add_named("PRINT", item, 'C', "NOTE " + std::to_string(k));
  }
  NTPRIN = 0;
  stage(7);
  const auto lines = printed();
  const auto count = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("Spedat print command is") != std::string::npos;
  });
  // NUMBER asks for 12, but the list is cut at ten, and NTPRIN = 0 does not suppress the commands.
  EXPECT_EQ(count, 10);
  EXPECT_TRUE(has_line(lines, "Spedat print command is NOTE 10"));
}

// Unknown names are reported by name, and the first bad command does not keep the second from
// being handled.
TEST_F(PrintCommands, CommandNamingNoVariable) {
  add_named("PRINT", "NUMBER", 'I', "2");
  add_named("PRINT", "COMMAND1", 'C', "MINMAX XXXX");
  add_named("PRINT", "COMMAND2", 'C', "AVE QQQQ");
  NTPRIN = 1;
  stage(7);
  const auto lines = printed();
  EXPECT_TRUE(has_line(lines, "print command names no stored variable:"));
  EXPECT_TRUE(has_line(lines, "XXXX"));
  EXPECT_TRUE(has_line(lines, "QQQQ"));
}

TEST_F(PrintCommands, PowerLawedField) {
  add_named("PRINT", "NUMBER", 'I', "1");
  add_named("PRINT", "COMMAND1", 'C', "POW TEM1 PTEM");
  add_named("PRINT", "POWER", 'R', "2.0");
  NTPRIN = 1;
  stage(7);
  // TEM1 runs from 11 to 42 over the field.
  for (int k = 1; k <= kNz; ++k) {
    for (int i = 1; i <= kNxny; ++i) {
      // Scaled by the extremes of the whole field, not of one slab, then raised to POWER. In slab
      // 2, cell 6 holds 26, so t = 15/31 = 0.484 and PTEM = 0.234.
      const double t = (10.0 * k + i - 11.0) / 31.0;
      EXPECT_NEAR(F[L0WF(4) + (k - 1) * NFM + i], t * t, 1.0E-6) << k << " " << i;
    }
  }
  EXPECT_TRUE(has_line(printed(), "PTEMholds \"power-lawed\" values of TEM1"));
}

TEST_F(Stages, PistonHistoryStaysWithinItsTables) {
  lay_out({{1, "P1", store(1), true}, {2, "VOLU", store(2), false}});
  MOVBFC = true;
  STEADY = true;
  LSTEP = 130;
  for (ISTEP = 1; ISTEP <= LSTEP; ++ISTEP) {
    TIM = 0.1f * static_cast<float>(ISTEP);
    stage(8);
  }
  EXPECT_TRUE(has_line(printed(), "TIME")) << "the history is plotted against time";
  EXPECT_EQ(ABSIZ, 0.6f);
  EXPECT_EQ(ORSIZ, 0.4f);
}

TEST_F(Stages, MixtureVelocityAndParticlePressure) {
  ONEPHS = false;
  lay_out({{2, "P2", store(1), true}, {7, "W1", store(2), true}, {8, "W2", store(3), true},
           {9, "R1", store(4), true}, {10, "R2", store(5), true}, {6, "WAVE", store(6), false}});
  IGR = 1;
  ISC = 2;
  DORE3();  // WAVE is looked up after the echo
  RHO1A = 1000.0f;
  RHO2A = 1.0f;
  fill(M0F[7], [](int i) { return 1.0f * static_cast<float>(i); });
  fill(M0F[8], [](int i) { return 2.0f * static_cast<float>(i); });
  fill(M0F[9], [](int) { return 0.75f; });
  // Cells 1 to 6 stay below the threshold PHS2PA = 0.5 and the others exceed it, so both branches
  // of the particle pressure are covered.
  fill(M0F[10], [](int i) { return i <= 6 ? 0.25f : 0.6f; });
  fill(M0F[2], [](int) { return 1.0f; });
  PHS2P = true;
  PHS2PA = 0.5f;
  PHS2PB = 10.0f;
  PHS2PC = 2.0f;
  DTFALS[2] = -0.5f;
  stage(4);
  for (int i = 1; i <= kNxny; ++i) {
    const double r1 = 0.75, r2 = i <= 6 ? 0.25 : 0.6, a = 1.0 / 1000.0, b = 1.0;
    EXPECT_NEAR(F[M0F[6] + i], (r1 * i * a + r2 * 2.0 * i * b) / (r1 * a + r2 * b), 1.0E-4) << i;
    // For r2 = 0.6, f = 10 * 0.1^2 = 0.1, and P2 goes from 1 to 0.5 + 0.05 = 0.55. Below the
    // threshold f is 0 and P2 falls to 0.5.
    const double f = r2 > 0.5 ? 10.0 * std::pow(r2 - 0.5, 2.0) : 0.0;
    EXPECT_NEAR(F[M0F[2] + i], 0.5 * 1.0 + 0.5 * f, 1.0E-6) << i;
  }
}

TEST_F(Stages, GenerationProductsAndTheMarkStore) {
  lay_out({{1, "GENK", store(1), false}, {2, "GEN1", store(2), false}, {3, "VIST", store(3), false},
           {4, "MARK", store(4), false}});
  // SetUp's group 1 call ran before these variables were laid out, so it is repeated for the
  // library to find them.
  IGR = 1;
  ISC = 1;
  DORE3();
  // GEN1 and VIST hold variable numbers, matching the layout above, not values.
  GEN1 = 2;
  VIST = 3;
  fill(M0F[2], [](int i) { return static_cast<float>(i); });
  fill(M0F[3], [](int) { return 0.5f; });
  stage(5);
  for (int i = 1; i <= kNxny; ++i) EXPECT_EQ(F[M0F[1] + i], 0.5f * static_cast<float>(i));
  stage(3);
  EXPECT_EQ(library_state.mark_slab, M0F[4]);
}

TEST_F(Stages, ArrivalTimeOfTheTestedVariable) {
  lay_out({{1, "ARRT", store(1), false}, {2, "C1", store(2), false}});
  add_named("ARRT", "TESTVAR", 'C', "C1");
  add_named("ARRT", "CRITVAL", 'R', "0.5");
  use_flag_words();
  IGR = 1;
  ISC = 1;
  DORE3();
  fill(M0F[1], [](int i) { return i == 4 ? 2.0f : 0.0f; });  // cell 4 arrived earlier
  fill(M0F[2], [](int i) { return 0.1f * static_cast<float>(i); });
  set_flag(2, 9, 13);  // a solid cell never arrives
  TIM = 7.0f;
  LSWEEP = ISWEEP = 3;
  stage(6);
  for (int i = 1; i <= kNxny; ++i) {
    // The test is strict: cell 5 holds exactly 0.5 and stays 0, while cell 6 is the first to get
    // TIM = 7. Cell 9 holds 0.9 and is held back by its flag alone.
    const float expected = i == 4 ? 2.0f : (0.1f * static_cast<float>(i) > 0.5f && i != 9 ? 7.0f : 0.0f);
    EXPECT_EQ(F[M0F[1] + i], expected) << i;
  }
  // Not at other sweeps.
  ISWEEP = 2;
  TIM = 9.0f;
  stage(6);
  EXPECT_EQ(F[M0F[1] + 12], 7.0f);
}

}  // namespace
}  // namespace braxo
