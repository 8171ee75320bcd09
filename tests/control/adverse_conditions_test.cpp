// What a real run must survive: inputs that the user may read but not write, a kill while the
// field file is written, an interrupt from the keyboard or the system, and a full disk. Each test
// runs the solver itself, the way a user meets these conditions.
#include <errno.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/brxdat_writer.hpp"
#include "support/case_directory.hpp"
#include "support/field_dump.hpp"
#include "support/laminar_cases.hpp"
#include "support/run_solver.hpp"
#include "support/tmpfs_mount.hpp"
#include "support/unprivileged_runs.hpp"

namespace braxo::testing_support {
namespace {

namespace fs = std::filesystem;

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// ---- Cases -------------------------------------------------------------------------------------

// The lid-driven cavity that sweeps until it is stopped: on 100 x 100 cells its residuals take
// minutes to settle at the precision of the field store, which ends a run (24 x 24 cells settle
// within a fifth of a second, before a signal sent once it runs may reach it).
// Its screen unit gets the start-up lines and then nothing for 10000 sweeps (far less than a
// buffer holds).
BrxdatFile endless_cavity() {
  BrxdatFile file = fixed_sweeps_cavity(100, 1000000);
  file.run(1).set("TSTSWP", 10000);
  return file;
}

// ---- Inputs that may be read but not written ---------------------------------------------------

// The installation's settings files in a folder of their own, readable by everyone and writable
// by nobody (as root: owned by root).
void write_installation(const CaseDirectory& dir, const std::string& home) {
  fs::create_directories(home);
  for (const auto& [name, text] : installation_files(dir.settings())) {
    const std::string path = home + "/" + name;
    std::ofstream(path) << text;
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  }
}

TEST(ReadOnlyInputs, ARunReadsInputsThatItMayNotWrite) {
  SKIP_UNLESS_SOLVER_RUNS_UNPRIVILEGED();
  // Text and direct-access field files: the restart file is read by either kind of open.
  for (const bool phida : {false, true}) {
    SCOPED_TRACE(phida ? "PHIDA" : "PHI");
    CaseDirectory dir(CaseDirectory::installation_settings);
    if (phida) dir.set_prefix("PHIDA", "T");
    const std::string home = dir.path("home");
    write_installation(dir, home);
    for (const char* f : {"prefix", "config", "brxcon", "qelm.ini"}) fs::remove(dir.path(f));
    // A first run writes the restart file; the second restarts from it.
    BrxdatFile first = lid_cavity(8);
    first.run(1).set("LSWEEP", 20);
    dir.write_brxdat(first);
    const RunOptions settings{.environment = {{"BRAXO_HOME", home}}};
    const SolverRun made = run_solver(dir, settings);
    ASSERT_EQ(made.exit_status, 0) << made.out << made.err;
    BrxdatFile restart = first;
    for (const char* v : {"P1", "U1", "V1"})
      restart.run(1).variable(v).set("FIINIT", static_cast<double>(restart.run(1).get_real("READFI")));
    // Its own fields go to a file of their own: the read-only restart file is not the run's to
    // replace.
    restart.run(1).set("NSAVE", "NEWF");
    dir.write_brxdat(restart);
    for (const char* f : {"result", "lunit2", "lunit6"}) fs::remove(dir.path(f));
    // The run data, the restart file and the installation belong to another user (or are
    // read-only); the case folder is the user's own, for the result and the new field file NEWF.
    const std::string field_file = dir.settings().restart_file();
    for (const std::string& f : {std::string("brxdat"), field_file})
      fs::permissions(dir.path(f), fs::perms::owner_read | fs::perms::group_read |
                                       fs::perms::others_read);
    fs::permissions(home, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read |
                              fs::perms::others_exec);
    give_to_unprivileged_user(dir.path());

    RunOptions options = settings;
    as_unprivileged_user(options);
    const SolverRun run = run_solver(dir, options);
    EXPECT_EQ(run.exit_status, 0) << run.out << run.err;
    EXPECT_FALSE(contains(run.out, "Could not find")) << run.out;
    EXPECT_TRUE(contains(run.out, "Initial fields read from")) << run.out;
    EXPECT_TRUE(contains(run.out, "Normal stop reached in program.")) << run.out;
    EXPECT_TRUE(dir.has_file("result"));
    EXPECT_TRUE(dir.has_file("NEWF")) << run.out;
  }
}

TEST(ReadOnlyInputs, InputsOnAReadOnlyFileSystemAreRead) {
  if (!running_as_root()) GTEST_SKIP() << "mounting a read-only file system needs root";
  CaseDirectory dir(CaseDirectory::installation_settings);
  TmpfsMount home(dir.path("home"), "size=1m");
  if (!home.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << home.error();
  write_installation(dir, dir.path("home"));
  BrxdatFile file = lid_cavity(8);
  file.run(1).set("LSWEEP", 5);
  // The run data on the read-only file system too, reached through a link in the case folder.
  file.write(dir.path("home/brxdat"));
  ASSERT_TRUE(home.make_read_only()) << home.error();
  fs::create_symlink(dir.path("home/brxdat"), dir.path("brxdat"));

  const SolverRun run = run_solver(dir, RunOptions{.environment = {{"BRAXO_HOME", dir.path("home")}}});
  EXPECT_EQ(run.exit_status, 0) << run.out << run.err;
  EXPECT_TRUE(contains(run.out, "Normal stop reached in program.")) << run.out;
}

// The stop is announced as every error stop is: " Error stop. See message in RESULT." on the
// screen, " error stop" as the last line of RESULT.
TEST(ReadOnlyInputs, AFileThatCannotBeOpenedIsNamedWithTheSystemsReason) {
  struct Case {
    const char* what;
    std::string file;    // the file that cannot be opened
    std::string reason;  // the system's reason
    bool unprivileged;   // needs a user who lacks the right; else the file is not there
  };
  const Case cases[] = {
      {"run data that may not be read", "brxdat", "Permission denied", true},
      {"missing run data", "brxdat", "No such file or directory", false},
      {"a missing restart file", "phi", "No such file or directory", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CaseDirectory dir;
    BrxdatFile file = lid_cavity(8);
    file.run(1).set("LSWEEP", 5);
    file.run(1).variable("P1").set("FIINIT", static_cast<double>(file.run(1).get_real("READFI")));
    dir.write_brxdat(file);
    RunOptions options;
    if (c.unprivileged) {
      if (!solver_runs_unprivileged()) {
        ADD_FAILURE() << "user nobody cannot run " << solver_binary();
        continue;
      }
      fs::permissions(dir.path(c.file), fs::perms::none);
      for (const char* f : {"prefix", "config", "brxcon", "qelm.ini"})
        fs::permissions(dir.path(f), fs::perms::owner_read | fs::perms::others_read);
      give_to_unprivileged_user(dir.path());
      as_unprivileged_user(options);
    } else {
      fs::remove(dir.path(c.file));
    }
    const SolverRun run = run_solver(dir, options);
    EXPECT_EQ(run.exit_status, 1) << run.out << run.err;
    const std::string line = " " + c.file + ": " + c.reason;
    // On the screen unit (the window output) and in the result file.
    const std::string result = dir.read_file("result");
    EXPECT_TRUE(contains(run.out, line)) << run.out;
    EXPECT_TRUE(contains(result, line)) << result;
    EXPECT_TRUE(contains(result, "Unable to open the called-for file"));
    EXPECT_TRUE(contains(run.out, " Error stop. See message in RESULT.\n")) << run.out;
    EXPECT_TRUE(result.ends_with("\n error stop\n")) << result;
  }
}

// ---- Field files written whole -----------------------------------------------------------------

// The run is killed with `signal` as soon as its field file begins to be written: when a file
// other than the old one appears beside it, or the old one changes.
RunOptions kill_while_writing(const CaseDirectory& dir, const std::string& field_file, int signal,
                              bool& killed) {
  const std::string old_file = dir.path(field_file);
  const auto old_size = fs::file_size(old_file);
  const auto old_time = fs::last_write_time(old_file);
  RunOptions options;
  options.time_limit_seconds = 120;
  options.while_running = [&, old_file, old_size, old_time, signal, field_file](
                              pid_t pid, double, const SolverRun&) {
    if (killed) return;
    bool begun = fs::file_size(old_file) != old_size || fs::last_write_time(old_file) != old_time;
    for (const auto& entry : fs::directory_iterator(dir.path()))
      begun = begun || (entry.path().filename().string().starts_with(field_file) &&
                        entry.path() != old_file);
    if (begun) {
      kill(pid, signal);
      killed = true;
    }
  };
  return options;
}

std::vector<std::string> files_beside(const CaseDirectory& dir, const std::string& field_file) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(field_file) && name != field_file) names.push_back(name);
  }
  return names;
}

TEST(WholeFieldFiles, AKillWhileTheFieldFileIsWrittenLeavesTheOldOne) {
  for (const int signal : {SIGTERM, SIGKILL}) {
    SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGKILL");
    CaseDirectory dir;
    const std::string phi = dir.settings().dump_file();
    dir.write_brxdat(stored_fields_dump(30, 1.5));
    const SolverRun first = run_solver(dir, 120);
    ASSERT_EQ(first.exit_status, 0) << first.out << first.err;
    const std::string old_fields = file_text(dir.path(phi));

    // Another run writes other values over it and is killed in the middle. On a loaded machine
    // the signal can land only after the run has finished its file and ended; such a try shows
    // nothing, so the old file is put back and the run tried again.
    dir.write_brxdat(stored_fields_dump(30, 2.5));
    bool killed = false;
    SolverRun run;
    for (int attempt = 0; attempt < 3; ++attempt) {
      killed = false;
      run = run_solver(dir, kill_while_writing(dir, phi, signal, killed));
      if (run.exit_status != 0) break;
      dir.write_file(phi, old_fields);
    }
    ASSERT_TRUE(killed) << "the field file was never seen being written";
    ASSERT_NE(run.exit_status, 0) << "every try ended before the signal reached it";
    EXPECT_TRUE(file_text(dir.path(phi)) == old_fields) << "the old field file was changed";
    if (signal == SIGTERM) {
      // Taken as the user's abort: the file being written is given up, nothing is left of it.
      EXPECT_EQ(run.exit_status, 3) << run.out << run.err;
      EXPECT_TRUE(contains(run.out, "Run interrupted by SIGTERM")) << run.out;
      EXPECT_EQ(files_beside(dir, phi), std::vector<std::string>{});
    } else {
      // The killed process could not remove its temporary; the next run is not hindered by it
      // and leaves none.
      EXPECT_EQ(run.exit_status, 128 + SIGKILL);
      const SolverRun next = run_solver(dir, 120);
      EXPECT_EQ(next.exit_status, 0) << next.out << next.err;
      EXPECT_EQ(files_beside(dir, phi), std::vector<std::string>{});
      const std::string new_fields = file_text(dir.path(phi));
      EXPECT_NE(new_fields, old_fields);
      EXPECT_TRUE(contains(new_fields, " 2.500000E+00")) << new_fields.substr(0, 400);
      EXPECT_FALSE(contains(new_fields, " 1.500000E+00"));
    }
  }
}

// ---- Interrupts ---------------------------------------------------------------------------------

// The run's printed output `result` (which may not be there yet) says that its main loop begins.
bool main_loop_begun(const std::string& result) {
  std::ifstream in(result);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return text.find("--- INTEGRATION OF EQUATIONS BEGINS ---") != std::string::npos;
}

// The signal goes to the run once it is in its main loop, however long that takes on a busy
// machine: its printed output `result` says so before the first sweep begins, and a signal then
// ends the run at a sweep (one while it reads its data ends it before its first sweep).
RunOptions interrupt_when_running(int signal, bool& sent, const std::string& result) {
  RunOptions options;
  options.while_running = [signal, &sent, result](pid_t pid, double, const SolverRun&) {
    if (sent || !main_loop_begun(result)) return;
    kill(pid, signal);
    sent = true;
  };
  return options;
}

TEST(Interrupts, AnInterruptEndsTheRunAsTheUsersAbort) {
  for (const int signal : {SIGINT, SIGTERM}) {
    const std::string name = signal == SIGINT ? "SIGINT" : "SIGTERM";
    SCOPED_TRACE(name);
    CaseDirectory dir;
    dir.write_brxdat(endless_cavity());
    const std::string phi = dir.settings().dump_file();
    dir.write_file(phi, "the fields of an earlier run\n");
    bool sent = false;
    const SolverRun run =
        run_solver(dir, interrupt_when_running(signal, sent, dir.path("result")));
    ASSERT_TRUE(sent);
    EXPECT_EQ(run.exit_status, 3) << run.out << run.err;
    // The printed output is complete up to a last line that says where the run stopped.
    const std::vector<std::string> result = dir.read_lines("result");
    ASSERT_GE(result.size(), 2u);
    EXPECT_TRUE(result[result.size() - 2].starts_with(" Run interrupted by " + name + " at sweep"))
        << result[result.size() - 2];
    EXPECT_EQ(result.back(), " The previous field files are kept.");
    EXPECT_TRUE(dir.read_file("result").ends_with("\n"));
    EXPECT_TRUE(contains(dir.read_file("result"), "--- INTEGRATION OF EQUATIONS BEGINS ---"));
    // The screen unit says the same, and that the user aborted the run.
    EXPECT_TRUE(contains(run.out, "Run interrupted by " + name + " at sweep")) << run.out;
    EXPECT_TRUE(contains(run.out, "RUN ABORTED BY THE USER.")) << run.out;
    EXPECT_EQ(dir.read_file(phi), "the fields of an earlier run\n");
  }
}

TEST(Interrupts, ScreenLinesReachAFileOrPipeAsTheyAreWritten) {
  // Standard output to a pipe (captured) and to a file: what the run had shown before it was
  // killed is there.
  for (const bool to_file : {false, true}) {
    SCOPED_TRACE(to_file ? "file" : "pipe");
    CaseDirectory dir;
    dir.write_brxdat(endless_cavity());
    const std::string out_file = dir.path("screen.txt");
    RunOptions options;
    if (to_file) options.output_file = out_file;
    bool killed = false;
    options.while_running = [&](pid_t pid, double, const SolverRun& so_far) {
      const std::string shown = to_file ? file_text(out_file) : so_far.out;
      if (killed || !contains(shown, "BRXDAT has been read")) return;
      kill(pid, SIGKILL);
      killed = true;
    };
    const SolverRun run = run_solver(dir, options);
    ASSERT_TRUE(killed);
    EXPECT_EQ(run.exit_status, 128 + SIGKILL);
    const std::string shown = to_file ? file_text(out_file) : run.out;
    EXPECT_TRUE(contains(shown, "Version 3.5.0")) << shown;
    EXPECT_TRUE(contains(shown, "BRXDAT has been read for IRUN=  1")) << shown;
  }
}

// ---- A full disk --------------------------------------------------------------------------------

// Fills the file system of `folder` up to its last byte.
void fill_up(const std::string& folder) {
  std::FILE* filler = std::fopen((folder + "/filler").c_str(), "wb");
  ASSERT_NE(filler, nullptr);
  const std::string block(4096, 'x');
  while (std::fwrite(block.data(), 1, block.size(), filler) == block.size()) {
  }
  std::fclose(filler);
  std::FILE* last = std::fopen((folder + "/filler2").c_str(), "wb");
  if (last != nullptr) {
    while (std::fputc('x', last) != EOF && std::fflush(last) == 0) {
    }
    std::fclose(last);
  }
}

// The case on a small disk, or with a limit on the size of the files it writes: the folder the
// run works in, or empty (with the reason printed) when no small disk can be had here.
struct SmallDisk {
  std::optional<TmpfsMount> mount;
  std::string folder;
};
bool make_small_disk(const CaseDirectory& dir, const std::string& size, SmallDisk& disk,
                     const char* what) {
  if (!running_as_root()) {
    std::printf("[  SKIPPED ] %s: mounting a tmpfs needs root\n", what);
    return false;
  }
  disk.folder = dir.path("disk");
  disk.mount.emplace(disk.folder, "size=" + size);
  if (!disk.mount->mounted()) {
    std::printf("[  SKIPPED ] %s: cannot mount a tmpfs here: %s\n", what,
                disk.mount->error().c_str());
    return false;
  }
  for (const char* f : {"prefix", "config", "brxcon", "qelm.ini", "brxdat", "phi"})
    fs::copy_file(dir.path(f), disk.folder + "/" + f);
  return true;
}

TEST(FullDisk, ARunShortOfSpaceKeepsTheOldFieldFileAndSaysWhy) {
  struct Case {
    const char* what;
    int cells;               // the lid cavity of cells x cells
    bool small_disk;         // on a tmpfs of `disk_size`; else a limit on file sizes
    const char* disk_size;   // the tmpfs, filled up when `fill`
    bool fill;
    long long size_limit;
    bool result_lost;        // the result file cannot be written; else only the field file
    const char* reason;
  };
  // The field file of the 64 x 64 cavity (some 160 kB) does not fit, its printed output does;
  // for the 16 x 16 cavity not even the printed output fits.
  const Case cases[] = {
      {"a field file on a full disk", 64, true, "120k", false, 0, false, "No space left on device"},
      {"a field file beyond the size limit", 64, false, "", false, 60000, false, "File too large"},
      {"a result file on a full disk", 16, true, "256k", true, 0, true, "No space left on device"},
      {"a result file beyond the size limit", 16, false, "", false, 2000, true, "File too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CaseDirectory dir;
    BrxdatFile file = lid_cavity(c.cells);
    file.run(1).set("LSWEEP", 10);
    dir.write_brxdat(file);
    dir.write_file("phi", "the fields of an earlier run\n");
    SmallDisk disk;
    disk.folder = dir.path();
    RunOptions options;
    if (c.small_disk) {
      if (!make_small_disk(dir, c.disk_size, disk, c.what)) continue;
      if (c.fill) fill_up(disk.folder);
    } else {
      options.file_size_limit = c.size_limit;
    }
    const SolverRun run = run_program(solver_binary(), {}, disk.folder, options);
    EXPECT_EQ(run.exit_status, 1) << run.out << run.err;
    if (c.result_lost) {
      // The result file and the reason on standard error, with the last lines it lost.
      EXPECT_TRUE(contains(run.err, "The file result could not be written whole: " +
                                        std::string(c.reason) + "."))
          << run.err;
      EXPECT_TRUE(contains(run.err, "The last lines of the printed output:")) << run.err;
    } else {
      const std::string result = file_text(disk.folder + "/result");
      EXPECT_TRUE(contains(result, "Error in writing to the file\n phi\n " +
                                       std::string(c.reason) + "\n"))
          << result;
      EXPECT_TRUE(contains(run.out, "Error stop. See message in RESULT.")) << run.out;
      EXPECT_EQ(run.err, "");
    }
    // No new field file, not even in part: the old one stays.
    EXPECT_EQ(file_text(disk.folder + "/phi"), "the fields of an earlier run\n");
    EXPECT_EQ(whole_file_temporaries(disk.folder, "phi"), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace braxo::testing_support
