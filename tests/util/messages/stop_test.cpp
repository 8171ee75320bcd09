// End of run and end of program: texts, the unwinding of failed runs, and exit statuses.
#include "util/messages/stop.hpp"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "rundata/file_references.hpp"
#include "control/process_entry.hpp"
#include "util/messages/startup_trace.hpp"
#include "platform/recio/recio.hpp"
#include "platform/sys/sys.hpp"
#include "rundata/blocks.hpp"
#include "rundata/run_state.hpp"
#include "support/global_state.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/text_window.hpp"

namespace braxo {
namespace {

class Stops : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::reset_global_state();
    LSWEEP = 50;
    LSTEP = 10;
    LITHYD = 3;
  }
  // The lines that reached the text window, in order. The end-of-output wait resets the line
  // count but leaves the store, so the slots are read until the first empty one.
  std::vector<std::string> window_lines() const {
    std::vector<std::string> lines;
    for (int slot = 1; slot <= WINRNG_LINES && !text_window.WINRNG[slot].is_blank(); ++slot)
      lines.emplace_back(text_window.WINRNG[slot].trimmed());
    return lines;
  }
  bool window_has(const std::string& text) const {
    for (const std::string& l : window_lines())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(Stops, ErrorStopInAMultiRunWithRunsLeftUnwindsToTheRunLoop) {
  for (int32_t code : {1, 2, 3}) {
    IMAIN = 1;
    NRUN = 3;
    LSWEEP = 50;
    try {
      BRXOUT(code);
      FAIL() << "BRXOUT returned into a failed run, code " << code;
    } catch (const RunStop& stop) {
      EXPECT_EQ(stop.code, code);
    }
    EXPECT_EQ(LSWEEP, 0);
    EXPECT_EQ(LSTEP, 0);
    EXPECT_EQ(LITHYD, 0);
  }
  EXPECT_TRUE(window_has(" Error stop. See message in RESULT."));
}

// The message an error stop leaves in RESULT is shown where the stop is announced: the last
// message lines written to the printed output, or those a failure held for a later stop.
TEST_F(Stops, AnErrorStopShowsItsMessageOnTheScreenUnit) {
  const std::string result = (std::filesystem::temp_directory_path() /
                              ("braxo_stop_" + std::to_string(::getpid()))).string();
  recio::OpenOptions options;
  options.file = result;
  options.status = recio::FileStatus::Replace;
  ASSERT_EQ(recio::open_unit(14, options), recio::IO_OK);
  LUPRT = 14;
  IMAIN = 1;
  NRUN = 3;
  const auto stop = [] {
    try {
      BRXOUT(1);
    } catch (const RunStop&) {
    }
  };
  begin_stop_message();
  for (int k = 1; k <= 10; ++k) WRTX40("line " + std::to_string(k));
  // The window's lines without the blanks that lead them.
  const auto shown = [this] {
    std::vector<std::string> lines = window_lines();
    for (std::string& l : lines) l.erase(0, l.find_first_not_of(' '));
    return lines;
  };
  stop();
  std::vector<std::string> expected;
  for (int k = 3; k <= 10; ++k) expected.push_back("line " + std::to_string(k));
  expected.emplace_back("Error stop. See message in RESULT.");
  EXPECT_EQ(shown(), expected);

  text_window = TextWindowState{};
  begin_stop_message();
  WRTX40("the reader failed");
  hold_stop_message();
  WRTX40("what the layout wrote after it");
  stop();
  EXPECT_EQ(shown(), (std::vector<std::string>{"the reader failed",
                                               "Error stop. See message in RESULT."}));

  // A line the failing routine put on the screen unit itself is not shown twice.
  text_window = TextWindowState{};
  LUSCRN = screen_unit();
  begin_stop_message();
  WRTX40("X is not built yet");
  WRTXU6("X is not built yet");
  WRTX40("run terminated");
  stop();
  EXPECT_EQ(shown(), (std::vector<std::string>{"X is not built yet", "run terminated",
                                               "Error stop. See message in RESULT."}));

  // Printed output on the screen unit: the message is there already, nothing is repeated.
  text_window = TextWindowState{};
  LUPRT = screen_unit();
  begin_stop_message();
  WRTX40("said on the screen");
  stop();
  EXPECT_EQ(shown(), (std::vector<std::string>{"said on the screen", "Error stop. See message in RESULT.",
                                               "error stop"}));
  recio::close_unit(14);
  std::filesystem::remove(result);
}

// Whatever way a stop's message took to RESULT, the stop shows it on the screen unit: the
// message writers, a formatted or list-directed write on the unit itself, a record of the
// printed output. A store printed after the message is a table, not the message; a message
// written inside such a print still counts. Terminated runs and immediate stops show theirs too.
TEST_F(Stops, EveryErrorStopShowsTheMessageItLeftInResult) {
  const std::string result = (std::filesystem::temp_directory_path() /
                              ("braxo_stop_routes_" + std::to_string(::getpid()))).string();
  recio::OpenOptions options;
  options.file = result;
  options.status = recio::FileStatus::Replace;
  struct Case {
    const char* what;
    void (*message)();
    void (*stop)();
    std::vector<std::string> shown;  // before the stop's own lines
  };
  const Case cases[] = {
      {"a list-directed write on the unit",
       [] { recio::write_list(14, {"mixture density varies:", 2}); }, [] { BRXOUT(1); },
       {"mixture density varies:           2"}},
      {"a formatted write on the unit",
       [] { recio::write_formatted(14, "(A/A)", {" by PATCH -> MB3", " Reset NDMB"}); },
       [] { WAYOUT(1); }, {"by PATCH -> MB3", "Reset NDMB"}},
      {"records of the printed output", [] { print_record("a patch named RADI.. exists"); },
       [] { BRXOUT(2); }, {"a patch named RADI.. exists"}},
      {"a message and its line of the result file",
       [] {
         WRTX40("RDDF10: Error reading PATCH data");
         recio::write_list(14, {"RDDF10: Error reading PATCH data"});
       },
       [] { BRXOUT(1); }, {"RDDF10: Error reading PATCH data"}},
      {"a store printed after the message",
       [] {
         WRTX40("error in x-direction grid setting.");
         const TablePrintout printing;
         for (int row = 1; row <= 12; ++row) print_record(" row " + std::to_string(row));
       },
       [] { BRXOUT(1); }, {"error in x-direction grid setting."}},
      {"a message inside a print-out",
       [] {
         const TablePrintout printing;
         print_record(" row 1");
         WRTX40("L0PVAR: no such patch");
       },
       [] { BRXOUT(1); }, {"L0PVAR: no such patch"}},
      {"an immediate stop", [] { WRTX80("G12DF ERROR"); }, [] { immediate_stop(); },
       {"G12DF ERROR"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::reset_global_state();
    ASSERT_EQ(recio::open_unit(14, options), recio::IO_OK);
    LUPRT = 14;
    IMAIN = 1;
    NRUN = 1;
    c.message();
    try {
      c.stop();
    } catch (const RunStop&) {
    } catch (const ProgramStop&) {
    }
    std::vector<std::string> shown = window_lines();
    for (std::string& l : shown) l.erase(0, l.find_first_not_of(' '));
    ASSERT_GE(shown.size(), c.shown.size());
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + c.shown.size()), c.shown);
  }
  recio::close_unit(14);
  std::filesystem::remove(result);
}

// The error stop never returns: what it ends depends on its scope and on the runs left, not on
// the code. A run's stop leaves a multi-run to the run loop and ends the program at the last run
// (as an error stop that has written its closing line: code -1); a program's stop ends the
// program however many runs remain.
TEST_F(Stops, TheErrorStopEndsTheRunOrTheProgramByItsScope) {
  struct Case {
    StopScope scope;
    int32_t nrun;
    int32_t code;
    bool run_stop;      // unwinds to the run loop, else to the process entry
    int32_t carried;    // the code the exception carries
    int status;         // the process's exit status after it
    const char* line;   // the stop's closing line on the screen unit
  };
  const Case cases[] = {
      {StopScope::run, 3, 1, true, 1, 1, " Error stop. See message in RESULT."},
      {StopScope::run, 3, 3, true, 3, 3, nullptr},
      {StopScope::run, 1, 1, false, -1, 1, " Error stop. See message in RESULT."},
      {StopScope::run, 1, 2, false, 2, 2, "  ERROR STOP REACHED. RUN TERMINATED."},
      {StopScope::program, 3, 1, false, 1, 1, "  ERROR STOP REACHED CHECK DATA."},
      {StopScope::program, 3, 3, false, 3, 3, "  RUN ABORTED BY THE USER."},
  };
  for (const Case& c : cases) {
    testing_support::reset_global_state();
    IMAIN = 1;
    NRUN = c.nrun;
    const std::string which = (c.scope == StopScope::run ? "run" : "program") +
                              std::string(" scope, code ") + std::to_string(c.code) +
                              ", runs " + std::to_string(c.nrun);
    bool run_stop = false;
    int32_t carried = 0;
    try {
      error_stop(c.code, c.scope);
    } catch (const RunStop& stop) {
      run_stop = true;
      carried = stop.code;
    } catch (const ProgramStop& stop) {
      carried = stop.code;
      EXPECT_EQ(stop.exit_status, c.status) << which;
    }
    EXPECT_EQ(run_stop, c.run_stop) << which;
    EXPECT_EQ(carried, c.carried) << which;
    EXPECT_EQ(process_exit_status(), c.status) << which;
    if (c.line) {
      EXPECT_TRUE(window_has(c.line)) << which;
    }
    EXPECT_FALSE(window_has("Normal stop")) << which;
  }
}

TEST_F(Stops, NormalEndOfANonLastRunReturns) {
  IMAIN = 1;
  NRUN = 2;
  run_clock_seconds = 42;
  EXPECT_EQ(BRXOUT(0), 0);
  const std::vector<std::string> lines = window_lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], " Normal stop reached in program.");
  EXPECT_EQ(lines[1], " Clock time of this run was       42 seconds.");
  EXPECT_EQ(process_exit_status(), 0);
}

TEST_F(Stops, ErrorStopInTheLastRunEndsTheProgramWithoutASecondClosingLine) {
  IMAIN = 1;
  NRUN = 1;
  try {
    BRXOUT(1);
    FAIL();
  } catch (const ProgramStop& stop) {
    EXPECT_EQ(stop.exit_status, 1);
  }
  EXPECT_TRUE(window_has(" Error stop. See message in RESULT."));
  EXPECT_FALSE(window_has("ERROR STOP REACHED"));
}

// The program's error stop announces itself as a run's does, with the line " error stop" in the
// printed output (here the window itself), then closes with its own line.
TEST_F(Stops, WayoutClosingLinesAndExitStatuses) {
  struct Case {
    int32_t code;
    std::vector<std::string> lines;
    int status;
  };
  const Case cases[] = {
      {1,
       {" Error stop. See message in RESULT.", " error stop", "  ERROR STOP REACHED CHECK DATA."},
       1},
      {2, {"  ERROR STOP REACHED. RUN TERMINATED."}, 2},
      {3, {"  RUN ABORTED BY THE USER."}, 3},
      {-1, {}, 1},
  };
  for (const Case& c : cases) {
    testing_support::reset_global_state();
    try {
      WAYOUT(c.code);
      FAIL() << "WAYOUT returned for code " << c.code;
    } catch (const ProgramStop& stop) {
      EXPECT_EQ(stop.exit_status, c.status) << c.code;
    }
    EXPECT_EQ(window_lines(), c.lines) << c.code;
  }
}

TEST_F(Stops, NormalStopLineOnlyOncePerProcess) {
  EXPECT_EQ(WAYOUT(0), 0);
  text_window.NWLINE = 1;  // keep the second call from writing over slot 1
  EXPECT_EQ(WAYOUT(0), 0);
  const std::vector<std::string> lines = window_lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "  Normal stop reached in program");
}

// The start-up trace file on its unit, as the main program opens it; read back after the unit is
// closed.
class StartupTrace {
 public:
  StartupTrace()
      : path_((std::filesystem::temp_directory_path() /
               ("braxo-dbbrx-" + std::to_string(::getpid())))
                  .string()) {
    recio::OpenOptions options;
    options.file = path_;
    options.status = recio::FileStatus::Replace;
    EXPECT_EQ(recio::open_unit(DBBRX_UNIT, options), recio::IO_OK);
  }
  ~StartupTrace() {
    recio::close_unit(DBBRX_UNIT);
    std::filesystem::remove(path_);
  }
  std::vector<std::string> lines() {
    recio::close_unit(DBBRX_UNIT);
    std::vector<std::string> lines;
    std::ifstream in(path_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

 private:
  std::string path_;
};

TEST_F(Stops, BrxoutTracesItsStepsWhileTheStartupTraceIsOn) {
  {
    StartupTrace trace;
    DBBRX = true;
    IMAIN = 1;
    NRUN = 1;
    EXPECT_THROW(BRXOUT(1), ProgramStop);
    EXPECT_EQ(trace.lines(), (std::vector<std::string>{
                                 " in brxout, i=           1", " in brxout, after writing",
                                 " in brxout, after grclzz", " in brxout, calling wayout"}));
  }
  {
    // A run that is not the last returns after writing; a normal end of the last run returns
    // after closing the graphics.
    StartupTrace trace;
    IMAIN = 1;
    NRUN = 2;
    EXPECT_EQ(BRXOUT(0), 0);
    IMAIN = 2;
    EXPECT_EQ(BRXOUT(0), 0);
    EXPECT_EQ(trace.lines(),
              (std::vector<std::string>{" in brxout, i=           0", " in brxout, after writing",
                                        " in brxout, i=           0", " in brxout, after writing",
                                        " in brxout, after grclzz"}));
  }
  {
    // Without the trace file the lines go nowhere.
    StartupTrace trace;
    DBBRX = false;
    IMAIN = 1;
    NRUN = 1;
    EXPECT_EQ(BRXOUT(0), 0);
    EXPECT_TRUE(trace.lines().empty());
  }
}

// Process exit status: 0 only when every run ended normally.
void two_runs_first_fails() {
  NRUN = 2;
  for (IMAIN = 1; IMAIN <= NRUN; ++IMAIN) {
    try {
      if (IMAIN == 1) BRXOUT(1);
      if (IMAIN == 2) BRXOUT(0);
    } catch (const RunStop&) {
    }
  }
}
void single_run_normal() {
  NRUN = 1;
  IMAIN = 1;
  BRXOUT(0);
}
void single_run_aborted() {
  NRUN = 1;
  IMAIN = 1;
  BRXOUT(3);
}

TEST_F(Stops, ProcessExitStatusReflectsEveryRun) {
  EXPECT_EQ(run_process(single_run_normal), 0);
  testing_support::reset_global_state();
  EXPECT_EQ(run_process(two_runs_first_fails), 1);
  testing_support::reset_global_state();
  EXPECT_EQ(run_process(single_run_aborted), 3);
}

}  // namespace
}  // namespace braxo

namespace braxo {
namespace {

// An interrupt is said where somebody sees it: on the screen once the settings have connected it
// to standard output, else on standard error as well, also while the screen's reference still
// names the message file lunit6 (a signal in the first milliseconds of a run).
TEST_F(Stops, AnInterruptIsSaidOnTheScreenOrOnStandardError) {
  const std::string file = (std::filesystem::temp_directory_path() /
                            ("braxo_interrupt_" + std::to_string(::getpid()))).string();
  const struct {
    const char* what;
    bool screen_on_standard_output;
  } cases[] = {{"the screen's unit still the message file", false},
               {"the screen's unit on standard output", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::reset_global_state();
    constexpr int32_t unit = 6;
    if (c.screen_on_standard_output) {
      ASSERT_EQ(recio::connect_standard(unit, recio::StandardStream::Output), recio::IO_OK);
    } else {
      recio::OpenOptions options;
      options.file = file;
      options.status = recio::FileStatus::Replace;
      ASSERT_EQ(recio::open_unit(unit, options), recio::IO_OK);
    }
    FREFTB[6].LU = unit;
    LUPRT = unit;
    sys::clear_interrupt();
    sys::catch_interrupts();
    ASSERT_EQ(raise(SIGTERM), 0);
    ::testing::internal::CaptureStderr();
    try {
      poll_interrupt();
      ADD_FAILURE() << "the interrupt did not stop the program";
    } catch (const ProgramStop& stop) {
      EXPECT_EQ(stop.exit_status, 3);
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    const std::string line = " Run interrupted by SIGTERM before its first sweep.";
    EXPECT_EQ(said.find(line) != std::string::npos, !c.screen_on_standard_output) << said;
    recio::close_all_units();
    sys::clear_interrupt();
    for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ}) signal(s, SIG_DFL);
  }
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace braxo
