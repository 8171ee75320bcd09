// The README's `make run`: with no CASE it runs the default example, the buoyant cavity, and ends
// with the sweep the run converged at, the mean Nusselt number against its reference and where
// the result files are. The test runs it on the solver of this build tree (NOBUILD: nothing is
// installed or built) in a scratch folder of its own. tools/run-case, which it calls, is also
// run on cases of the tests' own, in a copy of the tool beside examples of their own: a run that
// stops on residuals that no longer change, runs the sweep test cannot judge, runs that stop
// with an error, and a run that another run-case finds going and that SIGTERM ends.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/brxdat_writer.hpp"
#include "support/case_directory.hpp"
#include "support/laminar_cases.hpp"
#include "support/particle_cases.hpp"
#include "support/run_solver.hpp"
#include "support/scrs_cases.hpp"

namespace braxo::testing_support {
namespace {

TEST(MakeRun, DefaultCaseConvergesAndSaysItsResultAndWhereItIs) {
  if (!std::filesystem::exists("/usr/bin/make")) GTEST_SKIP() << "make is missing: install the Debian package make";
  std::string scratch = (std::filesystem::temp_directory_path() / "braxo-make-run-XXXXXX").string();
  ASSERT_NE(::mkdtemp(scratch.data()), nullptr);
  const SolverRun run = run_program(
      "/usr/bin/make",
      {"-s", "-C", BRAXO_SOURCE_TREE, "run", "NOBUILD=1", std::string("BUILD=") + BRAXO_BUILD_TREE,
       "RUNDIR=" + scratch},
      ".", 300);
  EXPECT_EQ(run.exit_status, 0) << run.out << run.err;

  // The sweep the solver printed at the end of the run.
  const std::string ended = "ENDED AT ISWEEP=";
  const size_t at = run.out.find(ended);
  ASSERT_NE(at, std::string::npos) << run.out;
  const int sweep = std::atoi(run.out.c_str() + at + ended.size());
  EXPECT_GT(sweep, 1);
  EXPECT_LT(sweep, 3000) << "LSWEEP of the buoyant cavity";

  const std::vector<std::string> lines = text_lines(run.out);
  ASSERT_GE(lines.size(), 3u);
  const std::string dir = scratch + "/buoyant_cavity";
  EXPECT_EQ(lines[lines.size() - 3], "The run converged at sweep " + std::to_string(sweep) +
                                         ": every residual ratio came below 1.");
  const std::string& key = lines[lines.size() - 2];
  const std::string nusselt = "Mean Nusselt number ";
  ASSERT_TRUE(key.starts_with(nusselt)) << key;
  EXPECT_NEAR(std::atof(key.c_str() + nusselt.size()), 2.243, 0.06) << key;
  EXPECT_NE(key.find("reference 2.243 (de Vahl Davis 1983)"), std::string::npos) << key;
  EXPECT_EQ(lines.back(), "The results are in " + dir +
                              ": result (the printed output), phi (the fields), patout (the patch "
                              "outlines), gxmoni.gif (the monitor's picture).");
  for (const char* file : {"result", "phi", "patout", "gxmoni.gif"})
    EXPECT_TRUE(std::filesystem::exists(dir + "/" + file)) << file;
  std::filesystem::remove_all(scratch);
}

// A scratch source tree holding a copy of tools/run-case and the example `name`: its run data
// and, where given, the files beside it (a summary script). Removed with the object.
class ScratchTree {
 public:
  ScratchTree(const std::string& name, const BrxdatFile& file, const CaseFiles& beside = {}) {
    path_ = (std::filesystem::temp_directory_path() / "braxo-run-case-XXXXXX").string();
    if (::mkdtemp(path_.data()) == nullptr) ADD_FAILURE() << "no scratch folder";
    std::filesystem::create_directories(path_ + "/tools");
    std::filesystem::create_directories(path_ + "/examples/" + name);
    std::filesystem::copy_file(std::string(BRAXO_SOURCE_TREE) + "/tools/run-case",
                               path_ + "/tools/run-case");
    file.write(path_ + "/examples/" + name + "/brxdat");
    for (const auto& [file_name, text] : beside) {
      const std::string at = path_ + "/examples/" + name + "/" + file_name;
      std::FILE* out = std::fopen(at.c_str(), "w");
      if (out == nullptr) {
        ADD_FAILURE() << "cannot write " << at;
        continue;
      }
      std::fputs(text.c_str(), out);
      std::fclose(out);
      std::filesystem::permissions(at, std::filesystem::perms::owner_exec,
                                   std::filesystem::perm_options::add);
    }
  }
  ~ScratchTree() { std::filesystem::remove_all(path_); }
  ScratchTree(const ScratchTree&) = delete;
  ScratchTree& operator=(const ScratchTree&) = delete;

  // tools/run-case on the example, its runs in the tree's folder "runs".
  SolverRun run_case(const std::string& name, RunOptions options = {.time_limit_seconds = 120}) const {
    return run_program("/bin/bash",
                       {path_ + "/tools/run-case", name, BRAXO_BUILD_TREE, path_ + "/runs"}, ".",
                       options);
  }
  std::string run_folder(const std::string& name) const { return path_ + "/runs/" + name; }

 private:
  std::string path_;
};

// The lid cavity on 8 x 8 frozen by a false time step of 1E-20 s on U1 and V1 and a pressure
// correction without iterations (LITER 0): the lid moves nothing and the run stops on its stalled
// residuals (U1's, the lid's force that nothing balances, some 6400 times its reference: the
// false step is no part of the equation judged). run-case says that it did not converge, names
// the ratio, and calls nothing converged.
TEST(MakeRun, RunCaseNeverCallsAStalledRunConverged) {
  BrxdatFile frozen = lid_cavity(8);
  for (const char* v : {"U1", "V1"}) frozen.run(1).variable(v).set("DTFALS", 1.0e-20);
  frozen.run(1).variable("P1").set("LITER", 0);
  const ScratchTree tree("frozen_cavity", frozen);
  const SolverRun run = tree.run_case("frozen_cavity");
  EXPECT_EQ(run.exit_status, 0) << run.out << run.err;
  const std::string ended = "ENDED AT ISWEEP=";
  const size_t at = run.out.find(ended);
  ASSERT_NE(at, std::string::npos) << run.out;
  const std::string sweep = std::to_string(std::atoi(run.out.c_str() + at + ended.size()));
  const std::vector<std::string> lines = text_lines(run.out);
  ASSERT_GE(lines.size(), 2u);
  const std::string said = lines[lines.size() - 2];
  const std::string start = "The run stopped at sweep " + sweep +
                            " because its residuals stopped changing far above the precision of "
                            "the field store, or with its balance short of it; it did not converge "
                            "(largest residual ratio ";
  EXPECT_TRUE(said.starts_with(start)) << said;
  EXPECT_TRUE(said.ends_with(" of U1).")) << said;
  EXPECT_GT(std::atof(said.c_str() + std::min(said.size(), start.size())), 1000.0) << said;
  EXPECT_EQ(run.out.find("converged at"), std::string::npos) << run.out;
}

// Runs whose sweeps the sweep test cannot judge: run-case says how each ended and calls none of
// them converged. A steady run of one sweep; a transient run of one sweep a step, whose count of
// steps it repeats; an autopsy of saved fields.
TEST(MakeRun, RunCaseSaysARunOfOneSweepWasNotJudged) {
  const UnjudgedRuns runs = unjudged_runs();
  struct Case {
    const char* name;
    BrxdatFile file;
    std::vector<std::string> said;  // what run-case says after the run's own output
  };
  const Case cases[] = {
      {"one_sweep", runs.one_sweep,
       {"The run ended after one sweep, which the sweep test does not judge; it is not known to "
        "have converged."}},
      {"steps_of_one_sweep", runs.steps_of_one_sweep,
       {"The run's time steps:",
        "  Time steps of one sweep, not judged by the sweep test:      4 of      4"}},
      {"autopsy", runs.autopsy,
       {"The run printed the saved fields (an autopsy) with no variable solved."}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScratchTree tree(c.name, c.file);
    const SolverRun run = tree.run_case(c.name);
    EXPECT_EQ(run.exit_status, 0) << run.out << run.err;
    const std::vector<std::string> lines = text_lines(run.out);
    ASSERT_GT(lines.size(), c.said.size() + 1);
    const std::vector<std::string> said(lines.end() - 1 - c.said.size(), lines.end() - 1);
    EXPECT_EQ(said, c.said) << run.out;
    EXPECT_TRUE(lines.back().starts_with("The results are in ")) << lines.back();
    EXPECT_EQ(run.out.find("converged at"), std::string::npos) << run.out;
  }
}

// Runs that stop with an error: run-case says so and repeats the stop's whole message; the case's
// summary script does not run (its figure would be made of nothing). The buoyant cavity with its
// patch BUOY misspelt BOUY is terminated (exit status 2), its message in RESULT and on the screen.
// The mixing layer with a molecular weight that does not read (16.x) stops (1) with its reason and
// the file and line in RESULT, which it repeats on the screen after the block's lines echoed
// there: the echo is no part of the message. Evaporating drops with a saturation pressure below
// zero end the program (2) with the tracker's fatal error, after its own lines of the parcel it
// was tracking.
TEST(MakeRun, RunCaseRepeatsTheStopOfAFailedRunAndGivesNoSummary) {
  BrxdatFile misspelt = buoyant_cavity(8);
  misspelt.run(1).rename_patch("BUOY", "BOUY");
  std::string q1 = mixing_layer_q1();
  const size_t weight = q1.find("CH4 16.0");
  ASSERT_NE(weight, std::string::npos) << q1;
  q1.replace(weight, 8, "CH4 16.x");
  struct Case {
    const char* name;
    BrxdatFile file;
    CaseFiles beside;
    int exit_status;
    std::vector<std::string> message;  // its first lines
  };
  BrxdatFile drops;
  drops.add_run(particle_channel().run(2)).set("LSWEEP", 5).set_word("RG", 71, -3169.0);
  const std::string summary =
      read_text_file(std::string(BRAXO_SOURCE_TREE) + "/examples/buoyant_cavity/summary");
  const Case cases[] = {
      {"misspelt_cavity", misspelt, {{"summary", summary}}, 2,
       {"  TALPEX from G13S15 & dore3", "  but no setting made. Please check.",
        "  PATCH NAME = BOUY"}},
      {"unread_weight", scrs_mixing_layer(), {{"q1", q1}, {"summary", summary}}, 1,
       {"  GXCHDA: failed to read species data",
        "  File q1, line 5: value 16.X of CH4 not read."}},
      {"dry_drops", drops, {{"inlb", particle_channel_inlet('b')}, {"summary", summary}}, 2,
       {"  TRAKON resetting interphase sources to 0", "  TRAKON now tracking particles at sweep   2",
        "  TRAKON: Tracks read from inlet file:    1", "  >", "  TRAKON: Tracking particle    1",
        "  TRAKON Fatal Error 311: --------------", "  Variable out of range.",
        "  Variable: Saturation pressure (GPROPS 14)", "  Value: -3.17E+03"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScratchTree tree(c.name, c.file, c.beside);
    const SolverRun run = tree.run_case(c.name);
    EXPECT_EQ(run.exit_status, c.exit_status) << run.out << run.err;
    const std::vector<std::string> lines = text_lines(run.out);
    const std::string stopped =
        "The run stopped with an error (exit status " + std::to_string(c.exit_status) + ").";
    const auto said = std::find(lines.begin(), lines.end(), stopped);
    ASSERT_NE(said, lines.end()) << run.out;
    std::vector<std::string> expected = {"Its message:"};
    expected.insert(expected.end(), c.message.begin(), c.message.end());
    for (size_t k = 0; k < expected.size(); ++k) {
      ASSERT_LT(said + 1 + static_cast<std::ptrdiff_t>(k), lines.end());
      EXPECT_EQ(*(said + 1 + static_cast<std::ptrdiff_t>(k)), expected[k]);
    }
    EXPECT_EQ(run.out.find("Nusselt"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("converged"), std::string::npos) << run.out;
  }
}

// run-case started a second time while its first run goes refuses the folder and leaves it
// alone; SIGTERM to the first run-case reaches the solver, which ends its run as interrupted
// (exit status 3) instead of running on without it, and run-case ends with that status. The
// cavity of 100 x 100 cells goes on for minutes: the signal finds it running however long the
// second run-case takes on a busy machine (24 x 24 cells settle within a second or two).
TEST(MakeRun, RunCaseRefusesABusyFolderAndPassesSigtermOn) {
  const ScratchTree tree("endless_cavity", fixed_sweeps_cavity(100, 1000000));
  const std::string folder = tree.run_folder("endless_cavity");
  SolverRun second;
  long solver = 0;
  RunOptions options;
  options.time_limit_seconds = 60;
  options.while_running = [&](pid_t pid, double, const SolverRun& so_far) {
    if (solver != 0 || so_far.out.find("BRXDAT has been read") == std::string::npos) return;
    const std::string marker = read_text_file(folder + "/.braxo-run");
    const size_t at = marker.find("pid ");
    solver = at == std::string::npos ? -1 : std::atol(marker.c_str() + at + 4);
    second = tree.run_case("endless_cavity");
    kill(pid, SIGTERM);
  };
  const SolverRun first = tree.run_case("endless_cavity", options);
  ASSERT_GT(solver, 0) << "the run's marker names no process";

  EXPECT_EQ(second.exit_status, 1) << second.out << second.err;
  EXPECT_NE(second.err.find("A run (process " + std::to_string(solver) + ", started "),
            std::string::npos) << second.err;
  EXPECT_NE(second.err.find("is going in " + folder + ": run-case leaves its files alone."),
            std::string::npos) << second.err;

  EXPECT_EQ(first.exit_status, 3) << first.out << first.err;
  // At a sweep, or before the first one on a machine slow enough to have begun none by then.
  EXPECT_NE(first.out.find("Run interrupted by SIGTERM "), std::string::npos) << first.out;
  EXPECT_NE(read_text_file(folder + "/result").find(" The previous field files are kept."),
            std::string::npos);
  EXPECT_EQ(kill(static_cast<pid_t>(solver), 0), -1) << "the solver runs on after run-case ended";
}

// Ctrl-C in the terminal reaches run-case as SIGINT: it passes SIGINT on, the solver ends its run
// as interrupted by it, and run-case says the run was interrupted, not that it stopped with an
// error.
TEST(MakeRun, RunCasePassesCtrlCOnAsItCame) {
  const ScratchTree tree("endless_cavity", fixed_sweeps_cavity(100, 1000000));
  RunOptions options;
  options.time_limit_seconds = 60;
  bool sent = false;
  options.while_running = [&](pid_t pid, double, const SolverRun& so_far) {
    if (sent || so_far.out.find("BRXDAT has been read") == std::string::npos) return;
    sent = true;
    kill(pid, SIGINT);
  };
  const SolverRun run = tree.run_case("endless_cavity", options);
  ASSERT_TRUE(sent);
  EXPECT_EQ(run.exit_status, 3) << run.out << run.err;
  // At a sweep, or before the first one where the signal comes that early.
  EXPECT_NE(run.out.find("Run interrupted by SIGINT "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("The run was interrupted (SIGINT to run-case) and ended in order (exit "
                         "status 3)."),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find("stopped with an error"), std::string::npos) << run.out;
}

// The summary that run-case copies into the run folder finds the source tree's tools there and
// says what run-case said; without the tools it says so, prints no figure and fails.
TEST(MakeRun, SummaryRunsFromTheRunFolder) {
  std::string scratch = (std::filesystem::temp_directory_path() / "braxo-summary-XXXXXX").string();
  ASSERT_NE(::mkdtemp(scratch.data()), nullptr);
  const SolverRun run = run_program(
      "/bin/bash",
      {std::string(BRAXO_SOURCE_TREE) + "/tools/run-case", "formula_conduction", BRAXO_BUILD_TREE,
       scratch},
      ".", 60);
  ASSERT_EQ(run.exit_status, 0) << run.out << run.err;
  const std::string folder = scratch + "/formula_conduction";
  const SolverRun here = run_program("/bin/sh", {"./summary"}, folder, 30);
  EXPECT_EQ(here.exit_status, 0) << here.out << here.err;
  EXPECT_EQ(here.err, "");
  ASSERT_FALSE(here.out.empty());
  EXPECT_NE(run.out.find(here.out), std::string::npos) << here.out << "\nrun-case said\n" << run.out;
  EXPECT_EQ(here.out.find("nan"), std::string::npos) << here.out;

  std::filesystem::remove(folder + "/.braxo-tools");
  const SolverRun lost = run_program("/bin/sh", {"./summary"}, folder, 30);
  EXPECT_NE(lost.exit_status, 0) << lost.out;
  EXPECT_EQ(lost.out, "");
  EXPECT_NE(lost.err.find("tools/field-values not found"), std::string::npos) << lost.err;
  std::filesystem::remove_all(scratch);
}

// The moving box's summary gives the force of the last time step, never an earlier step's: a
// printed output whose last force is step 1's (its patch BODY switched off after step 1) has no
// figure, and the summary fails saying whose force it found.
TEST(MakeRun, MovingBoxSummaryTakesOnlyTheLastStepsForce) {
  const auto step = [](int n, const char* force) {
    std::string text = " Flow Field at ITHYD=   1, IZ=   1, ISWEEP=   298, ISTEP=    " +
                       std::to_string(n) + "\n";
    if (force != nullptr)
      text += std::string(" Nett source of U1   at patch named: BODY     =") + force + "\n";
    return text;
  };
  const std::string summary = std::string(BRAXO_SOURCE_TREE) + "/examples/moving_box/summary";
  struct Case {
    std::string result;
    int exit_status;
    const char* said;
  } cases[] = {
      {step(1, "-1.658131E+01") + step(2, "-4.546000E+00"), 0,
       "Force on the fluid at the last step -4.546 N/m; reference -4.415 N/m"},
      {step(1, "-1.658131E+01") + step(2, nullptr), 1,
       "No force of the box printed at the last step 2: the last is step 1"},
  };
  for (const Case& c : cases) {
    CaseDirectory dir;
    dir.write_file("result", c.result);
    const SolverRun said = run_program("/bin/sh", {summary}, dir.path(), 30);
    EXPECT_EQ(said.exit_status, c.exit_status) << said.out << said.err;
    EXPECT_NE(said.out.find(c.said), std::string::npos) << said.out;
  }
}

}  // namespace
}  // namespace braxo::testing_support
