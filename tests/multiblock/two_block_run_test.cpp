// A two-block body-fitted run of the solver program through the link set-up: the grid from its
// grid file, the storage layout with the method's stores, then at group 1 section 2 the work
// stores, the cell classification and the links (the status bits of the debug print show the
// excluded column and its neighbours); then the solution, without Cartesian velocity components
// (the pressure has nothing to correct) and with them, to the end of the run's sweeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "support/case_directory.hpp"
#include "support/laminar_cases.hpp"
#include "support/run_solver.hpp"

namespace braxo::testing_support {
namespace {

// The grid file of an nx x ny x nz grid of unit cells turned 30 degrees about z: the corner counts,
// then per plane the x, y and z corners (IY fastest), five to a line.
std::string grid_file(int nx, int ny, int nz = 1) {
  std::string text;
  char line[80];
  std::snprintf(line, sizeof line, "%5d%5d%5d\n", nx + 1, ny + 1, nz + 1);
  text += line;
  const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
  for (int k = 0; k <= nz; ++k) {
    for (int component = 0; component < 3; ++component) {
      int count = 0;
      for (int i = 0; i <= nx; ++i) {
        for (int j = 0; j <= ny; ++j) {
          const double v = component == 0 ? c * i - s * j : component == 1 ? s * i + c * j : k;
          std::snprintf(line, sizeof line, "%13.6E", v);
          text += line;
          if (++count % 5 == 0) text += "\n";
        }
      }
      if (count % 5 != 0) text += "\n";
    }
  }
  return text;
}

bool has_line(const std::vector<std::string>& lines, const std::string& text) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

// The two blocks of the runs: 2 x 2 cells each in x and y, column 3 between them in no block.
BrxdatFile two_blocks(int nz, bool components = false) {
  BrxdatFile file;
  BrxdatRun& run = steady_run(file, "Two blocks joined east to west", 5, 2, nz);
  run.set("LSWEEP", 2).set("RHO1", 1.0).set("ENUL", 1.0e-3);
  run.set("CCM", true).set("NUMBLK", 2).set("BFC", true);
  run.set("DEBUG", true).set("DBINDX", true).set("IZDB1", 1).set("IZDB2", 1);
  run.set("NPHI", 20);
  run.variable(1, "P1").set("ISLN", 6).set("LITER", 5).set("IPRN", 14);
  run.variable(3, "U1").set("ISLN", 6).set("LITER", 5).set("DTFALS", 0.1).set("IPRN", 14);
  run.variable(5, "V1").set("ISLN", 6).set("LITER", 5).set("DTFALS", 0.1).set("IPRN", 14);
  if (nz > 1) run.variable(7, "W1").set("ISLN", 6).set("LITER", 5).set("DTFALS", 0.1).set("IPRN", 14);
  run.variable(16, "PRPS").set("ISLN", 2).set("FIINIT", 0.0);
  if (components) {
    run.variable(17, "UC1").set("ISLN", 6).set("LITER", 5).set("DTFALS", 0.1);
    run.variable(18, "VC1").set("ISLN", 6).set("LITER", 5).set("DTFALS", 0.1);
  }
  run.patch("MBD1", "VOLUME", {.ixf = 1, .ixl = 2, .iyf = 1, .iyl = 2, .izl = nz});
  run.patch("MBD2", "VOLUME", {.ixf = 4, .ixl = 5, .iyf = 1, .iyl = 2, .izl = nz});
  run.patch("MBL1-2", "EAST", {.ixf = 2, .ixl = 2, .iyf = 1, .iyl = 2, .izl = nz});
  run.patch("MBL2-1", "WEST", {.ixf = 4, .ixl = 4, .iyf = 1, .iyl = 2, .izl = nz});
  return file;
}

void write_case(const CaseDirectory& dir, const BrxdatFile& file, int nz) {
  dir.write_brxdat(file);
  dir.write_file("xyz", grid_file(5, 2, nz));
  dir.write_file("props", "* The fluid, and the vacant cells\n0 1.0 1.0E-3 1.0 0.0 0.0 0.0\n"
                          "199 1.0 1.0E-3 1.0 0.0 0.0 0.0\nENDPROP\n");
}

TEST(TwoBlockRun, RunsItsSweepsAfterTheLinkSetUp) {
  const BrxdatFile file = two_blocks(1);
  CaseDirectory dir;
  write_case(dir, file, 1);
  const SolverRun r = run_solver(dir);
  const std::vector<std::string> result = dir.read_lines("result");
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("RUN NO.   1  ENDED AT ISWEEP=     2"), std::string::npos) << r.out;
  EXPECT_TRUE(has_line(dir.read_lines("lunit6"), "MB-FGE  of 01.05.97 has been called !!!") ||
              r.out.find("MB-FGE  of 01.05.97 has been called !!!") != std::string::npos);
  // The debug box is the whole field. Bits 1-32 from the left; the grid's own boundaries carry
  // their blocked-side bits (8 south, 11 high, 12 low, 10 west of column 1). Column 3 belongs to
  // no block: vacant (13, 14), its north neighbour vacant too (7); the block cells beside it see
  // a vacant east (9) or west (10) neighbour.
  for (const char* line : {" FACE(  2,  1,  1) = 00000 00110 11000 00000 00000 00",
                           " FACE(  3,  1,  1) = 00000 01100 11110 00000 00000 00",
                           " FACE(  4,  1,  1) = 00000 00101 11000 00000 00000 00",
                           " FACE(  3,  2,  1) = 00000 01100 11110 00000 00000 00"}) {
    EXPECT_TRUE(std::find(result.begin(), result.end(), line) != result.end()) << line;
  }
}

// In three dimensions the method's work stores lie in the whole-field solver stores, which the
// layout makes long enough for them: the run gets through the link set-up and its sweeps too.
TEST(TwoBlockRun, CartesianComponentsAreSolvedAcrossTheLink) {
  CaseDirectory dir;
  write_case(dir, two_blocks(1, true), 1);
  const SolverRun r = run_solver(dir);
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("RUN NO.   1  ENDED AT ISWEEP=     2"), std::string::npos) << r.out;
}

TEST(TwoBlockRun, ThreeDimensionalWorkStoresFit) {
  CaseDirectory dir;
  write_case(dir, two_blocks(2), 2);
  const SolverRun r = run_solver(dir);
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("RUN NO.   1  ENDED AT ISWEEP=     2"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace braxo::testing_support
