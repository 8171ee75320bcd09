// The fine-grid entry's call points and the start checks.
#include "finegrid/fine_grid_entry.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "control/not_built.hpp"
#include "control/setup_switches.hpp"
#include "finegrid/domain_tables.hpp"
#include "finegrid/fine_grid_start.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_state.hpp"
#include "solvers/solver_state.hpp"
#include "support/slab_run.hpp"

namespace braxo {
namespace {

using testing_support::has_line;
using Calls = std::vector<std::string>;

// Tests set the globals that steer the fine-grid entry (the call point IGR and ISC, the step, the
// switches), call it, and read the outcome from other globals, the printed lines or the files left
// in the working directory. That state is global and outlives a test, so the fixture clears the
// domain tables before and after, and the recorded calls after. Record-only mode lets a test
// compare not_built_calls with the list it expects. The last test calls FGSTRT directly instead of
// going through GXFGEM.
class FineGridEntry : public testing_support::SlabRun {
 protected:
  void SetUp() override {
    SlabRun::SetUp();
    clear_domain_tables();
    not_built_record_only = true;
  }
  // Undone before the base class takes down its own state; record-only mode left on would carry
  // over into the next test of the process.
  void TearDown() override {
    not_built_record_only = false;
    not_built_calls.clear();
    clear_domain_tables();
    SlabRun::TearDown();
  }
};

// The sliding step shows by its re-linking (a stand-in still); the result files by the files
// written: GRADPT.OLD, and TECFGE.DAT in its cell form or its vertex form (with BLANK).
TEST_F(FineGridEntry, CallPoints) {
  // Fields up to lsg6 are the inputs; calls, user and files are what must be seen after the call.
  struct Row {
    int32_t igr, isc, istep;
    bool steady, slide, lsg1, lsg2, lsg6;
    Calls calls;
    bool user;
    Calls files;
  };
  // LSTEP is 4 for all rows, so istep 4 is the last step and 3 is not. At 19,8 on step 4, LSG(2)
  // alone gives the vertex form; with LSG(1) and LSG(6) also on, GRADPT.OLD appears and the form
  // is by cells.
  const Row rows[] = {
      {1, 3, 1, true, false, false, false, false, {}, false, {}},
      // The solution runs (here with no domain laid out) and USER is set.
      {8, 14, 1, true, false, false, false, false, {}, true, {}},
      {8, 13, 1, true, false, false, false, false, {}, false, {}},  // USER left alone
      {19, 1, 2, true, true, false, false, false, {}, false, {}},   // steady: no re-linking
      {19, 1, 1, false, true, false, false, false, {}, false, {}},  // first step
      {19, 1, 2, false, true, false, false, false, {}, false, {}},
      {19, 1, 2, false, false, false, false, false, {}, false, {}},
      {19, 8, 3, false, false, true, true, true, {}, false, {}},  // not the last step
      {19, 8, 4, false, false, true, true, true, {}, false, {"GRADPT.OLD", "cell form"}},
      {19, 8, 4, false, false, false, true, false, {}, false, {"vertex form"}},
      {19, 3, 4, false, false, true, true, true, {}, false, {}},
  };
  const std::filesystem::path start = std::filesystem::current_path();
  // The result files go to the current directory, so the test moves into one of its own; the
  // process id keeps parallel runs apart.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("fgem_entry_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  // Removes what it finds, so that a file from one row cannot count for the next. GRADPT.OLD is
  // looked for first, which fixes the order of the expected list.
  auto files_written = [] {
    Calls found;
    if (std::filesystem::remove("GRADPT.OLD")) found.push_back("GRADPT.OLD");
    std::ifstream in("TECFGE.DAT");
    if (in) {
      std::stringstream text;
      text << in.rdbuf();
      found.push_back(text.str().find("BLANK") == std::string::npos ? "cell form" : "vertex form");
      std::filesystem::remove("TECFGE.DAT");
    }
    return found;
  };
  for (const Row& r : rows) {
    IGR = r.igr, ISC = r.isc, ISTEP = r.istep, LSTEP = 4;
    STEADY = r.steady;
    LSLIDE = r.slide;
    LSG[1] = r.lsg1, LSG[2] = r.lsg2, LSG[6] = r.lsg6;
    // Cleared for each row, so that a true value afterwards can only come from this call.
    USER = false;
    not_built_calls.clear();
    GXFGEM();
    EXPECT_EQ(not_built_calls, r.calls) << r.igr << "," << r.isc << " step " << r.istep;
    EXPECT_EQ(static_cast<bool>(USER), r.user) << r.igr << "," << r.isc;
    EXPECT_EQ(files_written(), r.files) << r.igr << "," << r.isc << " step " << r.istep;
  }
  // Back to the starting directory before the temporary one is deleted.
  std::filesystem::current_path(start);
  std::filesystem::remove_all(dir);
}

TEST_F(FineGridEntry, ResidualResetAtTheStepStart) {
  lay_out({{1, "P1  ", store(1), true}, {14, "H1  ", store(2), true}});
  NSOL = 2;
  L0TOTFG = 8000;
  // Entries count from L0TOTFG + 1, one per solved variable; 0.25 differs from the reset value
  // 1.1, so an untouched entry shows.
  F[L0TOTFG + 1] = F[L0TOTFG + 2] = 0.25f;
  IGR = 19, ISC = 1, ISTEP = 1;
  GXFGEM();
  EXPECT_EQ(F[L0TOTFG + 1], 1.1f);
  EXPECT_EQ(F[L0TOTFG + 2], 1.1f);
}

// The start checks: face flags, the user hooks, and in three dimensions whole-field solution of
// every solved variable, reported once with a line per changed variable on the screen unit.
TEST_F(FineGridEntry, StartChecks) {
  lay_out({{1, "P1  ", store(1), true}, {14, "H1  ", store(2), true}, {16, "C1  ", store(3), true}});
  NSOL = 3;
  // One variable already carries the factor 5 and two lack it: 5 stays, 1 becomes 5 and 3 becomes
  // 15, hence two changed lines below.
  ISLN[1] = 5, ISLN[14] = 1, ISLN[16] = 3;
  LUSCRN = kPrintUnit;
  // LUPRT differs from the screen unit here, so the check after the call shows that it is left as
  // it was found.
  const int32_t other_unit = LUPRT + 1;
  LUPRT = other_unit;
  NX = 4, NY = 1, NZ = 3;
  IGR = 1, ISC = 1;
  GXFGEM();
  EXPECT_EQ(LUPRT, other_unit);
  EXPECT_TRUE(UCONV && UDIFF && USOLVE);
  // Index 0 is filler, as FACEON counts from 1. Faces 1 and 2 are off because NY is 1.
  const bool faces[7] = {false, false, false, true, true, true, true};
  for (int32_t f = 1; f <= 6; ++f) EXPECT_EQ(static_cast<bool>(FACEON[f]), faces[f]) << f;
  EXPECT_EQ(ISLN[1], 5);
  EXPECT_EQ(ISLN[14], 5);
  EXPECT_EQ(ISLN[16], 15);
  EXPECT_TRUE(WHOLEP);
  LUPRT = kPrintUnit;
  const auto lines = printed();
  int heads = 0, changed = 0;
  for (const std::string& l : lines) {
    heads += l.find("All variables should be solved in the") != std::string::npos;
    changed += l.rfind("   Whole-Field solution allowed for ", 0) == 0;
  }
  EXPECT_EQ(heads, 1);
  EXPECT_EQ(changed, 2);
  EXPECT_TRUE(has_line(lines, "   Whole-Field solution allowed for H1  "));
  EXPECT_TRUE(has_line(lines, "   Whole-Field solution allowed for C1  "));
}

// With NZ = 1 the value 3 stays 3, where three dimensions made it 15, and faces 5 and 6 go off
// instead of 1 and 2.
TEST_F(FineGridEntry, TwoDimensionalRunKeepsItsSolutionSwitches) {
  lay_out({{14, "H1  ", store(1), true}});
  NSOL = 1;
  ISLN[14] = 3;
  NX = 4, NY = 5, NZ = 1;
  FGSTRT();
  EXPECT_EQ(ISLN[14], 3);
  EXPECT_TRUE(FACEON[1] && FACEON[3]);
  EXPECT_FALSE(FACEON[5] || FACEON[6]);
}

}  // namespace
}  // namespace braxo
