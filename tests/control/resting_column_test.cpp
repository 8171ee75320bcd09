// A column of water at rest under gravity keeps its balance whichever way it stands: the weight
// of each cell is carried by the pressure difference across its faces, so no velocity arises.
// Laid along y the column is solved within one slab; stood along z it is solved slab by slab,
// with the whole-slab pressure correction along z (or, for a single column of cells, the
// pressure correction over the whole field).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "support/case_result.hpp"
#include "support/laminar_cases.hpp"

namespace braxo::testing_support {
namespace {

constexpr int kCells = 20;  // along the column
constexpr double kHeight = 1.0, kDensity = 1000.0, kGravity = -9.81;
constexpr double kStep = kHeight / kCells;

// The hydrostatic pressure of cell k (1 at the bottom) below the top cell, which the vent holds
// at 0.
double hydrostatic(int k) { return -kDensity * kGravity * kStep * (kCells - k); }

struct Column {
  const char* name;
  char axis;  // 'Y' or 'Z': the axis the column stands along, gravity along it
  int side;   // cells across the column in each lateral direction
};

// A column of water kCells cells tall along `c.axis`, closed but for a vent at its top, where
// the pressure is 0 (without `vent`, closed all round); `sweeps` sweeps of a steady run. With
// `hydrostatic_start` the run starts from the hydrostatic pressure, else from 0.
BrxdatFile resting_column(const Column& c, int sweeps, bool hydrostatic_start, bool vent = true) {
  const bool along_z = c.axis == 'Z';
  const int nx = c.side, ny = along_z ? c.side : kCells, nz = along_z ? kCells : c.side;
  BrxdatFile file;
  BrxdatRun& run = steady_run(file, "Water column at rest", nx, ny, nz);
  const double width = 0.1;
  run.set("XULAST", width).set("YVLAST", along_z ? width : kHeight)
      .set("ZWLAST", along_z ? kHeight : width);
  run.set("LSWEEP", sweeps).set("RHO1", kDensity).set("ENUL", 1.0e-6);
  run.set("NPHI", 15);
  run.variable(1, "P1").set("ISLN", 6).set("LITER", 50).set("ENDIT", 1.0e-3).set("IPRN", 14);
  const char* velocity = along_z ? "W1" : "V1";
  for (const auto& [n, name] : {std::pair{3, "U1"}, std::pair{5, "V1"}, std::pair{7, "W1"}}) {
    if (c.side == 1 && std::string(name) != velocity) continue;
    run.variable(n, name).set("ISLN", 6).set("LITER", 10).set("DTFALS", 1.0).set("IPRN", 14);
  }
  // The weight of the water in every cell.
  run.set("USEGRX", true).set("NAMTLX", "NONE").set(along_z ? "BUOYC" : "BUOYB", kGravity);
  run.patch("BUOY", "PHASEM", {.ixl = nx, .iyl = ny, .izl = nz});
  run.coval("BUOY", velocity, run.get_real("FIXFLU"), run.get_real("TLPX1"));
  // The vent: water flows in or out of the top cell as its pressure differs from 0. It is a
  // mass COVAL of R1: the pressure correction takes its patch terms only from the mass-flow
  // patches of R1, so a COVAL given under P1 on this face (or on a CELL patch with FIXVAL) is
  // never read here and would leave the pressure level of the closed column free.
  run.variable(9, "R1");
  if (vent) {
    if (along_z) {
      run.patch("TOP", "HIGH", {.ixl = nx, .iyl = ny, .izf = nz, .izl = nz});
    } else {
      run.patch("TOP", "NORTH", {.ixl = nx, .iyf = ny, .iyl = ny, .izl = nz});
    }
    run.coval("TOP", "R1", 1000.0f, 0.0f);
    run.coval("TOP", velocity, 0.0f, 0.0f);
  }
  if (hydrostatic_start) {
    for (int k = 1; k < kCells; ++k) {
      const std::string name = "P" + std::to_string(k);
      if (along_z) {
        run.patch(name, "INIVAL", {.ixl = nx, .iyl = ny, .izf = k, .izl = k});
      } else {
        run.patch(name, "INIVAL", {.ixl = nx, .iyf = k, .iyl = k, .izl = nz});
      }
      run.coval(name, "P1", 0.0f, static_cast<float>(hydrostatic(k)));
    }
  }
  return file;
}

// The largest velocity along the column and the largest departure of P1 from the hydrostatic
// pressure, over every cell.
struct Balance {
  double velocity = 0.0, pressure = 0.0;
};

Balance balance_of(const Column& c, const CaseResult& r) {
  const bool along_z = c.axis == 'Z';
  const std::vector<float>& w = r.fields.at(along_z ? "W1" : "V1");
  const std::vector<float>& p = r.fields.at("P1");
  const size_t nxny = static_cast<size_t>(r.nx) * r.ny;
  Balance b;
  for (size_t i = 0; i < p.size(); ++i) {
    // Cell i is (IZ-1)*NXNY + (IX-1)*NY + IY-1.
    const int k = static_cast<int>(along_z ? i / nxny : i % r.ny) + 1;
    b.velocity = std::max(b.velocity, std::fabs(static_cast<double>(w[i])));
    b.pressure = std::max(b.pressure, std::fabs(p[i] - hydrostatic(k)));
  }
  return b;
}

const Column kColumns[] = {
    {"2 x 2 cells laid along y", 'Y', 2},
    {"2 x 2 cells stood along z (whole-slab correction)", 'Z', 2},
    {"one cell stood along z (whole-field correction)", 'Z', 1},
};

TEST(RestingColumn, HydrostaticColumnStaysAtRestWhicheverWayItStands) {
  // Single precision leaves the velocities some 1E-5 m/s on pressures of some 1E4 Pa.
  for (const Column& c : kColumns) {
    SCOPED_TRACE(c.name);
    const CaseResult r = run_case(resting_column(c, 5, true));
    if (r.fields.count("P1") == 0) continue;  // the run's failure is reported
    const Balance b = balance_of(c, r);
    EXPECT_LT(b.velocity, 1.0e-4);
    EXPECT_LT(b.pressure, 0.05);
  }
}

TEST(RestingColumn, ColumnStoodAlongZSettlesToHydrostaticPressure) {
  // From a pressure of 0 the slab-by-slab march with its whole-slab corrections builds the
  // hydrostatic pressure up the column and brings the water back to rest.
  const Column& c = kColumns[1];
  const CaseResult r = run_case(resting_column(c, 300, false));
  ASSERT_EQ(r.fields.count("P1"), 1u);
  const Balance b = balance_of(c, r);
  EXPECT_LT(b.velocity, 2.0e-3);
  EXPECT_LT(b.pressure, 0.05);
}

TEST(RestingColumn, ClosedColumnWithoutASeedHoldsItsLevel) {
  // Closed all round, the column leaves the level of its pressure free; with TINY 1E-30 nothing
  // in the whole-field pressure correction of a single column of cells holds it, and the level
  // of the correction (some 1E18) swamped the differences that bring the water to rest. The
  // level is held at one cell instead: the pressure differences are hydrostatic, whatever level
  // they stand at, and the water is at rest.
  const Column& c = kColumns[2];
  BrxdatFile file = resting_column(c, 50, false, false);
  file.run(1).set("TINY", 1.0e-30);
  const CaseResult r = run_case(file);
  ASSERT_EQ(r.fields.count("P1"), 1u);
  const std::vector<float>& p = r.fields.at("P1");
  const std::vector<float>& w = r.fields.at("W1");
  ASSERT_EQ(p.size(), static_cast<size_t>(kCells));
  for (int k = 0; k + 1 < kCells; ++k) {
    EXPECT_NEAR(p[k] - p[k + 1], hydrostatic(k + 1) - hydrostatic(k + 2), 0.05) << "cell " << k + 1;
    EXPECT_LT(std::fabs(w[k]), 1.0e-4) << "face above cell " << k + 1;
  }
  EXPECT_LT(std::fabs(p[0]), 2.0 * hydrostatic(1));
}

}  // namespace
}  // namespace braxo::testing_support
