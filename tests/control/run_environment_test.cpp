// A run survives its environment: the terminal or the reader of its output going away, a limit
// on the size of its files, input that never ends, another run writing the same field file, a
// folder it may not write, a folder in the place of its field file, another user's run in its
// folder. Each test runs the solver itself, the way a user meets these conditions.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "control/process_entry.hpp"
#include "support/application_cases.hpp"
#include "support/brxdat_writer.hpp"
#include "support/case_directory.hpp"
#include "support/field_dump.hpp"
#include "support/body_fitted_cases.hpp"
#include "support/builtin_cases.hpp"
#include "support/laminar_cases.hpp"
#include "support/nox_cases.hpp"
#include "support/particle_cases.hpp"
#include "support/run_solver.hpp"
#include "support/timing.hpp"
#include "support/unprivileged_runs.hpp"

namespace braxo::testing_support {
namespace {

namespace fs = std::filesystem;

const std::string kOldFields = "the fields of an earlier run\n";

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A line as the messages write it, when it is longer than their 80 columns: cut there, each
// further piece of 79 characters on a line of its own after a blank.
std::string as_message(const std::string& line) {
  std::string text = line.substr(0, 80);
  for (size_t at = 80; at < line.size(); at += 79) text += "\n " + line.substr(at, 79);
  return text;
}

// The cavity that sweeps until it is stopped: on 100 x 100 cells its residuals take minutes to
// settle at the precision of the field store, which ends a run (24 x 24 cells settle within a
// fifth of a second, and a run of another user's held its folder no longer than that). Its
// screen unit gets the start-up lines, then nothing for 10000 sweeps.
BrxdatFile endless_cavity() {
  BrxdatFile file = fixed_sweeps_cavity(100, 1000000);
  file.run(1).set("TSTSWP", 10000);
  return file;
}

// The run's printed output `result` (which may not be there yet) says that its main loop begins.
bool main_loop_begun(const std::string& result) {
  std::ifstream in(result);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return text.find("--- INTEGRATION OF EQUATIONS BEGINS ---") != std::string::npos;
}

// `action` once the run is in its main loop, however long that takes on a busy machine: its
// printed output `result` says so before the first sweep begins (a signal while the run reads its
// data ends it before its first sweep).
RunOptions once_running(std::function<void(pid_t)> action, bool& done,
                        const std::string& result) {
  RunOptions options;
  options.while_running = [action, &done, result](pid_t pid, double, const SolverRun&) {
    if (done || !main_loop_begun(result)) return;
    action(pid);
    done = true;
  };
  return options;
}

// The solver run through bash, which sets the scene first (a limit, a pipe): `script` names the
// solver "$0".
SolverRun run_in_shell(const CaseDirectory& dir, const std::string& script) {
  return run_program("/bin/bash", {"-c", script, solver_binary()}, dir.path(),
                     RunOptions{.time_limit_seconds = 60});
}

// ---- Signals and limits ------------------------------------------------------------------------

// SIGHUP (the terminal closed) and SIGPIPE (`braxo | head -1`) end the run as SIGTERM does: exit
// status 3, the printed output ending with the interrupt's lines. A write beyond the file-size
// limit is an error stop naming the file, as a full disk is. Either way the old field file is
// kept, and neither the folder's marker nor a temporary of the field file is left behind.
TEST(RunEnvironment, HangUpBrokenPipeAndSizeLimitEndTheRunAsDocumented) {
  enum class Scene { hang_up, broken_pipe, size_limit };
  struct Case {
    const char* what;
    Scene scene;
    int exit_status;
    std::vector<std::string> result_end;  // the last lines of RESULT (a prefix for the first)
  };
  const Case cases[] = {
      {"SIGHUP",
       Scene::hang_up,
       3,
       {" Run interrupted by SIGHUP at sweep", " The previous field files are kept."}},
      {"SIGPIPE",
       Scene::broken_pipe,
       3,
       {" Run interrupted by SIGPIPE", " The previous field files are kept."}},
      {"file-size limit",
       Scene::size_limit,
       1,
       {" Error in writing to the file", " phi", " File too large", " error stop"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CaseDirectory dir;
    const std::string phi = dir.settings().dump_file();
    dir.write_file(phi, kOldFields);
    SolverRun run;
    if (c.scene == Scene::hang_up) {
      dir.write_brxdat(endless_cavity());
      bool sent = false;
      run = run_solver(
          dir, once_running([](pid_t pid) { kill(pid, SIGHUP); }, sent, dir.path("result")));
      ASSERT_TRUE(sent);
    } else if (c.scene == Scene::broken_pipe) {
      dir.write_brxdat(endless_cavity());
      run = run_in_shell(dir, "\"$0\" | head -n 1 > /dev/null; exit ${PIPESTATUS[0]}");
    } else {
      // The 64 x 64 cavity's field file (some 160 kB) is beyond the limit, its printed output
      // is not. The shell leaves SIGXFSZ as it is: the solver itself must not die of it.
      BrxdatFile file = lid_cavity(64);
      file.run(1).set("LSWEEP", 10);
      dir.write_brxdat(file);
      run = run_in_shell(dir, "ulimit -f 58; exec \"$0\"");
    }
    EXPECT_EQ(run.exit_status, c.exit_status) << run.out << run.err;
    // The lines as the message writers place them (texts of 40 columns stand right-justified).
    std::vector<std::string> result = dir.read_lines("result");
    for (std::string& line : result) {
      const size_t first = line.find_first_not_of(' ');
      if (first != std::string::npos && first > 1) line.erase(0, first - 1);
    }
    ASSERT_GE(result.size(), c.result_end.size());
    const size_t from = result.size() - c.result_end.size();
    EXPECT_TRUE(result[from].starts_with(c.result_end[0])) << result[from];
    for (size_t k = 1; k < c.result_end.size(); ++k) EXPECT_EQ(result[from + k], c.result_end[k]);
    EXPECT_EQ(dir.read_file(phi), kOldFields);
    EXPECT_FALSE(dir.has_file(RUN_FOLDER_MARKER));
    EXPECT_EQ(whole_file_temporaries(dir.path(), phi), std::vector<std::string>{});
  }
}

// A limit on memory that lets the work array be had but not the words the run asks for ends the
// run before its first sweep, naming the limit: the array takes what the limit leaves beside the
// rest of the program's room, which holds what the run keeps beside it, so that the run is not
// refused memory on its way. The limit is searched for between one that leaves no array and one
// the run's need meets. The body-fitted cavity of 128 x 128 cells needs some 3.3 million words
// in F, well above the least F may have.
TEST(RunEnvironment, AMemoryLimitThatHoldsTheArrayButNotTheRunIsNamedBeforeTheFirstSweep) {
  if (kSanitizedBuild) GTEST_SKIP() << "a sanitized solver reserves its shadow memory beyond any limit";
  CaseDirectory dir;
  BrxdatFile file = bfc_cavity(128);
  file.run(1).set("LSWEEP", 2);
  dir.write_brxdat(file);
  write_case_files(dir, bfc_cavity_files(128));
  long long low = 10000, high = 1000000;  // kB: no array, the run's need met
  for (int tries = 0; tries < 14 && high - low > 100; ++tries) {
    const long long limit = (low + high) / 2;
    SCOPED_TRACE("ulimit -v " + std::to_string(limit));
    RunOptions options;
    options.address_space_limit = limit * 1024;
    const SolverRun run = run_solver(dir, options);
    EXPECT_FALSE(contains(run.err, "ran out of memory")) << run.err;
    if (contains(run.err, "could not be allocated")) {
      low = limit;
    } else if (run.exit_status == 0) {
      high = limit;
    } else {
      EXPECT_EQ(run.exit_status, 1) << run.out << run.err;
      const std::string result = dir.read_file("result");
      EXPECT_TRUE(contains(result, "as the memory limit leaves it, currently")) << result;
      EXPECT_TRUE(contains(result, " MB): allow the program more memory (ulimit -v)")) << result;
      EXPECT_FALSE(contains(result, "Number used after BFC allowance is")) << result;
      return;
    }
  }
  ADD_FAILURE() << "no limit between " << low << " and " << high << " kB held the array alone";
}

// The printed output reaches RESULT line by line: a run killed outright leaves what it printed,
// up to its last line.
TEST(RunEnvironment, AKilledRunLeavesWhatItPrinted) {
  CaseDirectory dir;
  dir.write_brxdat(endless_cavity());
  bool killed = false;
  const SolverRun run =
      run_solver(dir, once_running([](pid_t pid) { kill(pid, SIGKILL); }, killed,
                                  dir.path("result")));
  ASSERT_TRUE(killed);
  EXPECT_EQ(run.exit_status, 128 + SIGKILL);
  const std::string result = dir.read_file("result");
  EXPECT_TRUE(contains(result, "\n --- INTEGRATION OF EQUATIONS BEGINS ---\n")) << result;
  EXPECT_TRUE(result.ends_with("\n"))
      << result.substr(result.size() - std::min<size_t>(80, result.size()));
}

// ---- Input that never ends ---------------------------------------------------------------------

// A run-data file without line ends is refused after a bounded read, naming its line: a link to
// /dev/zero (under a limit of 1 GB of address space, which reading it whole would exceed at once),
// and a file of one line of 3 MB.
TEST(RunEnvironment, ALineWithoutEndIsRefusedAfterABoundedRead) {
  for (const bool device : {true, false}) {
    SCOPED_TRACE(device ? "/dev/zero" : "one line of 3 MB");
    CaseDirectory dir;
    if (device) {
      fs::create_symlink("/dev/zero", dir.path("brxdat"));
    } else {
      dir.write_file("brxdat", std::string(3 << 20, '1'));
    }
    // (A sanitized solver reserves its shadow memory beyond any such limit: it runs without.)
    const std::string limit = kSanitizedBuild ? "" : "ulimit -v 1000000; ";
    const SolverRun run = run_in_shell(dir, limit + "exec \"$0\"");
    EXPECT_EQ(run.exit_status, 1) << run.out << run.err;
    const std::string line = "File brxdat, line 1: a line longer than 1048576 characters.";
    EXPECT_TRUE(contains(run.out, line)) << run.out;
    EXPECT_TRUE(contains(dir.read_file("result"), line)) << dir.read_file("result");
    EXPECT_FALSE(dir.has_file(RUN_FOLDER_MARKER));
  }
}

// The case's `file` made a pipe that a shell fed by the script `feed` writes into ("$0" the
// pipe), ready once `fed` is there: the feeder's output goes nowhere, so it never holds the run's.
std::string fed_pipe(const CaseDirectory& dir, const std::string& file, const std::string& feed) {
  EXPECT_EQ(mkfifo(dir.path(file).c_str(), 0644), 0);
  return "(exec > " + file + "; : > fed; " + feed + ") < /dev/null > /dev/null 2>&1 & ";
}

// A feeder still waiting for a reader of its pipe gets one that goes at once: it ends.
void release_feeder(const CaseDirectory& dir, const std::string& file) {
  const int fd = ::open(dir.path(file).c_str(), O_RDONLY | O_NONBLOCK);
  if (fd >= 0) ::close(fd);
}

// Whether process `pid` holds the file at `path` open.
bool holds_open(pid_t pid, const std::string& path) {
  std::error_code error;
  const fs::path target = fs::weakly_canonical(path, error);
  const fs::path fds = "/proc/" + std::to_string(pid) + "/fd";
  // (Error codes throughout: the process may end while its descriptors are read.)
  for (fs::directory_iterator fd(fds, error), end; !error && fd != end; fd.increment(error)) {
    std::error_code unreadable;
    if (fs::read_symlink(fd->path(), unreadable) == target) return true;
  }
  return false;
}

// A stop signal 1 s after `ready` first holds for the run (the process, once its shell has made
// it the solver) in the shell `script`: the seconds from the signal to the run's end.
struct SignalledRun {
  SolverRun run;
  bool sent = false;
  double seconds_to_end = 0.0;
};
SignalledRun signal_when(const CaseDirectory& dir, const std::string& script, int signal,
                         std::function<bool(pid_t)> ready) {
  using Clock = std::chrono::steady_clock;
  SignalledRun r;
  Clock::time_point ready_at{}, sent_at{};
  bool was_ready = false;
  RunOptions options;
  options.time_limit_seconds = 120;
  options.while_running = [&](pid_t pid, double, const SolverRun&) {
    if (r.sent) return;
    if (!was_ready) {
      if (!ready(pid)) return;
      was_ready = true;
      ready_at = Clock::now();
    }
    if (Clock::now() - ready_at < std::chrono::seconds(1)) return;
    kill(pid, signal);
    sent_at = Clock::now();
    r.sent = true;
  };
  r.run = run_program("/bin/bash", {"-c", script, solver_binary()}, dir.path(), options);
  if (r.sent) r.seconds_to_end = std::chrono::duration<double>(Clock::now() - sent_at).count();
  return r;
}

// The case of an example whose run searches a text file of the user's: the NOx box (ch4dat, q1),
// the thin plate (props) or the particle channel (inla).
void write_searched_file_case(CaseDirectory& dir, const std::string& example) {
  if (example == "nox_zeldovich") {
    dir.write_brxdat(nox_box());
    dir.write_file("q1", nox_q1());
    dir.write_file("ch4dat", nox_data_file());
  } else if (example == "thin_plate") {
    dir.write_brxdat(thin_plate());
    write_case_files(dir, thin_plate_files());
  } else {
    dir.write_brxdat(particle_channel());
    dir.write_file("inlb", particle_channel_inlet('b'));
  }
}

// Input that never ends, from a pipe fed without end where a case's run searches a file: the
// NOx model's data file (each record echoed to RESULT), the properties file searched for its
// keys, the particle tracker's inlet file (each line a warning), Q1 of blank lines. SIGTERM ends
// each in order within seconds, with RESULT of bounded size ending in the interrupt's lines.
TEST(RunEnvironment, SigtermEndsARunReadingInputThatNeverEnds) {
  struct Case {
    const char* example;
    const char* file;
    const char* line;  // the line fed again and again
  };
  const Case cases[] = {
      {"nox_zeldovich", "ch4dat", "x"},
      {"nox_zeldovich", "q1", ""},
      {"thin_plate", "props", "x"},
      {"particle_channel", "inla", "  0.1 x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.example) + ", " + c.file);
    CaseDirectory dir;
    write_searched_file_case(dir, c.example);
    fs::remove(dir.path(c.file));
    const std::string feed = fed_pipe(dir, c.file, std::string("exec yes '") + c.line + "'");
    const SignalledRun r = signal_when(dir, feed + "exec \"$0\"", SIGTERM,
                                       [&](pid_t) { return dir.has_file("fed"); });
    release_feeder(dir, c.file);
    ASSERT_TRUE(r.sent) << r.run.out << r.run.err;
    EXPECT_EQ(r.run.exit_status, 3) << r.run.out.substr(0, 4000) << r.run.err;
    EXPECT_LT(r.seconds_to_end, 20.0);
    const std::string result = dir.read_file("result");
    EXPECT_LT(result.size(), 400u << 20);
    EXPECT_TRUE(contains(result, " Run interrupted by SIGTERM")) << result.substr(0, 4000);
    EXPECT_TRUE(result.ends_with(" The previous field files are kept.\n"))
        << result.substr(result.size() - std::min<size_t>(result.size(), 2000));
    EXPECT_FALSE(dir.has_file(RUN_FOLDER_MARKER));
  }
}

// Files of bytes that are no text where a run searches a text file (/dev/urandom in the place of
// the NOx model's data file, the properties file, the inlet file) stop the run at once, naming
// the file and the line.
TEST(RunEnvironment, ADeviceOfRandomBytesInThePlaceOfASearchedFileIsRefused) {
  struct Case {
    const char* example;
    const char* file;
    std::string place;  // how the message names the line
  };
  // (Which line it is depends on the bytes: an empty line or one of letters is passed over.)
  const Case cases[] = {
      {"nox_zeldovich", "ch4dat", ", record "},
      {"nox_zeldovich", "q1", ", line "},
      {"thin_plate", "props", " line "},
      {"particle_channel", "inla", ", line "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.example) + ", " + c.file);
    CaseDirectory dir;
    write_searched_file_case(dir, c.example);
    fs::remove(dir.path(c.file));
    fs::create_symlink("/dev/urandom", dir.path(c.file));
    const SolverRun run = run_solver(dir, 60);
    EXPECT_NE(run.exit_status, 0) << run.out << run.err;
    EXPECT_NE(run.exit_status, 3) << run.out << run.err;
    // (The tracker's messages go to the screen.)
    const std::string said = dir.read_file("result") + run.out;
    EXPECT_TRUE(contains(said, "a byte that is no character, in column "))
        << said.substr(said.size() - std::min<size_t>(said.size(), 3000));
    EXPECT_TRUE(contains(said, c.place));
    EXPECT_TRUE(contains(said, c.file));
    EXPECT_LT(said.size(), 1u << 20);
  }
}

// A run-data file that is a pipe: nobody writes to it, or its writer wrote the first lines and
// goes no further. The run waits, and SIGTERM ends it in order, before its first sweep, with
// the interrupt's lines and no failed read.
TEST(RunEnvironment, SigtermEndsARunWaitingForItsRunData) {
  for (const bool begun : {false, true}) {
    SCOPED_TRACE(begun ? "a writer that stops" : "no writer");
    CaseDirectory dir;
    std::string script = "exec \"$0\"";
    if (begun) {
      CaseDirectory source;
      source.write_brxdat(lid_cavity(8));
      const std::string head = source.read_file("brxdat").substr(0, 200);
      dir.write_file("head", head);
      script = fed_pipe(dir, "brxdat", "cat head; exec sleep 60") + script;
    } else {
      ASSERT_EQ(mkfifo(dir.path("brxdat").c_str(), 0644), 0);
    }
    // The signal comes once the run waits on its pipe: the feeder has met its reader, or, with no
    // writer, the run holds the pipe open (a signal at a fixed time after the start may find a
    // slow machine's run before it takes signals as the user's stop).
    const SignalledRun r = signal_when(dir, script, SIGTERM, [&](pid_t pid) {
      return begun ? dir.has_file("fed") : holds_open(pid, dir.path("brxdat"));
    });
    release_feeder(dir, "brxdat");
    ASSERT_TRUE(r.sent);
    EXPECT_EQ(r.run.exit_status, 3) << r.run.out << r.run.err;
    EXPECT_LT(r.seconds_to_end, 20.0);
    // The screen holds the interrupt's lines and nothing else.
    std::vector<std::string> shown;
    for (const std::string& line : text_lines(r.run.out)) {
      const size_t first = line.find_first_not_of(' ');
      if (first != std::string::npos) shown.push_back(line.substr(first));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Run interrupted by SIGTERM before its first sweep.",
                                               "The previous field files are kept.",
                                               "RUN ABORTED BY THE USER."}))
        << r.run.out;
    EXPECT_EQ(r.run.err, "");
    EXPECT_TRUE(contains(dir.read_file("result"),
                         " Run interrupted by SIGTERM before its first sweep.\n"
                         " The previous field files are kept.\n"));
    EXPECT_FALSE(dir.has_file(RUN_FOLDER_MARKER));
  }
}

// SIGINT and SIGTERM while the run's writes to its screen, a pipe, wait for its reader: the
// writes go on once it reads, and the run ends as interrupted, with every line on the screen (a
// write that the signal broke off lost its line) and no failed write.
TEST(RunEnvironment, AStopSignalWhileTheScreenIsBehindLosesNoLine) {
  for (const char* signal : {"INT", "TERM"}) {
    SCOPED_TRACE(signal);
    CaseDirectory dir;
    // Four lines on the screen every sweep: the pipe is full well before the signal.
    BrxdatFile file = fixed_sweeps_cavity(8, 1000000);
    file.run(1).set("TSTSWP", 1);
    dir.write_brxdat(file);
    // The signal comes a second after the sweeps begin (a loaded machine may take seconds to
    // start the run); the pipe's reader reads nothing until a second after it, then takes all
    // into `screen`.
    const SolverRun run = run_in_shell(
        dir, std::string("{ \"$0\" & pid=$!; for i in $(seq 300); do "
                         "grep -qs 'INTEGRATION OF EQUATIONS BEGINS' result && break; sleep 0.1; "
                         "done; sleep 1; kill -") +
                 signal +
                 " $pid; touch signalled; wait $pid; echo $? > status; } | "
                 "{ until [ -f signalled ]; do sleep 0.1; done; sleep 1; cat > screen; }; "
                 "exit $(cat status)");
    EXPECT_EQ(run.exit_status, 3) << run.out << run.err;
    const std::string interrupted = std::string("Run interrupted by SIG") + signal + " at sweep";
    const std::string result = dir.read_file("result");
    EXPECT_TRUE(contains(result, interrupted))
        << result.substr(result.size() - std::min<size_t>(result.size(), 2000));
    const std::string screen = dir.read_file("screen");
    EXPECT_TRUE(contains(screen, interrupted));
    EXPECT_TRUE(contains(screen, "RUN ABORTED BY THE USER.\n"))
        << screen.substr(screen.size() - std::min<size_t>(screen.size(), 600));
    // Each sweep's heading and its three residual lines.
    size_t sweeps = 0, residuals = 0;
    for (const std::string& line : text_lines(screen)) {
      sweeps += contains(line, "SWEEP =");
      residuals += contains(line, "residual ratio");
    }
    EXPECT_GT(sweeps, 0u);
    EXPECT_EQ(residuals, 3 * sweeps);
    for (const char* failure : {"could not be written", "Error in writing", "Interrupted system"})
      EXPECT_FALSE(contains(result + run.err + screen, failure)) << run.err;
  }
}

// ---- Two runs, one field file ------------------------------------------------------------------

// Two runs whose field files are links to one file, the second started while the first writes
// it: each writes a temporary of its own, and the file is whole, every field of it one run's.
TEST(RunEnvironment, TwoRunsAimedAtOneFieldFileEachKeepTheirOwnFields) {
  CaseDirectory first, second, shared;
  const std::string phi = first.settings().dump_file();
  shared.write_file(phi, kOldFields);
  for (const CaseDirectory* dir : {&first, &second})
    fs::create_symlink(shared.path(phi), dir->path(phi));
  first.write_brxdat(stored_fields_dump(20, 7.5));
  second.write_brxdat(stored_fields_dump(20, 8.5));

  SolverRun other;
  bool started = false;
  RunOptions options;
  options.time_limit_seconds = 120;
  options.while_running = [&](pid_t, double, const SolverRun&) {
    if (started || whole_file_temporaries(shared.path(), phi).empty()) return;
    started = true;
    other = run_solver(second, 120);
  };
  const SolverRun run = run_solver(first, options);
  ASSERT_TRUE(started) << "the first run's field file was never seen being written";
  for (const SolverRun* r : {&run, static_cast<const SolverRun*>(&other)}) {
    EXPECT_EQ(r->exit_status, 0) << r->out << r->err;
    EXPECT_TRUE(contains(r->out, "Field variables saved on disk file")) << r->out;
  }
  // Read back by the kit's own reader: every field whole and of one run, the same run's.
  const DumpedFields dumped = read_dumped_fields(shared);
  ASSERT_EQ(dumped.fields.size(), 8u);
  const float value = dumped.fields.at("P1").front();
  EXPECT_TRUE(value == 7.5f || value == 8.5f) << value;
  for (const auto& [name, values] : dumped.fields) {
    ASSERT_EQ(values.size(), 100u * 100u * 20u) << name;
    for (const float v : values) {
      if (v != value && v != 0.0f) {
        ADD_FAILURE() << name << " holds " << v << " in a file of the run of " << value;
        break;
      }
    }
  }
  EXPECT_EQ(whole_file_temporaries(shared.path(), phi), std::vector<std::string>{});
}

// ---- Folders that take no file -----------------------------------------------------------------

// A folder the user may not write: as root the run is made as nobody in root's folder, otherwise
// the folder is made read-only for its owner.
void close_to_writes(const std::string& folder) {
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read |
                              fs::perms::others_exec);
}
void open_to_all(const std::string& path) { fs::permissions(path, fs::perms::all); }

// A case folder the user may not write (its result and field file are writable) stops at once,
// naming the folder and writing nothing; one whose field file lies in such a folder (a link)
// stops before its first sweep, naming that folder. Neither solves its sweeps first.
TEST(RunEnvironment, AFolderThatTakesNoFileStopsTheRunBeforeItsFirstSweep) {
  SKIP_UNLESS_SOLVER_RUNS_UNPRIVILEGED();
  for (const bool field_file_elsewhere : {false, true}) {
    SCOPED_TRACE(field_file_elsewhere ? "field file in a read-only folder"
                                      : "read-only case folder");
    CaseDirectory dir;
    BrxdatFile file = lid_cavity(16);
    file.run(1).set("LSWEEP", 20);
    dir.write_brxdat(file);
    const std::string phi = dir.settings().dump_file();
    const std::string other = dir.path("other");
    std::string earlier = "the result of an earlier run\n";
    for (const char* f : {"result", "lunit2", "lunit6"}) dir.write_file(f, earlier);
    if (field_file_elsewhere) {
      fs::create_directory(other);
      std::ofstream(other + "/" + phi) << kOldFields;
      fs::create_symlink(other + "/" + phi, dir.path(phi));
      open_to_all(other + "/" + phi);
      close_to_writes(other);
      give_to_unprivileged_user(dir.path());
      if (running_as_root()) {
        for (const char* f : {"result", "lunit2", "lunit6"}) give_to_unprivileged_user(dir.path(f));
      }
    } else {
      dir.write_file(phi, kOldFields);
      for (const std::string& f :
           {std::string("result"), std::string("lunit2"), std::string("lunit6"), phi})
        open_to_all(dir.path(f));
    }
    input_readable_by_all(dir);
    if (!field_file_elsewhere) close_to_writes(dir.path());
    RunOptions options;
    as_unprivileged_user(options);
    const SolverRun run = run_solver(dir, options);
    open_to_all(dir.path());
    if (field_file_elsewhere) open_to_all(other);

    EXPECT_EQ(run.exit_status, 1) << run.out << run.err;
    const std::string result = dir.read_file("result");
    if (field_file_elsewhere) {
      // The folder whole, over as many lines as it takes.
      const std::string head = " The field file phi cannot be written: its folder\n";
      const std::string tail =
          " does not take its temporary: Permission denied.\n"
          " The run stops before its first sweep.\n";
      const size_t from = result.find(head), to = result.find(tail);
      ASSERT_TRUE(from != std::string::npos && to != std::string::npos && from < to) << result;
      std::string folder;
      for (const std::string& line :
           text_lines(result.substr(from + head.size(), to - from - head.size())))
        folder += line.substr(1);
      EXPECT_EQ(folder, fs::canonical(other).string());
      EXPECT_FALSE(contains(result, "--- INTEGRATION OF EQUATIONS BEGINS ---")) << result;
      EXPECT_TRUE(contains(run.out, "Error stop. See message in RESULT.")) << run.out;
      EXPECT_EQ(read_text_file(other + "/" + phi), kOldFields);
    } else {
      EXPECT_EQ(run.err, " BRAXO: the folder " + dir.path() +
                             " does not take the run's marker .braxo-run: Permission denied.\n"
                             " A run writes its files there (result, the field files, lunit2,"
                             " lunit6): this run stops before writing any.\n");
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(result, earlier);
      EXPECT_EQ(dir.read_file(phi), kOldFields);
    }
  }
}

// A folder where the field file or its temporary should be: a folder called phi.partial is no
// temporary of this run's and is left alone; a folder phi, there at the start or put there while
// the run goes, is named as what it is.
TEST(RunEnvironment, AFolderInThePlaceOfTheFieldFileIsNamedAsAFolder) {
  enum class When { temporary_name, at_start, during_the_run };
  struct Case {
    const char* what;
    When when;
    int exit_status;
    std::string message;  // in RESULT, or for the run that goes on on the screen
  };
  const Case cases[] = {
      {"a folder phi.partial", When::temporary_name, 0, "Field variables saved on disk file"},
      {"a folder phi at the start", When::at_start, 1,
       " The field file phi is a folder, not a file:\n the run's fields cannot be written there.\n"
       " The run stops before its first sweep.\n"},
      {"phi replaced by a folder while the run goes", When::during_the_run, 1,
       "Unable to open the called-for file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CaseDirectory dir;
    const std::string phi = dir.settings().dump_file();
    // A run of some seconds that is replaced under, or a short one.
    BrxdatFile file =
        c.when == When::during_the_run ? fixed_sweeps_cavity(16, 4000) : lid_cavity(8);
    if (c.when != When::during_the_run) file.run(1).set("LSWEEP", 20);
    dir.write_brxdat(file);
    SolverRun run;
    if (c.when == When::during_the_run) {
      dir.write_file(phi, kOldFields);
      bool replaced = false;
      RunOptions options;
      options.while_running = [&](pid_t, double, const SolverRun& so_far) {
        if (replaced || !contains(so_far.out, "BRXDAT has been read")) return;
        // Past the check at the start: the run is in its sweeps.
        usleep(100000);
        fs::remove(dir.path(phi));
        fs::create_directory(dir.path(phi));
        replaced = true;
      };
      run = run_solver(dir, options);
      ASSERT_TRUE(replaced);
      EXPECT_TRUE(contains(run.out, "It is a folder, not a file.")) << run.out;
      EXPECT_TRUE(contains(run.out, " phi: Is a directory")) << run.out;
    } else {
      fs::create_directory(dir.path(c.when == When::at_start ? phi : phi + ".partial"));
      run = run_solver(dir, 60);
    }
    EXPECT_EQ(run.exit_status, c.exit_status) << run.out << run.err;
    const std::string said = c.exit_status == 0 ? run.out : dir.read_file("result");
    EXPECT_TRUE(contains(said, c.message)) << said;
    if (c.when == When::temporary_name) {
      EXPECT_TRUE(fs::is_directory(dir.path(phi + ".partial")));
      EXPECT_TRUE(fs::is_regular_file(dir.path(phi)));
    } else {
      EXPECT_TRUE(fs::is_directory(dir.path(phi)));
    }
  }
}

// ---- Another user's run ------------------------------------------------------------------------

// The folder's marker of root's run is locked by any user: nobody's run in the same folder (open
// to all) stops while root's goes, and takes the folder over once root's run was killed.
TEST(RunEnvironment, AnotherUsersRunHoldsTheFolder) {
  if (!running_as_root()) GTEST_SKIP() << "a run of another user needs root to be made";
  SKIP_UNLESS_SOLVER_RUNS_UNPRIVILEGED();
  CaseDirectory dir;
  dir.write_brxdat(endless_cavity());
  open_to_all(dir.path());
  input_readable_by_all(dir);
  RunOptions as_nobody;
  as_unprivileged_user(as_nobody);

  SolverRun refused;
  pid_t holder = 0;
  // Once the marker names root's run, however long its start takes on a busy machine: a second
  // run started earlier may find the folder free.
  RunOptions holding;
  holding.while_running = [&](pid_t pid, double, const SolverRun&) {
    if (holder != 0 || !dir.has_file(RUN_FOLDER_MARKER) ||
        !contains(dir.read_file(RUN_FOLDER_MARKER), "pid " + std::to_string(pid) + "\n")) {
      return;
    }
    holder = pid;
    refused = run_solver(dir, as_nobody);
    kill(pid, SIGKILL);
  };
  const SolverRun held = run_solver(dir, holding);
  ASSERT_NE(holder, 0) << held.out << held.err;
  EXPECT_EQ(held.exit_status, 128 + SIGKILL);
  EXPECT_EQ(refused.exit_status, 1) << refused.out << refused.err;
  EXPECT_TRUE(
      contains(refused.err, "another run (process " + std::to_string(holder) + ", started "))
      << refused.err;
  EXPECT_EQ(refused.out, "");

  // Root's killed run left its marker; its other files are put out of the way, not the marker.
  ASSERT_TRUE(dir.has_file(RUN_FOLDER_MARKER));
  for (const char* f : {"result", "lunit2", "lunit6"}) fs::remove(dir.path(f));
  BrxdatFile short_run = lid_cavity(8);
  short_run.run(1).set("LSWEEP", 5);
  dir.write_brxdat(short_run);
  input_readable_by_all(dir);
  const SolverRun taken_over = run_solver(dir, as_nobody);
  EXPECT_EQ(taken_over.exit_status, 0) << taken_over.out << taken_over.err;
  EXPECT_TRUE(contains(taken_over.out, "BRXDAT has been read")) << taken_over.out;
  EXPECT_FALSE(dir.has_file(RUN_FOLDER_MARKER));
}

// A marker planted where the run puts its own (a link to a file of the user's elsewhere, a link
// that leads nowhere, a pipe, a folder) is refused, named for what it is, and neither followed
// nor removed: the file it leads to keeps its text and its mode, nothing is made where a link
// leads, and the run writes none of its files.
TEST(RunEnvironment, AMarkerThatIsNoFileOfItsOwnIsRefused) {
  enum class Planted { link_to_a_file, link_to_nothing, pipe, folder };
  struct Case {
    const char* what;
    Planted planted;
    const char* is;
  };
  const Case cases[] = {
      {"a link to a private file", Planted::link_to_a_file, "a symbolic link"},
      {"a link that leads nowhere", Planted::link_to_nothing, "a symbolic link"},
      {"a pipe", Planted::pipe, "a pipe"},
      {"a folder", Planted::folder, "a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CaseDirectory dir, elsewhere;
    BrxdatFile file = lid_cavity(8);
    file.run(1).set("LSWEEP", 5);
    dir.write_brxdat(file);
    const std::string marker = dir.path(RUN_FOLDER_MARKER);
    const std::string target = elsewhere.path("private");
    const std::string kept = "a file of the user's own\n";
    switch (c.planted) {
      case Planted::link_to_a_file:
        elsewhere.write_file("private", kept);
        fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
        fs::create_symlink(target, marker);
        break;
      case Planted::link_to_nothing: fs::create_symlink(target, marker); break;
      case Planted::pipe: ASSERT_EQ(mkfifo(marker.c_str(), 0644), 0); break;
      case Planted::folder: fs::create_directory(marker); break;
    }
    const SolverRun run = run_solver(dir, 60);
    EXPECT_EQ(run.exit_status, 1) << run.out << run.err;
    EXPECT_EQ(run.err, " BRAXO: the run's marker .braxo-run in the folder " + dir.path() + " is " +
                           c.is +
                           ", not a file of its own.\n It is neither followed nor removed: this"
                           " run stops before writing any of its files.\n");
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(dir.has_file("result"));
    EXPECT_TRUE(fs::is_symlink(marker) || fs::exists(marker));
    if (c.planted == Planted::link_to_a_file) {
      EXPECT_EQ(read_text_file(target), kept);
      EXPECT_EQ(fs::status(target).permissions(),
                fs::perms::owner_read | fs::perms::owner_write);
    } else {
      EXPECT_FALSE(fs::exists(target));
    }
  }
}

// ---- Files that are not the run's to replace ---------------------------------------------------

// What a run finds in its folder where it writes, what it keeps and what it says. Links of the
// files it writes in place (result, lunit2) are neither followed nor removed; a field file that
// the user may not write or that a sticky folder keeps for another user stops the run before its
// first sweep, left as it is; a replaced field file keeps its mode; a temporary that a killed run left
// is removed; a result the user may not write stops the run, which says so without pointing to
// it, and takes no spare of lunit2 or lunit6 that it leaves behind. (As root, another user is
// nobody: the run is made as nobody where a row needs two users.)
TEST(RunEnvironment, FilesThatAreNotTheRunsToReplaceAreKeptAndNamed) {
  enum class Scene { result_link, lunit2_link, read_only_phi, private_phi, planted_temporary,
                     others_phi_in_sticky_folder, result_of_another_user };
  struct Case {
    const char* what;
    Scene scene;
    int exit_status;
    std::vector<std::string> said;  // in the screen output and standard error
    bool two_users = false;
  };
  const std::string kept = "a file of the user's own\n";
  const Case cases[] = {
      {"result a link to a file elsewhere", Scene::result_link, 1,
       {"Unable to open the called-for file", "It is a symbolic link, left as it is.",
        "result: a symbolic link, which is neither followed nor removed"}},
      {"lunit2 a link to a file elsewhere", Scene::lunit2_link, 1,
       {"lunit2 in the folder ", " is a symbolic link, not a file of its own.",
        "It is neither followed nor removed: this run stops before writing any of its files."}},
      {"a field file the user may not write", Scene::read_only_phi, 1,
       {"The field file phi is read-only:", "the run does not replace it.",
        "The run stops before its first sweep."},
       true},
      {"a field file of mode 600", Scene::private_phi, 0, {}},
      {"a temporary a killed run left", Scene::planted_temporary, 0, {}},
      {"another user's field file in a sticky folder", Scene::others_phi_in_sticky_folder, 1,
       {"The field file phi is another user's, in a folder that keeps it for them:",
        "the run does not replace it."},
       true},
      {"another user's result", Scene::result_of_another_user, 1,
       {"Unable to open the called-for file", "It is there, but may not be opened.",
        "result: Permission denied",
        "Error stop. The result file could not be written: see above."},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.two_users && !solver_runs_unprivileged()) continue;
    CaseDirectory dir, elsewhere;
    BrxdatFile file = lid_cavity(8);
    file.run(1).set("LSWEEP", 5);
    dir.write_brxdat(file);
    const std::string phi = dir.settings().dump_file();
    const std::string target = elsewhere.path("notes");
    elsewhere.write_file("notes", kept);
    dir.write_file(phi, kOldFields);
    RunOptions options;
    options.time_limit_seconds = 60;
    switch (c.scene) {
      case Scene::result_link: fs::create_symlink(target, dir.path("result")); break;
      case Scene::lunit2_link: fs::create_symlink(target, dir.path("lunit2")); break;
      case Scene::read_only_phi:
        // Readable by all, written by nobody (but the superuser); the folder takes anyone's files.
        fs::permissions(dir.path(phi), fs::perms::owner_read | fs::perms::group_read |
                                           fs::perms::others_read);
        input_readable_by_all(dir);
        fs::permissions(dir.path(), fs::perms::all);
        as_unprivileged_user(options);
        break;
      case Scene::private_phi:
        fs::permissions(dir.path(phi), fs::perms::owner_read | fs::perms::owner_write);
        break;
      case Scene::planted_temporary: dir.write_file(phi + ".AbC123.partial", kOldFields); break;
      case Scene::others_phi_in_sticky_folder:
        // Writable by all, as the folder is, but the folder's sticky bit keeps it for its owner.
        open_to_all(dir.path(phi));
        input_readable_by_all(dir);
        fs::permissions(dir.path(), fs::perms::all | fs::perms::sticky_bit);
        as_unprivileged_user(options);
        break;
      case Scene::result_of_another_user:
        for (const char* f : {"result", "lunit2", "lunit6"}) dir.write_file(f, kOldFields);
        input_readable_by_all(dir);
        fs::permissions(dir.path(), fs::perms::all | fs::perms::sticky_bit);
        as_unprivileged_user(options);
        break;
    }
    const SolverRun run = run_solver(dir, options);
    fs::permissions(dir.path(), fs::perms::all);
    const std::string said = run.out + run.err;
    EXPECT_EQ(run.exit_status, c.exit_status) << said;
    for (const std::string& line : c.said) EXPECT_TRUE(contains(said, line)) << line << "\n" << said;
    // Nothing is written through a link; a run that stops keeps the old fields.
    EXPECT_EQ(read_text_file(target), kept);
    EXPECT_EQ(contains(said, "Field variables saved"), c.exit_status == 0) << said;
    if (c.exit_status != 0) {
      EXPECT_EQ(dir.read_file(phi), kOldFields);
    }
    switch (c.scene) {
      case Scene::result_link:
      case Scene::lunit2_link:
        EXPECT_TRUE(fs::is_symlink(dir.path(c.scene == Scene::result_link ? "result" : "lunit2")));
        EXPECT_FALSE(dir.has_file("lu2spare"));
        break;
      case Scene::read_only_phi:
        EXPECT_FALSE(contains(dir.read_file("result"), "INTEGRATION OF EQUATIONS BEGINS"));
        break;
      case Scene::private_phi:
        EXPECT_NE(dir.read_file(phi), kOldFields);
        EXPECT_EQ(fs::status(dir.path(phi)).permissions(),
                  fs::perms::owner_read | fs::perms::owner_write);
        break;
      case Scene::planted_temporary:
        EXPECT_FALSE(dir.has_file(phi + ".AbC123.partial"));
        break;
      case Scene::others_phi_in_sticky_folder:
        EXPECT_FALSE(contains(dir.read_file("result"), "INTEGRATION OF EQUATIONS BEGINS"));
        break;
      case Scene::result_of_another_user:
        EXPECT_EQ(dir.read_file("result"), kOldFields);
        EXPECT_FALSE(contains(said, "See message in RESULT")) << said;
        EXPECT_FALSE(dir.has_file("lu2spare"));
        EXPECT_FALSE(dir.has_file("lu6spare"));
        break;
    }
  }
}

// A folder whose path is longer than the system takes in one name (4 096 characters): the run
// reaches its files by names within the folder, and writes its field file whole there.
TEST(RunEnvironment, AFolderOfALongPathTakesTheRunsFields) {
  CaseDirectory dir;
  BrxdatFile file = lid_cavity(8);
  file.run(1).set("LSWEEP", 5);
  dir.write_brxdat(file);
  const std::string deep = std::string(200, 'd');
  // The shell goes down a folder at a time (the whole path would not do for one call), copies
  // the case there and runs the solver, "$0"; the field file must be there whole, no temporary
  // beside it. The shell removes the folders again (rm takes them a name at a time).
  const std::string script =
      "set -e; for i in $(seq 1 22); do mkdir " + deep + "; cd " + deep + "; done; "
      "cp \"$1/brxdat\" .; set +e; \"$0\"; ran=$?; "
      "test -f phi && ! ls ./*.partial 2>/dev/null; kept=$?; "
      "cd \"$1\" && rm -rf " + deep + "; exit $(( ran != 0 ? ran : kept ))";
  const SolverRun run =
      run_program("/bin/bash", {"-c", script, solver_binary(), dir.path()}, dir.path(), 120);
  EXPECT_EQ(run.exit_status, 0) << run.out << run.err;
}

// A folder removed while the run was about to start in it is named by the path it had.
TEST(RunEnvironment, ARemovedFolderIsNamedAsRemoved) {
  CaseDirectory dir;
  const SolverRun run =
      run_in_shell(dir, "mkdir gone && cd gone && rmdir ../gone && exec \"$0\"");
  EXPECT_EQ(run.exit_status, 1) << run.out << run.err;
  EXPECT_EQ(run.err, " BRAXO: the folder " + dir.path("gone") +
                         ", where the run was started, has been removed:\n it does not take the"
                         " run's marker .braxo-run.\n A run writes its files there (result, the"
                         " field files, lunit2, lunit6): this run stops before writing any.\n");
}

// ---- Settings files and scratch files ----------------------------------------------------------

// Settings files that do not say what the run needs are named where they lie: an installation's
// reference file cut short (the field file's reference lost) stops the run before its first
// sweep, naming the reference and the file, on standard error as well; a qelm.ini that cannot be
// read, or is no text, is named on standard error, and the run goes on without it.
TEST(RunEnvironment, SettingsFilesThatDoNotSayWhatTheRunNeedsAreNamed) {
  enum class Fault { reference_file_cut, qelm_a_folder, qelm_not_text };
  struct Case {
    const char* what;
    Fault fault;
    int exit_status;
    std::string on_standard_error;
  };
  const Case cases[] = {
      {"reference file cut short", Fault::reference_file_cut, 1,
       " File reference  22 is not set up in the reference file\n HOME/./brxcon"},
      {"qelm.ini a folder", Fault::qelm_a_folder, 0,
       "Warning: The settings file qelm.ini could not be read: Is a directory. Its settings are "
       "not taken."},
      {"qelm.ini not text", Fault::qelm_not_text, 0,
       "Warning: The settings file qelm.ini is not a text file: line 1 holds a byte that is no "
       "character. Its settings may not be read as meant."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool installation = c.fault == Fault::reference_file_cut;
    CaseDirectory dir(installation ? CaseDirectory::installation_settings
                                   : CaseDirectory::case_settings);
    BrxdatFile file = lid_cavity(8);
    file.run(1).set("LSWEEP", 20);
    dir.write_brxdat(file);
    RunOptions options;
    const std::string home = dir.path("home");
    if (installation) {
      // Cut inside the line of reference 21, as a copy that ran out of room leaves it.
      fs::create_directories(home);
      for (const auto& [name, text] : installation_files(dir.settings())) {
        const std::string kept =
            name == "brxcon" ? text.substr(0, text.find("21;phida;") + 12) : text;
        std::ofstream(home + "/" + name) << kept;
      }
      options.environment = {{"BRAXO_HOME", home}};
    } else {
      fs::remove(dir.path("qelm.ini"));
      if (c.fault == Fault::qelm_a_folder) {
        fs::create_directory(dir.path("qelm.ini"));
      } else {
        dir.write_file("qelm.ini", std::string("\x7f"
                                               "ELF\x02\x01\x01\0\n[Monitor]\n",
                                               18));
      }
    }
    const SolverRun run = run_solver(dir, options);
    EXPECT_EQ(run.exit_status, c.exit_status) << run.out << run.err;
    std::string expected = c.on_standard_error;
    if (const size_t at = expected.find("HOME/"); at != std::string::npos) {
      expected =
          expected.substr(0, at) + as_message(" " + home + expected.substr(at + 4)).substr(1);
    }
    EXPECT_TRUE(contains(run.err, expected)) << run.err;
    const std::string result = dir.read_file("result");
    if (installation) {
      EXPECT_TRUE(contains(result, expected + "\n It is the field file of the run, which stops"
                                              " before its first sweep.\n"))
          << result;
      EXPECT_FALSE(contains(result, "--- INTEGRATION OF EQUATIONS BEGINS ---"));
      // Nothing failed to open: no reason of a failed open is given.
      EXPECT_FALSE(contains(result + run.out, "No such file or directory")) << result << run.out;
    } else {
      EXPECT_TRUE(contains(run.out, "BRXDAT has been read")) << run.out;
    }
  }
}

// A scratch file of a run that holds stores out of core, which cannot be made where scratch
// files go (TMPDIR, a folder the user may not write), names that folder, not its reference.
TEST(RunEnvironment, AScratchFileThatCannotBeMadeNamesItsFolder) {
  SKIP_UNLESS_SOLVER_RUNS_UNPRIVILEGED();
  CaseDirectory dir;
  BrxdatFile file = lid_cavity_3d(8);
  file.run(1).set("LSWEEP", 3);
  dir.write_brxdat(file);
  const SolverRun in_core = run_solver(dir, 60);
  ASSERT_EQ(in_core.exit_status, 0) << in_core.out << in_core.err;
  // One word less than the run takes in core: its first cut puts stores on a scratch file.
  const std::string used = "Number used before BFC allowance is";
  const std::string result = dir.read_file("result");
  const size_t at = result.find(used);
  ASSERT_NE(at, std::string::npos) << result;
  const long words = std::atol(result.c_str() + at + used.size());
  file.run(1).set("DEBUG", true).set("NFMAX", static_cast<int>(-(words - 1 - 8 * 8 * 8)));
  dir.write_brxdat(file);
  for (const char* f : {"result", "lunit2", "lunit6", "phi"}) fs::remove(dir.path(f));

  const std::string scratch = dir.path("scratch");
  fs::create_directory(scratch);
  close_to_writes(scratch);
  give_to_unprivileged_user(dir.path());
  input_readable_by_all(dir);
  RunOptions options;
  options.environment = {{"TMPDIR", scratch}};
  as_unprivileged_user(options);
  const SolverRun run = run_solver(dir, options);
  open_to_all(scratch);
  EXPECT_EQ(run.exit_status, 1) << run.out << run.err;
  const std::string named = as_message(" " + scratch + "/braxo_scratch_XXXXXX: Permission denied");
  EXPECT_TRUE(contains(dir.read_file("result"), named)) << dir.read_file("result");
  // On the screen too, each line after the text pane's blank.
  for (const std::string& line : text_lines(named))
    EXPECT_TRUE(contains(run.out, " " + line + "\n")) << run.out;
}

// ---- At the environment's edges ---------------------------------------------------------------

// Watches the process `pid` of a run in `dir` from its start until it has made its marker (the
// first of its files): true when SIGTERM was caught before it was seen at its own work (its
// marker made, or its work array mapped), false when it began without.
bool catches_sigterm_before_its_work(pid_t pid, const CaseDirectory& dir) {
  const long long array_kb = configured_work_array_words(solver_build_tree()) * 4 / 1024;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  bool marker = false;
  while (!marker && std::chrono::steady_clock::now() < give_up) {
    // What it has begun first, then what it catches: a handler seen only after is no earlier.
    marker = dir.has_file(RUN_FOLDER_MARKER);
    long long size_kb = 0;
    bool caught = false;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.starts_with("VmSize:")) size_kb = std::stoll(line.substr(7));
      if (line.starts_with("SigCgt:"))
        caught = ((std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1u) != 0;
    }
    // (A sanitized program has mapped its shadow memory before anything of its own.)
    const bool array_mapped = !kSanitizedBuild && size_kb >= array_kb;
    if ((marker || array_mapped) && !caught) return false;
  }
  return marker;
}

// The bytes that wait in the pipe `path` for a reader (read without taking them).
int bytes_in_pipe(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  int bytes = 0;
  if (fd < 0 || ioctl(fd, FIONREAD, &bytes) != 0) bytes = 0;
  if (fd >= 0) ::close(fd);
  return bytes;
}

// The condenser's stored variables, which a restart from its field file reads all of.
const char* const kCondenserStored[] = {"P1",   "C1",   "TEMW", "TEMC", "TEMV", "COOL", "COND",
                                        "INUN", "LMTD", "ALOV", "QDOT", "RISE", "TUBN"};

// What a careful user and a hostile environment try at a run's edges, each ending in order with
// nothing lost and nothing written outside the run's folder:
// - the condenser bundle restarted from its field file (READFI for TUBN, whose initial value
//   TLPX hands the bundle to the module, or for every stored variable) heats its water as the
//   run before did;
// - a field file that is a pipe (nobody reads it) is refused at the start, naming it, and left a
//   pipe; one put in the field file's place while the run goes holds it at the end until a stop
//   signal, which ends it as interrupted;
// - a marker that is a hard link to a file elsewhere is refused, naming it, and that file keeps
//   its text;
// - the stop signals are caught before the run does anything of its own (maps its work array,
//   makes its marker), and SIGTERM 1, 3 or 6 ms after the start (the marker made, the first of
//   its files) ends the run as interrupted, named on the screen or, before the settings have set
//   the screen up, on standard error (the loader that comes before the program takes no signal:
//   the start is the program's, however long a busy machine makes the loader take);
// - a run refused for memory leaves its message in lunit6, and the next run starts it afresh.
TEST(RunEnvironment, ARunEndsInOrderAtItsEnvironmentsEdges) {
  enum class Scene {
    condenser_restart_tubn,
    condenser_restart_all,
    phi_a_pipe,
    phi_a_pipe_later,
    marker_hard_link,
    early_signal,
    lunit6_afresh
  };
  struct Case {
    std::string what;
    Scene scene;
    int exit_status;
    std::string said;      // in RESULT (standard error for the marker, lunit6 for the refusal)
    int milliseconds = 0;  // early_signal: from the start to the signal
  };
  // (A fast machine may have begun the sweeps 6 ms after the start: the line then names the sweep.)
  const std::string interrupted_at_start = " Run interrupted by SIGTERM ";
  const Case cases[] = {
      {"condenser restarted, READFI for TUBN", Scene::condenser_restart_tubn, 0,
       "sweeps: no variable solved"},
      {"condenser restarted, READFI for every stored variable", Scene::condenser_restart_all, 0,
       "sweeps: no variable solved"},
      {"field file a pipe", Scene::phi_a_pipe, 1,
       " The field file phi is a pipe, not a file:\n the run's fields cannot be written there.\n"
       " The run stops before its first sweep.\n"},
      {"field file made a pipe while the run goes", Scene::phi_a_pipe_later, 3,
       " Run interrupted by SIGTERM"},
      {"marker a hard link", Scene::marker_hard_link, 1,
       " is a file with 2 names (a hard link), not a file of its own.\n It is neither followed nor"
       " removed: this run stops before writing any of its files.\n"},
      {"SIGTERM 1 ms after the start", Scene::early_signal, 3, interrupted_at_start, 1},
      {"SIGTERM 3 ms after the start", Scene::early_signal, 3, interrupted_at_start, 3},
      {"SIGTERM 6 ms after the start", Scene::early_signal, 3, interrupted_at_start, 6},
      {"lunit6 after a run refused for memory", Scene::lunit6_afresh, 1, "could not be allocated"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CaseDirectory dir, elsewhere;
    const std::string phi = dir.settings().dump_file();
    BrxdatFile file = lid_cavity(8);
    file.run(1).set("LSWEEP", 20);
    SolverRun run;
    std::string said;
    switch (c.scene) {
      case Scene::condenser_restart_tubn:
      case Scene::condenser_restart_all: {
        file = condenser_bundle();
        dir.write_brxdat(file);
        ASSERT_EQ(run_solver(dir, 120).exit_status, 0);
        const DumpedFields first = read_dumped_fields(dir);
        BrxdatRun& restart = file.run(1);
        const float readfi = restart.get_real("READFI");
        if (c.scene == Scene::condenser_restart_tubn) {
          restart.variable("TUBN").set("FIINIT", readfi);
        } else {
          for (const char* name : kCondenserStored) restart.variable(name).set("FIINIT", readfi);
        }
        dir.write_brxdat(file);
        run = run_solver(dir, 120);
        said = dir.read_file("result");
        const DumpedFields restarted = read_dumped_fields(dir);
        // The coolant leaves slab 1 at 21.637 degrees, 1.637 K above its inlet (README).
        for (const char* name : {"COOL", "RISE"}) {
          ASSERT_EQ(restarted.fields.count(name), 1u) << name;
          const std::vector<float>& before = first.fields.at(name);
          const std::vector<float>& after = restarted.fields.at(name);
          ASSERT_EQ(after.size(), before.size()) << name;
          double worst = 0.0;
          for (size_t k = 0; k < before.size(); ++k)
            worst = std::max(worst, std::fabs(double(after[k]) - before[k]) / std::fabs(before[k]));
          EXPECT_LT(worst, 1.0e-4) << name;
        }
        EXPECT_NEAR(restarted.fields.at("COOL")[0], 21.637, 1.0e-3);
        EXPECT_NEAR(restarted.fields.at("RISE")[0], 1.637, 1.0e-3);
        break;
      }
      case Scene::phi_a_pipe:
        ASSERT_EQ(mkfifo(dir.path(phi).c_str(), 0644), 0);
        dir.write_brxdat(file);
        run = run_solver(dir, 60);
        said = dir.read_file("result");
        EXPECT_TRUE(fs::is_fifo(dir.path(phi)));
        break;
      case Scene::phi_a_pipe_later: {
        // The pipe comes once the sweeps have begun, past the check at the start; the cavity's
        // field file (some 160 kB) is more than a pipe holds, so its write waits.
        dir.write_brxdat(fixed_sweeps_cavity(64, 200));
        bool replaced = false;
        const SignalledRun r = signal_when(dir, "exec \"$0\"", SIGTERM, [&](pid_t) {
          if (!replaced) {
            if (!dir.has_file("result") ||
                !contains(dir.read_file("result"), "--- INTEGRATION OF EQUATIONS BEGINS ---"))
              return false;
            EXPECT_EQ(mkfifo(dir.path(phi).c_str(), 0644), 0);
            replaced = true;
          }
          return bytes_in_pipe(dir.path(phi)) > 0;
        });
        ASSERT_TRUE(r.sent);
        EXPECT_LT(r.seconds_to_end, 20.0);
        run = r.run;
        said = dir.read_file("result");
        EXPECT_FALSE(contains(said, "Error in writing")) << said;
        EXPECT_TRUE(fs::is_fifo(dir.path(phi)));
        break;
      }
      case Scene::marker_hard_link: {
        const std::string kept = "precious data\n";
        elsewhere.write_file("precious", kept);
        fs::create_hard_link(elsewhere.path("precious"), dir.path(RUN_FOLDER_MARKER));
        dir.write_brxdat(file);
        run = run_solver(dir, 60);
        said = run.err;
        EXPECT_EQ(run.err.rfind(" BRAXO: the run's marker .braxo-run in the folder " + dir.path() +
                                    " is a file with 2 names",
                                0),
                  0u)
            << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(dir.has_file("result"));
        EXPECT_EQ(read_text_file(elsewhere.path("precious")), kept);
        break;
      }
      case Scene::early_signal: {
        dir.write_file(phi, kOldFields);
        // A run that goes on for minutes: the signal finds it going, however late a busy machine
        // sends it.
        dir.write_brxdat(endless_cavity());
        bool caught_first = false, sent = false;
        RunOptions options;
        options.when_started = [&](pid_t pid) {
          caught_first = catches_sigterm_before_its_work(pid, dir);
          std::this_thread::sleep_for(std::chrono::milliseconds(c.milliseconds));
          sent = kill(pid, SIGTERM) == 0;
        };
        run = run_solver(dir, options);
        ASSERT_TRUE(sent);
        EXPECT_TRUE(caught_first) << "the run began its work before it caught SIGTERM";
        // On the screen once the settings have set it up, else on standard error.
        said = run.out + run.err;
        EXPECT_EQ(dir.read_file(phi), kOldFields);
        break;
      }
      case Scene::lunit6_afresh: {
        if (kSanitizedBuild) continue;  // its shadow memory lies beyond any limit
        dir.write_brxdat(file);
        // 64 MB: the room the program keeps beside its work array, so that the limit leaves the
        // array less than its least length.
        RunOptions options;
        options.address_space_limit = 64000000;
        run = run_solver(dir, options);
        said = dir.read_file("lunit6");
        EXPECT_TRUE(contains(run.err, c.said)) << run.err;
        const SolverRun next = run_solver(dir, 60);
        EXPECT_EQ(next.exit_status, 0) << next.out << next.err;
        EXPECT_EQ(dir.read_file("lunit6"), "");
        EXPECT_EQ(dir.read_file("lunit2"), "");
        break;
      }
    }
    EXPECT_EQ(run.exit_status, c.exit_status) << run.out << run.err;
    EXPECT_TRUE(contains(said, c.said)) << said.substr(said.size() - std::min<size_t>(said.size(), 3000));
    if (c.scene == Scene::marker_hard_link) {
      std::error_code ec;
      EXPECT_EQ(fs::hard_link_count(dir.path(RUN_FOLDER_MARKER), ec), 2u);
    } else {
      EXPECT_FALSE(dir.has_file(RUN_FOLDER_MARKER));
    }
    EXPECT_EQ(whole_file_temporaries(dir.path(), phi), std::vector<std::string>{});
  }
}

// Every limit on memory, from the least under which the program runs at all (below it the
// system's loader fails) to one above what the run needs, ends the run in order: a complete run
// (exit status 0), or an error stop naming what was refused (1): the work array, or memory asked
// for at any other point, from the first request of the process on. Never the uncaught refusal
// of exit status 134. The limits come from the build (its work array's words) and from the runs
// themselves: the least limit under which the program runs, the least under which it gets past
// its work array where that comes first, the least under which it has read its data (the start
// lies between these) and the least under which it completes. A fine scan over the start and a
// coarse one over the whole range.
TEST(RunEnvironment, EveryMemoryLimitEndsTheRunInOrder) {
  if (kSanitizedBuild) GTEST_SKIP() << "a sanitized solver reserves its shadow memory beyond any limit";
  CaseDirectory dir;
  BrxdatFile file = lid_cavity(8);
  file.run(1).set("LSWEEP", 5);
  dir.write_brxdat(file);
  struct Outcome {
    SolverRun run;
    bool program_ran = false;    // past the system's loader
    bool array_refused = false;  // the work array could not be allocated
    bool data_read = false;
  };
  auto run_under = [&](long long kb) {
    for (const char* f : {"result", "lunit2", "lunit6", "phi"}) fs::remove(dir.path(f));
    RunOptions options;
    options.time_limit_seconds = 60;
    options.address_space_limit = kb * 1024;
    Outcome o{run_solver(dir, options)};
    const int status = o.run.exit_status;
    o.program_ran = status != 127 && status != 128 + SIGSEGV && status != 128 + SIGKILL &&
                    status != 128 + SIGBUS;
    o.array_refused = contains(o.run.err, "could not be allocated");
    o.data_read = contains(o.run.out, "BRXDAT has been read");
    return o;
  };
  int checked = 0;
  auto check = [&](long long kb) {
    ++checked;
    const Outcome o = run_under(kb);
    SCOPED_TRACE("ulimit -v " + std::to_string(kb));
    EXPECT_TRUE(o.run.exit_status == 0 || o.run.exit_status == 1)
        << "exit status " << o.run.exit_status << "\n" << o.run.err;
    if (o.run.exit_status == 1) {
      const std::string out_of_memory =
          " The program ran out of memory: a request for more was refused.\n Its limit on memory"
          " (ulimit -v): it is " + std::to_string(kb) + " kB.\n";
      EXPECT_TRUE(o.array_refused || contains(o.run.err, out_of_memory)) << o.run.err;
    }
    EXPECT_FALSE(dir.has_file(RUN_FOLDER_MARKER));
  };
  // The least limit in (low, high] under which `holds` (which holds from some limit on), to
  // `precision` kB.
  auto least = [&](long long low, long long high, long long precision,
                   const std::function<bool(const Outcome&)>& holds) {
    while (high - low > precision) {
      const long long middle = (low + high) / 2;
      (holds(run_under(middle)) ? high : low) = middle;
    }
    return high;
  };
  const long long array_kb = configured_work_array_words(solver_build_tree()) * 4 / 1024;
  ASSERT_GT(array_kb, 0);
  long long enough = array_kb + 65536;
  for (int doubling = 0; doubling < 6 && run_under(enough).run.exit_status != 0; ++doubling)
    enough *= 2;
  ASSERT_EQ(run_under(enough).run.exit_status, 0);
  const long long runs = least(1024, enough, 64, [](const Outcome& o) { return o.program_ran; });
  const long long read = least(runs, enough, 16, [](const Outcome& o) { return o.data_read; });
  const long long completes =
      least(read, enough, 64, [](const Outcome& o) { return o.run.exit_status == 0; });
  const long long past_array =
      least(runs, read, 16, [](const Outcome& o) { return o.program_ran && !o.array_refused; });
  const long long fine_step = std::max<long long>(4, (read - past_array) / 32);
  for (long long kb = past_array - 4 * fine_step; kb <= read + 4 * fine_step; kb += fine_step)
    check(kb);
  const long long coarse_step = std::max<long long>(16, (completes + 4096 - runs) / 16);
  for (long long kb = runs; kb <= completes + 4096; kb += coarse_step) check(kb);
  RecordProperty("limits_checked", checked);
  RecordProperty("start_kb", std::to_string(past_array) + ".." + std::to_string(read));
}

}  // namespace
}  // namespace braxo::testing_support
