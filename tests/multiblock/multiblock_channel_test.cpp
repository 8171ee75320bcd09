// examples/multiblock_channel: the developing plane channel of examples/plane_channel solved by
// the multi-block method in one block, cut streamwise into two blocks joined 1:1, and with the
// downstream block twice as fine (1:2): the developed flow is the plane Poiseuille flow, the cut
// leaves the one-block field, and mass and enthalpy balance across the link.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "support/case_directory.hpp"
#include "support/case_result.hpp"
#include "support/multiblock_cases.hpp"

namespace braxo::testing_support {
namespace {

constexpr double kHeight = 0.1, kViscosity = 1.0e-4, kInflow = 0.01;  // m, kg/ms, kg/s

CaseResult run_channel(int blocks, int fine) {
  const CaseResult r =
      run_case(multiblock_channel(blocks, fine), multiblock_channel_files(blocks, fine), 60);
  EXPECT_EQ(r.exit_status, 0) << r.print_out;
  EXPECT_GT(r.last_sweep, 0);
  EXPECT_LT(r.last_sweep, 3000) << "not converged";
  return r;
}

// A run's field at (ix, iy), IY fastest.
float at(const CaseResult& r, const char* name, int ix, int iy) {
  return r.fields.at(name).at(static_cast<size_t>((ix - 1) * r.ny + iy - 1));
}

// The mean of a field over the first `rows` rows of column ix.
double column_mean(const CaseResult& r, const char* name, int ix, int rows) {
  double sum = 0.0;
  for (int iy = 1; iy <= rows; ++iy) sum += at(r, name, ix, iy);
  return sum / rows;
}

// The developed flow of a block of `rows` cells across, at column ix and between the columns
// ix1 and ix2, dx apart: u_max / u_mean within 1 % of 1.5 and dp/dx within 2 % of
// -12 mu u_mean / H^2. (The equations on n cells across, the wall cells linked to the wall over
// half a cell, give u_max / u_mean = 1.5 / (1 + 2 / n^2) and dp/dx = -12 mu u_mean / H^2 /
// (1 + 2 / n^2): 0.78 % below on 16 cells, 0.2 % on 32.)
void expect_poiseuille(const CaseResult& r, int ix, int ix1, int ix2, double dx, int rows) {
  SCOPED_TRACE(::testing::Message() << "column " << ix << ", " << rows << " rows");
  const double mean = column_mean(r, "UC1", ix, rows);
  double top = 0.0;
  for (int iy = 1; iy <= rows; ++iy) top = std::max(top, double(at(r, "UC1", ix, iy)));
  EXPECT_NEAR(mean, 0.1, 1.0e-4);
  EXPECT_NEAR(top / mean, 1.5, 0.015);
  const double discrete = 1.0 + 2.0 / (rows * rows);
  EXPECT_NEAR(top / mean, 1.5 / discrete, 2.0e-4);
  const double dpdx = (column_mean(r, "P1", ix2, rows) - column_mean(r, "P1", ix1, rows)) / dx;
  const double exact = -12.0 * kViscosity * mean / (kHeight * kHeight);
  EXPECT_NEAR(dpdx / exact, 1.0, 0.02);
}

// The sum of the nett sources of `variable` at `patches`.
double nett_sources(const CaseResult& r, const char* variable,
                    const std::vector<std::string>& patches) {
  double sum = 0.0;
  for (const std::string& patch : patches) sum += nett_source(r.print_out, variable, patch);
  return sum;
}

// Mass: the R1 nett sources of inlets and outlets cancel to 1E-4 of the inflow. Enthalpy: the
// inflow (0.01 W) leaves through the outlets and the walls, to 1E-4 of it.
void expect_balances(const CaseResult& r, const std::vector<std::string>& walls,
                     const std::vector<std::string>& inlets = {"INLET"},
                     const std::vector<std::string>& outlets = {"OUTLET"}) {
  EXPECT_NEAR(nett_sources(r, "R1", inlets), kInflow, 1.0e-7);
  EXPECT_NEAR(nett_sources(r, "R1", inlets) + nett_sources(r, "R1", outlets), 0.0,
              1.0e-4 * kInflow);
  const double inflow = nett_sources(r, "H1", inlets), outflow = nett_sources(r, "H1", outlets);
  EXPECT_NEAR(inflow, kInflow, 1.0e-7);
  EXPECT_LT(outflow, -0.05 * kInflow);  // the outlet takes a tenth of the heat, the walls the rest
  EXPECT_NEAR(inflow + outflow + nett_sources(r, "H1", walls), 0.0, 1.0e-4 * kInflow);
}
void expect_balances(const CaseResult& r, bool two_blocks) {
  expect_balances(r, channel_walls(two_blocks ? 2 : 1));
}

// One block of 40 x 16 cells: developed flow at x = 1.525 m, dp/dx between x = 1.225 and 1.825 m.
TEST(MultiblockChannel, OneBlockGivesThePlanePoiseuilleFlow) {
  const CaseResult r = run_channel(1, 1);
  ASSERT_EQ(r.fields.at("UC1").size(), 40u * 16u);
  expect_poiseuille(r, 31, 25, 37, 0.6, 16);
  expect_balances(r, false);
}

// Cut at x = 1 m into two blocks of 20 x 16 cells joined 1:1 (column 21 in no block): every cell
// within 1E-3 u_mean of the one-block field, and the 0.01 kg/s of the inflow crosses the link:
// the flow through the link faces, rho U1 A over block 1's last column, and what block 2's first
// column passes on plus its imbalance IMBC.
TEST(MultiblockChannel, OneToOneCutGivesTheOneBlockField) {
  const CaseResult one = run_channel(1, 1);
  const CaseResult r = run_channel(2, 1);
  ASSERT_EQ(r.fields.at("UC1").size(), 41u * 16u);
  for (int ix = 1; ix <= 40; ++ix) {
    const int cut = ix <= 20 ? ix : ix + 1;
    for (int iy = 1; iy <= 16; ++iy) {
      SCOPED_TRACE(::testing::Message() << "IX " << ix << ", IY " << iy);
      EXPECT_NEAR(at(r, "UC1", cut, iy), at(one, "UC1", ix, iy), 1.0e-4);
      EXPECT_NEAR(at(r, "VC1", cut, iy), at(one, "VC1", ix, iy), 1.0e-4);
      EXPECT_NEAR(at(r, "P1", cut, iy), at(one, "P1", ix, iy), 1.0e-4);
      EXPECT_NEAR(at(r, "H1", cut, iy), at(one, "H1", ix, iy), 1.0e-4);
    }
  }
  expect_poiseuille(r, 32, 26, 38, 0.6, 16);
  const double dy = kHeight / 16;
  double link = 0.0, passed = 0.0;
  for (int iy = 1; iy <= 16; ++iy) {
    link += at(r, "U1", 20, iy) * dy;
    passed += at(r, "U1", 22, iy) * dy + at(r, "IMBC", 22, iy);
  }
  EXPECT_NEAR(link, kInflow, 1.0e-4 * kInflow);
  EXPECT_NEAR(passed, kInflow, 1.0e-4 * kInflow);
  expect_balances(r, true);
}

// The downstream block twice as fine (40 x 32 cells of 0.025 x 0.003125 m, IX 22-61; the rows
// above block 1 in no block): the developed flow of 32 cells across at x = 1.5125 m, dp/dx
// between x = 1.2125 and 1.8125 m; the inflow crosses the link into block 2's first column to
// 1E-4.
TEST(MultiblockChannel, FinerDownstreamBlockAcrossAOneToTwoLink) {
  const CaseResult r = run_channel(2, 2);
  ASSERT_EQ(r.fields.at("UC1").size(), 61u * 32u);
  expect_poiseuille(r, 42, 30, 54, 0.6, 32);
  const double dy = kHeight / 32;
  double passed = 0.0;
  for (int iy = 1; iy <= 32; ++iy) passed += at(r, "U1", 22, iy) * dy + at(r, "IMBC", 22, iy);
  EXPECT_NEAR(passed, kInflow, 1.0e-4 * kInflow);
  expect_balances(r, true);
}

// U1 and V1 only stored: the start checks make them solved (point by point), and the run is the
// one that asks for their solution, field for field: the channel, whose convection the face
// velocities carry, and the sliding layer.
TEST(MultiblockChannel, StoredFaceVelocitiesAreSolvedAsIfAsked) {
  struct Case {
    const char* name;
    BrxdatFile file;
    CaseFiles files;
  };
  Case cases[] = {{"channel", multiblock_channel(1, 1), multiblock_channel_files(1, 1)},
                  {"sliding layer", sliding_couette(), sliding_couette_files()}};
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CaseResult solved = run_case(c.file, c.files, 60);
    c.file.run(1).variable("U1").set("ISLN", 2);
    c.file.run(1).variable("V1").set("ISLN", 2);
    const CaseResult stored = run_case(c.file, c.files, 60);
    ASSERT_EQ(stored.exit_status, 0) << stored.print_out;
    EXPECT_EQ(stored.last_sweep, solved.last_sweep);
    expect_same_fields(solved, stored, {"P1", "U1", "V1", "UC1", "VC1"});
  }
}

// Cuts with a block one cell thick between two links: 19/1/20 columns (which diverged) and 7/1/8
// rows across the flow (5.5E-4 off): every cell within 1E-4 of the one-block field, and the
// balances of mass and enthalpy.
TEST(MultiblockChannel, CutsWithOneCellBlocksGiveTheOneBlockField) {
  const CaseResult one = run_channel(1, 1);
  const BlockCut cuts[] = {{{19, 1, 20}}, {{7, 1, 8}, true}};
  for (const BlockCut& cut : cuts) {
    SCOPED_TRACE(cut.along_y ? "7/1/8 rows" : "19/1/20 columns");
    const CaseResult r =
        run_case(multiblock_channel_cut(cut), multiblock_channel_cut_files(cut), 60);
    ASSERT_EQ(r.exit_status, 0) << r.print_out;
    EXPECT_LT(r.last_sweep, 3000) << "not converged";
    ASSERT_EQ(r.fields.at("UC1").size(), cut.along_y ? 40u * 18u : 42u * 16u);
    // The cut index past the lines of no block before it.
    const auto cut_index = [&](int i) {
      int at = i;
      for (size_t b = 0, end = 0; b + 1 < cut.cells.size(); ++b)
        if (i > static_cast<int>(end += cut.cells[b])) ++at;
      return at;
    };
    for (int ix = 1; ix <= 40; ++ix) {
      for (int iy = 1; iy <= 16; ++iy) {
        SCOPED_TRACE(::testing::Message() << "IX " << ix << ", IY " << iy);
        const int cx = cut.along_y ? ix : cut_index(ix), cy = cut.along_y ? cut_index(iy) : iy;
        for (const char* v : {"UC1", "VC1", "P1", "H1"})
          EXPECT_NEAR(at(r, v, cx, cy), at(one, v, ix, iy), 1.0e-4) << v;
      }
    }
    expect_balances(r, channel_cut_walls(cut), channel_cut_ends(cut, 0), channel_cut_ends(cut, 1));
  }
}

// References at and far below the round-off floors (RESFAC 1E-6 and 1E-10) are raised to the
// floors of the method's own equations: the link terms' of the enthalpy and the Cartesian
// components (the cross-stream one taking the streamwise one's: momentum is one vector), and for
// the pressure correction the round-off of the face flows and of the terms each face velocity is
// formed of. The cut channel ends to the precision of the field store (at sweep 302 both ways),
// every variable passed within its floor, its flow the developed one; picked up, it ends so by
// its third sweep. Judged against its own references it ran until its residuals stopped
// changing and ended "Not converged" (sweep 640, P1's ratio 1.2E+03, VC1's 1.5E+02). The
// cross-stream component's round-off is the vector's, as its floor is: at its own small values
// (4 spacings at 1E-2 m/s) it wandered by twice its round-off, and the run at 1E-10 picked up
// stopped "Stopped in 58 sweeps because the residuals stopped changing". Without the face
// velocities' terms the pressure's residual sat at 1.03 to 1.2 times its floor, and the run at
// 1E-6 ended "Not converged in 701 sweeps: the residuals stopped changing", picked up in 28.
// With the downstream block twice as fine (a 1:2 link, whose faces with two far cells keep their
// face velocities in the link's slots) the run picked up took 110 sweeps: it set the slots back
// to their far cells' own face velocities, and its first sweep's mass imbalance was 2E-2 m3/s.
// So do the channel in one block (picked up, "Not converged in 26 sweeps" at 1E-6 before) and
// cut across the flow into two blocks of 8 rows ("Stopped in 58 sweeps" at 1E-10).
TEST(MultiblockChannel, ReferencesAtOrBelowTheFloorsEndToTheFieldStorePrecision) {
  struct Case {
    const char* what;
    int blocks, fine;
    double resfac;
    bool along_y = false;
  };
  const Case cases[] = {{"two blocks", 2, 1, 1.0e-6},
                        {"two blocks", 2, 1, 1.0e-10},
                        {"the second block finer", 2, 2, 1.0e-6},
                        {"one block", 1, 1, 1.0e-6},
                        {"cut across the flow", 2, 1, 1.0e-10, true}};
  for (const Case& c : cases) {
    char trace[80];
    std::snprintf(trace, sizeof trace, "%s, RESFAC %.0e", c.what, c.resfac);
    SCOPED_TRACE(trace);
    const BlockCut across{{8, 8}, true};
    BrxdatFile file = c.along_y ? multiblock_channel_cut(across) : multiblock_channel(c.blocks, c.fine);
    file.run(1).set("SELREF", true).set("RESFAC", c.resfac);
    file.add_run(file.run(1)).set("PICKUP", true);
    const CaseFiles files = c.along_y ? multiblock_channel_cut_files(across)
                                      : multiblock_channel_files(c.blocks, c.fine);
    const CaseResult r = run_case(file, files, 60);
    ASSERT_EQ(r.exit_status, 0) << r.print_out;
    std::vector<std::string> endings;
    for (const std::string& line : ending_lines(r.print_out))
      if (!line.starts_with("Largest")) endings.push_back(line);
    ASSERT_EQ(endings.size(), 2u) << r.print_out;
    for (const std::string& ending : endings) {
      EXPECT_TRUE(ending.starts_with("Converged in") &&
                  ending.ends_with("sweeps to the precision of the field store"))
          << ending;
    }
    EXPECT_LE(sweeps_of(endings[1]), 3) << endings[1];
    const std::map<std::string, DecisionRow> decisions = last_decisions(r.print_out);
    for (const char* v : {"P1", "H1", "UC1", "VC1"}) {
      ASSERT_TRUE(decisions.contains(v)) << v;
      EXPECT_TRUE(decisions.at(v).rule.starts_with("within its round-off floor"))
          << v << ": " << decisions.at(v).rule;
    }
    EXPECT_EQ(decisions.at("VC1").round_off, decisions.at("UC1").round_off);
    if (c.blocks == 2 && c.fine == 1 && !c.along_y) expect_poiseuille(r, 32, 26, 38, 0.6, 16);
  }
}

}  // namespace
}  // namespace braxo::testing_support
