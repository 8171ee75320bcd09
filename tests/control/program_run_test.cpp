// The program end to end: a case directory, the real solver, what it writes and how it ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "support/brxdat_writer.hpp"
#include "support/case_directory.hpp"
#include "support/run_solver.hpp"
#include "support/timing.hpp"

namespace braxo::testing_support {
namespace {

bool has_line(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Lines of the window output: the window's own lines carry a leading blank of the text pane.
int count_with(const std::vector<std::string>& lines, const std::string& text) {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
    return l.find(text) != std::string::npos;
  }));
}

// Lines without their trailing blanks.
std::vector<std::string> trimmed(std::vector<std::string> lines) {
  for (std::string& l : lines) l.erase(l.find_last_not_of(' ') + 1);
  return lines;
}

TEST(ProgramRun, SingleRunOnTheInstallationSettingsEndsNormally) {
  CaseDirectory dir(CaseDirectory::installation_settings);
  BrxdatFile file;
  BrxdatRun& single = file.add_run().title("single run").set("SAVE", true).set("TSTSWP", 1);
  single.set("NX", 4).set("NY", 3).set("NZ", 2).set("XULAST", 1.0).set("YVLAST", 1.0);
  // P1 without the built-in source term: the start-up would ask for velocity gradients.
  single.variable(1, "P1").set("ISLN", 6).set("ITERMS", 3 * 5 * 7 * 11).set("FIINIT", 2.5);
  single.variable(3, "U1").set("ISLN", 6).set("FIINIT", 0.125);
  single.variable(5, "V1").set("ISLN", 2).set("FIINIT", -3.0);
  single.variable(7, "W1").set("ISLN", 2).set("FIINIT", 7.0);
  dir.write_brxdat(file);
  EXPECT_FALSE(dir.has_file("prefix"));

  const SolverRun run = run_solver(dir);
  EXPECT_EQ(run.exit_status, 0) << run.out << run.err;
  EXPECT_EQ(run.err, "");

  // The window output (reference 6 of the installation: standard output), in order.
  const std::vector<std::string> out = text_lines(run.out);
  const std::vector<std::string> expected = {
      " VORTANEX VORTANEX VORTANEX VORTANEX VORTANEX",
      "This VORTANEX resides in the source",
      "        Version 3.5.0;  02 Apr 2002",
      "BRXDAT has been read for IRUN=  1 LIBREF=   0",
      " Run            1   ended. Libref=            0",
      "Field variables saved on disk file       phi",
      " RUN NO.   1  ENDED AT ISWEEP=     1  AND ISTEP=     1",
      " Normal stop reached in program.",
      " Clock time of this run was"};
  auto at = out.begin();
  for (const std::string& text : expected) {
    at = std::find_if(at, out.end(),
                      [&](const std::string& l) { return l.find(text) != std::string::npos; });
    EXPECT_NE(at, out.end()) << "missing or out of order: \"" << text << "\" in\n" << run.out;
  }
  // The printed output went to RESULT once the run data had been read.
  const std::vector<std::string> result = trimmed(dir.read_lines("result"));
  EXPECT_TRUE(has_line(result, " QNTREL RUN NUMBER =   1 ; LIBRARY REF.=    0")) << dir.read_file("result");
  EXPECT_EQ(std::count(result.begin(), result.end(), " " + std::string(60, '*')), 4);

  // The fields dumped at the end, as the field file's text holds them: every cell of each stored
  // variable with its initial value, six values a line in 1P6E13.6, but for the boundary zeros
  // of the start-up: U1's last column, V1's top row and W1's last slab.
  const std::string dump = dir.settings().dump_file();
  ASSERT_EQ(dump, "phi");
  ASSERT_TRUE(dir.has_file(dump));
  const std::string phi = dir.read_file(dump);
  EXPECT_NE(phi.find("P1  nul U1  nul V1  "), std::string::npos) << phi.substr(0, 400);
  const auto values_of = [&phi](const std::string& text) {
    int n = 0;
    for (std::size_t at = phi.find(text); at != std::string::npos; at = phi.find(text, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(values_of(" 2.500000E+00"), 24);
  EXPECT_EQ(values_of(" 1.250000E-01"), 18);
  EXPECT_EQ(values_of("-3.000000E+00"), 16);
  EXPECT_EQ(values_of(" 7.000000E+00"), 12);

  // The units connected before the window exists, and no start-up trace without "dbbrx".
  EXPECT_TRUE(dir.has_file("lunit2"));
  EXPECT_TRUE(dir.has_file("lunit6"));
  EXPECT_FALSE(dir.has_file("dbbrx"));
}

// The window is open with the graphics of the run-time monitor (VDUNAM of PREFIX) and Pause is
// off, but nobody can look at this build's window: the run ends at once after its last sweep,
// without the pause that would let the picture be seen (its end menu waits for the user).
// RESULT is closed after the last sweep, so its time is the last sweep's end. Under the
// sanitizers the leak scan at the program's exit takes some 0.1 s of its own, more on a busy
// machine.
TEST(ProgramRun, RunEndsWithoutAPauseAfterItsLastSweep) {
  CaseDirectory dir;
  BrxdatFile file;
  BrxdatRun& run = file.add_run().title("no pause").set("LSWEEP", 2);
  run.set("NX", 4).set("NY", 3).set("XULAST", 1.0).set("YVLAST", 1.0);
  run.variable(14, "H1").set("ISLN", 6).set("FIINIT", 1.0);
  dir.write_brxdat(file);
  const SolverRun result = run_solver(dir);
  const auto ended = std::filesystem::file_time_type::clock::now();
  ASSERT_EQ(result.exit_status, 0) << result.out << result.err;
  const auto last_sweep = std::filesystem::last_write_time(dir.path("result"));
  const double bound = kSanitizedBuild ? 1.0 : 0.2;
  EXPECT_LT(std::chrono::duration<double>(ended - last_sweep).count(), bound);
}

TEST(ProgramRun, ThreeRunsSkipTheRunWithoutDataAndStopAtTheDimensionReport) {
  CaseDirectory dir;
  BrxdatFile file;
  file.add_run().set("LSWEEP", -999);
  file.add_run();
  file.add_run().set("NPHI", 151);
  dir.write_brxdat(file);

  const SolverRun run = run_solver(dir);
  EXPECT_EQ(run.exit_status, 2) << run.out << run.err;
  const std::vector<std::string> out = text_lines(run.out);
  // The first run is skipped without a message of its own; the second completes.
  EXPECT_EQ(count_with(out, " RUN NO.   1  ENDED AT ISWEEP="), 0) << run.out;
  EXPECT_EQ(count_with(out, " RUN NO.   2  ENDED AT ISWEEP=     1  AND ISTEP=     1"), 1) << run.out;
  EXPECT_EQ(count_with(out, "  ERROR STOP REACHED. RUN TERMINATED."), 1) << run.out;

  // The third run's dimension report, in the printed output of the run (RESULT).
  const std::vector<std::string> result = trimmed(dir.read_lines("result"));
  for (const std::string& line :
       {std::string("  DIMENSION OF A USER-DIMENSIONABLE ARRAY"),
        std::string("    IS SMALLER THAN THAT SET IN QUINTAREL"),
        std::string(" NPHI: 150 NLSG: 100 NISG: 100 NRSG: 150 NCSG:  10"),
        std::string(" NPHI: 151 NLSG:   0 NISG:   0 NRSG:   0 NCSG:   0")}) {
    EXPECT_TRUE(has_line(result, line)) << line << "\n" << dir.read_file("result");
  }
  EXPECT_TRUE(has_line(result, " QNTREL RUN NUMBER =   2 ; LIBRARY REF.=    0"));
  EXPECT_FALSE(has_line(result, " QNTREL RUN NUMBER =   3 ; LIBRARY REF.=    0"));
}

TEST(ProgramRun, LastRunWithoutDataIsAnErrorStop) {
  CaseDirectory dir;
  BrxdatFile file;
  file.add_run();
  file.add_run().set("LSWEEP", -999);
  dir.write_brxdat(file);
  const SolverRun run = run_solver(dir);
  EXPECT_EQ(run.exit_status, 1) << run.out;
  EXPECT_EQ(count_with(text_lines(run.out), " Error stop. See message in RESULT."), 1) << run.out;
}

TEST(ProgramRun, ALaterRunThatPicksUpKeepsTheGuardOfTheWorkArray) {
  CaseDirectory dir;
  BrxdatFile file;
  file.add_run();
  // TEST checks the guard words between the steps of the run.
  file.add_run().set("PICKUP", true).set("DEBUG", true).set("TEST", true);
  dir.write_brxdat(file);
  const SolverRun run = run_solver(dir);
  EXPECT_EQ(run.exit_status, 0) << run.out;
  EXPECT_EQ(count_with(text_lines(run.out), "over-written"), 0) << run.out;
  EXPECT_EQ(count_with(text_lines(run.out), " RUN NO.   2  ENDED AT ISWEEP="), 1) << run.out;
}

TEST(ProgramRun, StartUpTraceGoesToAnExistingDbbrxFile) {
  CaseDirectory dir;
  BrxdatFile file;
  file.add_run();
  dir.write_brxdat(file);
  dir.write_file("dbbrx", "old contents\nreplaced by the trace\n");

  const SolverRun run = run_solver(dir);
  EXPECT_EQ(run.exit_status, 0) << run.out;
  const std::vector<std::string> trace = trimmed(dir.read_lines("dbbrx"));
  ASSERT_GE(trace.size(), 4u);
  EXPECT_EQ(trace[0], " main before brxset");
  EXPECT_EQ(trace[1], " main after brxset");
  EXPECT_EQ(trace[2], " main before main1");
  // The work array's length as the solver's build was configured, in a 12-column integer.
  const std::string nfdim = std::to_string(configured_work_array_words(solver_build_tree()));
  EXPECT_EQ(trace[3], " start of main1; NFDIM =" + std::string(12 - nfdim.size(), ' ') + nfdim);
  EXPECT_TRUE(has_line(trace, " main1 calls main2"));
  EXPECT_TRUE(has_line(trace, " main1 calls main3"));
  EXPECT_FALSE(has_line(trace, "old contents"));
}

TEST(ProgramRun, CouplingCyclesFileOfTwoCyclesRunsTheRunsOnce) {
  CaseDirectory dir;
  BrxdatFile file;
  file.add_run();
  dir.write_brxdat(file);
  dir.write_file("cospdat", "2\n");
  const SolverRun run = run_solver(dir);
  EXPECT_EQ(run.exit_status, 0) << run.out;
  const std::vector<std::string> out = text_lines(run.out);
  EXPECT_EQ(count_with(out, " RUN NO.   1  ENDED AT ISWEEP=     1  AND ISTEP=     1"), 1);
}

// ---- Settings-file failures --------------------------------------------------------------------
struct SettingsFailure {
  const char* what;
  void (*arrange)(CaseDirectory&);
  std::vector<std::string> unit6;  // the message lines on unit 6 (lunit6 before reference 6)
  bool on_window_output = false;   // the message comes after reference 6 is open: standard output
};

void no_prefix(CaseDirectory& dir) {
  for (const char* f : {"prefix", "config", "brxcon", "qelm.ini"})
    std::filesystem::remove(dir.path(f));
}

std::string padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

TEST(ProgramRun, SettingsFileFailuresStopWithTheirMessage) {
  const std::string line80_delim = padded("DELIM=.", 80);
  const SettingsFailure cases[] = {
      // Each file tried is named with the system's reason.
      {"no prefix anywhere", no_prefix,
       {" Could not find prefix file " + padded("prefix", 128),
        " prefix: No such file or directory", " HOME/prefix: No such file or directory"}},
      {"prefix without CONFIG",
       [](CaseDirectory& d) { d.write_file("prefix", "BRXCON=*brxcon\nCOLDAT=coldat\n"); },
       {" CONFIG file has not been designated in PREFIX"}},
      {"prefix without COLDAT",
       [](CaseDirectory& d) { d.write_file("prefix", "CONFIG=config\nBRXCON=*brxcon\n"); },
       {" COLDAT file has not been designated in PREFIX"}},
      {"CONFIG file missing",
       [](CaseDirectory& d) {
         d.set_prefix("CONFIG", "noconfig");
         std::filesystem::remove(d.path("noconfig"));
       },
       {" Could not find config file " + padded("noconfig", 128),
        " noconfig: No such file or directory", " Please check the CONFIG entry in PREFIX file"}},
      // The reference file is named by BRXCON, not by CONFIG.
      {"reference file missing",
       [](CaseDirectory& d) { std::filesystem::remove(d.path("brxcon")); },
       {" Could not find reference file " + padded("./brxcon", 128),
        " ./brxcon: No such file or directory", " Please check the BRXCON entry in PREFIX file"}},
      {"DELIM=.",
       [](CaseDirectory& d) { d.set_config("DELIM", "."); },
       {" ERROR ON LINE    5 OF config FILE.", " " + padded("DELIM=.", 80),
        " IPASS= 0", padded("987 . IS AN ILLEGAL DELIMITER.", 40)}},
      // A value that does not convert: the line it stands on, not line 0.
      {"LENREC=1x0",
       [](CaseDirectory& d) { d.set_config("LENREC", "1x0"); },
       {" ERROR ON LINE    6 OF config FILE.", " " + padded("LENREC=1x0", 80),
        " IPASS= 0", padded("991 ERROR IN INTERNAL READ.", 40)}},
      {"a PREFIX integer that does not convert",
       [](CaseDirectory& d) { d.set_prefix("NPHI", "x"); },
       {" ERROR ON LINE    6 OF prefix FILE.", " " + padded("NPHI=x", 80),
        " IPASS= 0", padded("991 ERROR IN INTERNAL READ.", 40)}},
      {"reference 61",
       [](CaseDirectory& d) { d.write_file("brxcon", "BRXREF\n61;x;;61;3;1;0\nEND\n"); },
       {" ERROR ON LINE    2 OF ./brxcon FILE.", " " + padded("61;x;;61;3;1;0", 80),
        " IPASS= 0", padded("989 IREF OUT OF RANGE.", 40)}},
  };
  for (const SettingsFailure& c : cases) {
    SCOPED_TRACE(c.what);
    CaseDirectory dir;
    BrxdatFile file;
    file.add_run();
    dir.write_brxdat(file);
    c.arrange(dir);
    // An installation folder without settings files: nothing to fall back on.
    const std::string empty_home = dir.path("nohome");
    std::filesystem::create_directory(empty_home);
    const SolverRun run = run_solver(dir, 60, {{"BRAXO_HOME", empty_home}});
    EXPECT_EQ(run.exit_status, 1) << run.out << run.err;
    std::vector<std::string> expected = c.unit6;
    for (std::string& line : expected)
      if (line.starts_with(" HOME/")) line = " " + empty_home + line.substr(5);
    EXPECT_EQ(dir.read_lines("lunit6"), expected);
    // The same message also in an error box, as nothing else shows it.
    for (const std::string& line : expected) {
      std::string shown = line;
      shown.erase(shown.find_last_not_of(' ') + 1);
      EXPECT_NE(run.err.find(shown), std::string::npos) << shown << "\n" << run.err;
    }
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(dir.has_file("result"));
  }
}

TEST(ProgramRun, UnconfiguredWindowOutputStopsWithTheOpenMessage) {
  // Without its line, or with a reference file that is no reference file at all (no BRXREF
  // line): the message names the reference and the reference file to mend.
  for (const bool corrupt : {false, true}) {
    SCOPED_TRACE(corrupt ? "corrupt reference file" : "no line for reference 6");
    CaseDirectory dir;
    BrxdatFile file;
    file.add_run();
    dir.write_brxdat(file);
    dir.remove_reference(6);
    if (corrupt) dir.write_file("brxcon", std::string("\x7f\x45\x4c\x46\x02\x01\x01\0\n\x9c;;\n", 13));
    const SolverRun run = run_solver(dir);
    EXPECT_EQ(run.exit_status, 1) << run.out << run.err;
    EXPECT_NE(run.err.find("Unable to open the called-for file"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Does it exist?"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(" File reference   6 is not set up in the reference file\n ./brxcon"),
              std::string::npos)
        << run.err;
    EXPECT_FALSE(dir.has_file("result"));
  }
}

}  // namespace
}  // namespace braxo::testing_support
