// The two-phase examples run whole (examples/settling_column and its kin).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "support/case_directory.hpp"
#include "support/case_result.hpp"
#include "support/two_phase_cases.hpp"

namespace braxo::testing_support {
namespace {

// The height at which a fraction that falls with y first drops below `level` from above the
// column's bottom (linear between cell centres); -1 when it never does.
double front_height(const std::vector<float>& r, double dy, double level) {
  for (size_t i = r.size() - 1; i > 0; --i)
    if (r[i] < level && r[i - 1] >= level)
      return (static_cast<double>(i) - 0.5 + (r[i - 1] - level) / (r[i - 1] - r[i])) * dy;
  return -1.0;
}

// Sand of 100 um at 1 % in a closed water column: the water rises as the sand settles, so that
// the top front falls at the hindered speed s (1 - R0), s the Stokes speed 8.99E-3 m/s. The
// upwind front is smeared over a few cells; its half-level point lags the exact front by 1.7 %
// on 40 cells, 0.8 % on 80 (first order), hence 3 %.
TEST(TwoPhaseExamples, SettlingColumnFrontFallsAtTheHinderedSpeed) {
  constexpr int ny = 40;
  constexpr double height = 0.2, end = 10.0, r0 = 0.01;
  const CaseResult r = run_case(settling_column(ny, height, 40, end / 40));
  const std::vector<float>& sand = r.fields.at("PTS");
  const std::vector<float>& water = r.fields.at("PTW");
  ASSERT_EQ(sand.size(), static_cast<size_t>(ny));
  const double stokes = 1.65 * 9.81 * 100.0e-6 * 100.0e-6 / (18.0 * 1.0e-6);
  const double fall = height - front_height(sand, height / ny, 0.5 * r0);
  EXPECT_NEAR(fall / end, stokes * (1.0 - r0), 0.03 * stokes * (1.0 - r0));
  // The model's fractions: the sand is kept, clear water above the front, and the phases fill
  // each cell.
  const double total = std::accumulate(sand.begin(), sand.end(), 0.0);
  EXPECT_NEAR(total, r0 * ny, 1.0e-4 * r0 * ny);
  EXPECT_LT(sand[ny - 1], 1.0e-6);
  EXPECT_GT(sand[0], 5.0 * r0) << "the sediment gathers in the bottom cell";
  for (int i = 0; i < ny; ++i) EXPECT_NEAR(sand[i] + water[i], 1.0, 1.0e-5) << "cell " << i;
}

// The column with the mixture density stored (a variable RHO1): the model supplies it cell by
// cell, and the sand must still be kept. Continuity by mass would hand the model the
// mass-weighted velocity, whose volume flux does not balance where the density changes, and the
// renormalised fractions lost 22 % of the sand in 10 s; by volume the sand is kept and settles as
// in the column of uniform density.
TEST(TwoPhaseExamples, SettlingColumnWithStoredMixtureDensityKeepsItsSand) {
  constexpr int ny = 40;
  constexpr double r0 = 0.01;
  BrxdatFile file = settling_column(ny, 0.2, 40, 0.25);
  file.run(1).set("NPHI", 18).variable(18, "RHO1").set("ISLN", 2).set("DTFALS", -1.0);
  const CaseResult r = run_case(file);
  const std::vector<float>& sand = r.fields.at("PTS");
  const std::vector<float>& rho = r.fields.at("RHO1");
  const double total = std::accumulate(sand.begin(), sand.end(), 0.0);
  EXPECT_NEAR(total, r0 * ny, 1.0e-4 * r0 * ny);
  EXPECT_LT(sand[ny - 1], 1.0e-6);
  EXPECT_NEAR(sand[0], 0.188, 0.005) << "the bottom cell holds what it holds at uniform density";
  EXPECT_NEAR(rho[0], 1000.0 + 1650.0 * sand[0], 0.01 * 1650.0 * sand[0]) << "the mixture density";
}

// A column closed all round, its pressure level left to the continuity seed 1000 TINY: with TINY
// in its small-value range the seed falls below round-off, and the line solution of the pressure
// correction must take a level of its own instead of dividing round-off by a vanishing pivot,
// which threw the pressure to 1E18 and stopped the run in the model's face solve.
TEST(TwoPhaseExamples, ClosedSettlingColumnWithASmallTinyKeepsAFinitePressure) {
  constexpr int ny = 4;
  constexpr double height = 0.2;
  BrxdatFile file = settling_column(ny, height, 4, 0.25);
  file.run(1).set("TINY", 1.0e-30).remove_covals("VENT", "R1").remove_covals("VENT", "V1");
  const CaseResult r = run_case(file);
  const std::vector<float>& p = r.fields.at("P1");
  const std::vector<float>& sand = r.fields.at("PTS");
  // Hydrostatic from the bottom centre to the top centre with the water's density.
  EXPECT_NEAR(p[0] - p[ny - 1], 1000.0 * 9.81 * height * (ny - 1) / ny, 1.0);
  for (float v : p) EXPECT_LT(std::fabs(v), 1.0e4);
  const double total = std::accumulate(sand.begin(), sand.end(), 0.0);
  EXPECT_NEAR(total, 0.01 * ny, 1.0e-4 * 0.01 * ny);
}

// The column at millimetre scale: 40 cells of 1 mm each way, 20 steps of 0.05 s. The pressure
// correction's links fall to some 5E-8, below the continuity seed 1000 TINY (1E-7): a seed that
// outweighs them held back every correction, no step converged, the mixture fell at 0.2 m/s and
// the renormalised fractions filled the column with sand (97 times its amount). The seed is kept
// below the links, and the column settles as the large one does.
TEST(TwoPhaseExamples, MillimetreSettlingColumnKeepsItsSand) {
  constexpr int ny = 40, steps = 20;
  constexpr double r0 = 0.01;
  BrxdatFile file = settling_column(ny, 0.04, steps, 0.05);
  file.run(1).set("XULAST", 1.0e-3).set("ZWLAST", 1.0e-3);
  const CaseResult r = run_case(file);
  const std::vector<float>& sand = r.fields.at("PTS");
  const std::vector<float>& v1 = r.fields.at("V1");
  const double total = std::accumulate(sand.begin(), sand.end(), 0.0);
  EXPECT_NEAR(total, r0 * ny, 1.0e-4 * r0 * ny);
  EXPECT_EQ(convergence_notices(r.print_out), static_cast<size_t>(steps)) << "every step converges";
  for (int i = 0; i < ny; ++i) EXPECT_LT(std::fabs(v1[i]), 1.0e-6) << "face above row " << i + 1;
  // After 1 s the front has fallen 8.9 mm of the 40.
  const double fall = 0.04 - front_height(sand, 0.04 / ny, 0.5 * r0);
  EXPECT_NEAR(fall, 8.90e-3, 0.5e-3);
}

// The same column with the two-fluid equations: the sand, 0.1 % by volume, slips through the water
// at the Stokes speed the drag law and its weight balance at, while the water rises to keep the
// mixture's volume flux zero.
TEST(TwoPhaseExamples, TwoFluidColumnSlipsAtTheStokesSpeed) {
  constexpr int ny = 40;
  constexpr double r0 = 0.001;
  const CaseResult r = run_case(two_fluid_column(ny, 0.2, 40, 0.25));
  const std::vector<float>& v1 = r.fields.at("V1");
  const std::vector<float>& v2 = r.fields.at("V2");
  const std::vector<float>& r2 = r.fields.at("R2");
  ASSERT_EQ(v2.size(), static_cast<size_t>(ny));
  const double stokes = 1.65 * 9.81 * 100.0e-6 * 100.0e-6 / (18.0 * 1.0e-6);
  // The north faces of the rows the smeared front has not reached.
  for (int i = 1; i < ny / 4; ++i) {
    EXPECT_NEAR(v1[i] - v2[i], stokes, 0.02 * stokes) << "face above row " << i + 1;
    EXPECT_NEAR(v1[i], r0 / (1.0 - r0) * -v2[i], 0.05 * r0 * stokes) << "face above row " << i + 1;
  }
  // After 10 s the top front has fallen s (1 - R0) 10 = 0.0898 m; its half-level point, smeared
  // by the first-order implicit steps, lags it by 3.2 %. The water above it is clear.
  const double fall = 0.2 - front_height(r2, 0.2 / ny, 0.5 * r0);
  EXPECT_NEAR(fall / 10.0, stokes * (1.0 - r0), 0.05 * stokes);
  for (int i = 30; i < ny; ++i) EXPECT_LT(r2[i], 0.05 * r0) << "row " << i + 1;
  const double sand = std::accumulate(r2.begin(), r2.end(), 0.0);
  EXPECT_NEAR(sand, r0 * ny, 0.01 * r0 * ny);
}

// Held to references far below its rounding (RESFAC 1E-12), each of the column's first three steps
// ends to the precision of the field store, the sand kept to 1E-6 of its amount. The floors of the
// fractions' residuals take the phases' masses over the step, each a term of its cell's imbalance,
// with their flows: from the flows alone the water's floor lay some twenty times below what its
// residual came to, and every step ran until its residuals stopped changing, not converged.
TEST(TwoPhaseExamples, TwoFluidColumnHeldTightEndsItsStepsAtThePrecision) {
  constexpr int ny = 40;
  BrxdatFile file = two_fluid_column(ny, 0.2, 3, 0.25);
  file.run(1).set("SELREF", true).set("RESFAC", 1.0e-12);
  const CaseResult r = run_case(file);
  const std::vector<std::string> endings = ending_lines(r.print_out);
  ASSERT_FALSE(endings.empty()) << r.print_out;
  EXPECT_EQ(endings[0], "Time steps converged to the precision of the field store:      3 of      3");
  const std::vector<float>& r2 = r.fields.at("R2");
  const double sand = std::accumulate(r2.begin(), r2.end(), 0.0);
  EXPECT_NEAR(sand, 0.001 * ny, 1.0e-6 * 0.001 * ny);
}

// The right half's water filled just short of 1: its cells' mixture code of materials 2 and 67
// keeps that pair (in single precision -(267 + v) would round to -268, material 68, which the
// run does not know), and the tank keeps what it was given.
TEST(TwoPhaseExamples, LiquidHeightTankRunsWithFillsJustBelowOne) {
  for (const float fill : {0.99999f, 0.999985f}) {
    SCOPED_TRACE(fill);
    BrxdatFile file = liquid_height_tank(20, 10, 0.2, 0.1, 50, 0.01);
    file.run(1).remove_covals("WATERR", "VFOL").coval("WATERR", "VFOL", 0.0f, fill);
    CaseDirectory dir;
    write_case_files(dir, liquid_height_tank_files());
    const CaseResult r = run_case(dir, file);
    ASSERT_EQ(r.exit_status, 0) << r.print_out;
    const std::vector<float>& vfol = r.fields.at("VFOL");
    double cells = 0.0;
    for (float v : vfol) cells += v;
    // 40 full cells on the left, 20 at the fill on the right.
    EXPECT_NEAR(cells, 40.0 + 20.0 * fill, 1.0e-3);
  }
}

// Water 0.2 m deep in the left half of a closed tank and 0.1 m in the right levels out under the
// liquid-height model: the columns along y trade the liquid their side faces carry, and each
// column is refilled from the bottom with what it holds.
TEST(TwoPhaseExamples, LiquidHeightTankKeepsItsWater) {
  constexpr int nx = 20, ny = 10;
  CaseDirectory dir;
  write_case_files(dir, liquid_height_tank_files());
  const CaseResult r = run_case(dir, liquid_height_tank(nx, ny, 0.2, 0.1, 50, 0.01));
  const std::vector<float>& vfol = r.fields.at("VFOL");
  ASSERT_EQ(vfol.size(), static_cast<size_t>(nx * ny));
  auto at = [&](int ix, int iy) { return static_cast<double>(vfol[(ix - 1) * ny + iy - 1]); };
  // The water: 4 full rows in the left half and 2 in the right, 60 cells; the column masses
  // trade what one gives and the other takes, so the sum is kept to single-precision round-off.
  double cells = 0.0;
  for (float v : vfol) cells += v;
  EXPECT_NEAR(cells, 60.0, 60.0 * 1.0e-5);
  for (int ix = 1; ix <= nx; ++ix) {
    // Full below the surface cell, empty above it.
    int iy = 1;
    while (iy <= ny && at(ix, iy) > 0.99999) ++iy;
    for (int above = iy + 1; above <= ny; ++above)
      EXPECT_EQ(at(ix, above), 0.0) << "column " << ix << " row " << above;
  }
  // After 0.5 s the wave has run across and back: the left end has fallen, the right risen.
  auto depth = [&](int ix) {
    double h = 0.0;
    for (int iy = 1; iy <= ny; ++iy) h += at(ix, iy) * 0.5 / ny;
    return h;
  };
  EXPECT_LT(depth(1), 0.19);
  EXPECT_GT(depth(nx), 0.11);
}

// The water depth at the left wall after each time step, from the SURN columns the sloshing tank
// prints (the first column, every row, every step).
std::vector<double> left_wall_depths(const std::string& print_out, double dy) {
  std::vector<double> depths;
  std::istringstream lines(print_out);
  bool in_table = false;
  double depth = 0.0;
  for (std::string line; std::getline(lines, line);) {
    if (line.find("Field Values of SURN") != std::string::npos) {
      in_table = true;
      depth = 0.0;
    } else if (in_table && line.rfind(" IY=", 0) == 0) {
      std::istringstream row(line.substr(4));
      int iy = 0;
      double value = 0.0;
      row >> iy >> value;
      depth += value * dy;
    } else if (in_table) {
      in_table = false;
      depths.push_back(depth);
    }
  }
  return depths;
}

// The first sloshing mode of water 0.5 m deep in a tank 1 m wide: the surface at the left wall
// swings with the period 2 pi / sqrt(g k tanh(k h)), k = pi / L, 1.182 s, and the water is kept.
TEST(TwoPhaseExamples, SloshingTankSwingsWithTheFirstModesPeriod) {
  constexpr int nx = 20, ny = 60, steps = 150;
  constexpr double dt = 0.01, dy = 0.6 / ny, depth = 0.5;
  CaseDirectory dir;
  write_case_files(dir, sloshing_tank_files());
  const CaseResult r = run_case(dir, sloshing_tank(nx, ny, 0.02, steps, dt));
  const std::vector<double> wall = left_wall_depths(r.print_out, dy);
  ASSERT_EQ(wall.size(), static_cast<size_t>(steps));
  // Times at which the surface at the wall passes the mean level, between step ends.
  std::vector<double> crossings;
  for (int k = 1; k < steps; ++k) {
    const double a = wall[k - 1] - depth, b = wall[k] - depth;
    if ((a > 0.0) != (b > 0.0)) crossings.push_back((k + a / (a - b)) * dt);
  }
  ASSERT_EQ(crossings.size(), 3u);
  const double pi = std::acos(-1.0), k = pi;
  const double period = 2.0 * pi / std::sqrt(9.81 * k * std::tanh(k * depth));
  EXPECT_NEAR(crossings[2] - crossings[0], period, 0.03 * period);
  // The surface went down to the other side's level and came back.
  EXPECT_LT(*std::min_element(wall.begin(), wall.end()), depth - 0.015);
  // Sum of VOL * SURN: the half-square metre of water the tank started with (the cosine sums to
  // zero over the cell centres).
  const std::vector<float>& surn = r.fields.at("SURN");
  const double water = std::accumulate(surn.begin(), surn.end(), 0.0) * (1.0 / nx) * dy;
  EXPECT_NEAR(water, depth, 1.0e-5 * depth);
}

// The same tank at rest: the level stays where it is and the pressure is hydrostatic, with each
// phase's own density.
TEST(TwoPhaseExamples, SloshingTankAtRestHoldsItsLevel) {
  constexpr int nx = 20, ny = 60;
  constexpr double dy = 0.6 / ny, depth = 0.5;
  CaseDirectory dir;
  write_case_files(dir, sloshing_tank_files());
  const CaseResult r = run_case(dir, sloshing_tank(nx, ny, 0.0, 10, 0.01));
  const std::vector<float>& surn = r.fields.at("SURN");
  const std::vector<float>& p = r.fields.at("P1");
  for (int ix = 1; ix <= nx; ++ix) {
    double level = 0.0;
    for (int iy = 1; iy <= ny; ++iy) level += surn[(ix - 1) * ny + iy - 1] * dy;
    EXPECT_NEAR(level, depth, 0.5 * dy) << "column " << ix;
    // Bottom centre to top centre: 0.495 m of water and 0.095 m of air.
    const double drop = p[(ix - 1) * ny] - p[(ix - 1) * ny + ny - 1];
    const double hydrostatic = 9.81 * (1000.0 * (depth - 0.5 * dy) + 1.2 * (0.6 - depth - 0.5 * dy));
    EXPECT_NEAR(drop, hydrostatic, 0.01 * hydrostatic) << "column " << ix;
  }
}

}  // namespace
}  // namespace braxo::testing_support
