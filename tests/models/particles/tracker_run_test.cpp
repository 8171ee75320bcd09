// The tracker in whole runs of the solver, composed by the case kit: 1-D conduction (H1 with a
// wall at each end) with the tracker switched on.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/brxdat_writer.hpp"
#include "support/case_directory.hpp"
#include "support/run_solver.hpp"

namespace braxo::testing_support {
namespace {

constexpr int kCells = 10;

// Steady 1-D conduction over x in [0, 1]: H1 from 0 at the west wall to 1 at the east wall.
BrxdatRun& conduction(BrxdatFile& file, bool tracker, bool heat_field = false) {
  BrxdatRun& run = file.add_run();
  run.title("tracker conduction");
  run.set("IOPTN", 6).set("NX", kCells).set("NY", 1).set("NZ", 1);
  run.set("XULAST", 1.0).set("YVLAST", 1.0).set("ZWLAST", 1.0);
  run.set("SELREF", true).set("RESFAC", 1.0e-6).set("SAVE", true).set("LSWEEP", 6);
  run.set("IXPRF", 1).set("IXPRL", kCells).set("IYPRF", 1).set("IYPRL", 1).set("IZPRF", 1);
  run.set("IZPRL", 1).set("NXPRIN", 1).set("NYPRIN", 1).set("NZPRIN", 1).set("NUMCLS", 8);
  run.set("NPRINT", 100000).set("ISWPRF", 1).set("ISWPRL", 100000).set("ISTPRF", 1);
  run.set("ISTPRL", 1).set("NTPRIN", 1).set("NPRMON", 100000).set("NPRMNT", 1);
  run.set("TSTSWP", 100).set("IXMON", kCells / 2).set("IYMON", 1).set("IZMON", 1);
  run.set("RHO1", 1.0).set("ENUL", 1.0).set("CP1", 1.0).set("LITC", 1);
  run.set_word("IDAT", 45, 14).set_word("IDAT", 46, 15);
  run.variable(14, "H1").set("ISLN", 6).set("LITER", 20).set("PRNDTL", 1.0).set("ITERMS", 110)
      .set("DTFALS", -1.0).set("IPRN", 14);
  run.patch("COLDL", "WWALL", {});
  run.patch("COLDH", "EWALL", {.ixf = kCells, .ixl = kCells});
  run.coval("COLDL", "H1", 1.0f, 0.0f);
  run.coval("COLDH", "H1", 1.0f, 1.0f);
  if (tracker) {
    run.set_word("LSG", 50, true);
    run.set_word("IG", 20, 30);   // particles with drag
    run.set_word("IG", 19, 2);    // sticking walls
    run.set_word("IG", 14, 1);    // every track point
    run.set_word("RG", 80, 1.0);  // largest step
    run.set_word("RG", 84, 0.5);
    run.set_word("CG", 6, "lst");
    run.set_word("CG", 8, "inl");
    if (heat_field) run.variable(16, "HEAT").set("ISLN", 2).set("DTFALS", -1.0);
    // The tracker's heat source on every cell, fed only once tracking has begun.
    run.patch("TRKPAT", "VOLUME", {.ixl = kCells});
    run.coval("TRKPAT", "H1", run.get_real("FIXFLU"), run.get_real("TLPX"));
  }
  return run;
}

// The values of the last stored variable in the text dump (its fields close it).
std::vector<double> last_field(const CaseDirectory& dir) {
  const std::string name = dir.settings().dump_file();
  if (!dir.has_file(name)) return {};
  std::vector<double> all;
  std::istringstream in(dir.read_file(name));
  for (std::string line; std::getline(in, line);) {
    const bool reals = line.find_first_not_of(" 0123456789.E+-") == std::string::npos &&
                       line.find('E') != std::string::npos;
    if (!reals) continue;
    std::istringstream words(line);
    for (double x; words >> x;) all.push_back(x);
  }
  if (all.size() < static_cast<std::size_t>(kCells)) return {};
  return {all.end() - kCells, all.end()};
}

TEST(TrackerRuns, BeforeItsFirstSweepTheTrackerLeavesTheGasAlone) {
  BrxdatFile plain;
  conduction(plain, false);
  CaseDirectory plain_dir;
  plain_dir.write_brxdat(plain);
  const SolverRun reference = run_solver(plain_dir, 60);
  ASSERT_EQ(reference.exit_status, 0) << reference.out << reference.err;

  BrxdatFile file;
  BrxdatRun& run = conduction(file, true);
  run.set_word("IG", 18, 100);  // first tracking sweep beyond the run
  run.set_word("RG", 81, 1.0);  // porosity threshold out of range
  CaseDirectory dir;
  dir.write_brxdat(file);
  const SolverRun r = run_solver(dir, 60);
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("Particle-tracking software"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" TRAKON Warning 009: ------------------"), std::string::npos);
  EXPECT_NE(r.out.find(" Variable reset to: 0.9999"), std::string::npos);
  EXPECT_EQ(r.out.find("TRAKON now tracking"), std::string::npos);
  const std::vector<double> h1 = last_field(dir);
  ASSERT_EQ(h1.size(), static_cast<std::size_t>(kCells));
  EXPECT_EQ(h1, last_field(plain_dir));
  for (int i = 0; i < kCells; ++i) {
    EXPECT_NEAR(h1[static_cast<std::size_t>(i)], (i + 0.5) / kCells, 1.0e-4);
  }
  EXPECT_TRUE(dir.has_file("lst"));
  EXPECT_EQ(dir.read_lines("lst").front().substr(0, 12), "PR.No.  TIME");
}

TEST(TrackerRuns, MissingInletMarkEndsTheProgram) {
  BrxdatFile file;
  BrxdatRun& run = conduction(file, true);
  run.set_word("CG", 8, "Q1");
  CaseDirectory dir;
  dir.write_brxdat(file);
  dir.write_file("q1", "TALK=T\n  0.1 0.5 0.5 1 0 0 1E-4 1000 0.01\n");
  const SolverRun r = run_solver(dir, 60);
  EXPECT_EQ(r.exit_status, 2) << r.out << r.err;
  // Lines of the window reach standard output with a leading blank.
  EXPECT_NE(r.out.find(" TRAKON Fatal Error 306: --------------\n"
                       "  No <TRAKON-INLET-DATA> mark in Q1 !"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("ERROR STOP REACHED. RUN TERMINATED."), std::string::npos);
}

TEST(TrackerRuns, TransientPassesWithoutParticlesInTheirWindow) {
  BrxdatFile file;
  BrxdatRun& run = conduction(file, true, true);
  // Problem class 1: one-dimensional along x, steady or not.
  run.set("IOPTN", 1).set("STEADY", false).set("LSTEP", 3).set("TLAST", 3.0).set("LSWEEP", 2);
  CaseDirectory dir;
  dir.write_brxdat(file);
  // The line's window opens after the run.
  dir.write_file("inl", "  0.15 1 1E-4 1000 0.01 50 60\n");
  const SolverRun r = run_solver(dir, 60);
  ASSERT_EQ(r.exit_status, 0) << r.out << r.err;
  // A pass at the first sweep of every step reads the inlet data; nothing is tracked.
  std::size_t passes = 0;
  for (std::size_t at = r.out.find("TRAKON now tracking particles at sweep   1");
       at != std::string::npos; at = r.out.find("TRAKON now tracking particles at sweep   1", at + 1))
    ++passes;
  EXPECT_EQ(passes, 3u) << r.out;
  EXPECT_NE(r.out.find("TRAKON: Tracks read from inlet file:    0"), std::string::npos);
  EXPECT_NE(r.out.find("TRAKON returns control to Braxo"), std::string::npos);
  EXPECT_EQ(dir.read_lines("lst").size(), 1u);  // the heading only
  EXPECT_TRUE(dir.has_file("trkcon") == false);
}

}  // namespace
}  // namespace braxo::testing_support
