// Whole-field solutions in three dimensions, run end to end: they reach the answer of the slab
// march on grids of any number of slabs, a pressure correction solved over the whole field
// balances the flow of a small duct along the slabs, and velocities solved over the whole field
// leave the closed wall of the last slab at rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "support/brxdat_writer.hpp"
#include "support/case_result.hpp"
#include "support/laminar_cases.hpp"

namespace braxo {
namespace {

using testing_support::BrxdatFile;
using testing_support::BrxdatRun;
using testing_support::CaseResult;

constexpr int kSlabWise = 6, kWholeField = 30;

bool converged(const CaseResult& r) {
  const std::vector<std::string> endings = testing_support::ending_lines(r.print_out);
  return !endings.empty() && endings.front().rfind("Converged in", 0) == 0;
}

// Laplace's equation in H1 on a unit box of nx x ny x nz cells, without a source: the west wall
// held at 1, the other five at 0 (each through its half-cell wall link), H1 solved slab by slab
// or over the whole field. The sweep test asks for RESFAC 1E-4 of the summed flow total.
BrxdatFile laplace_box(int nx, int ny, int nz, int isln) {
  BrxdatFile file;
  BrxdatRun& run = testing_support::steady_run(file, "Laplace box", nx, ny, nz);
  run.set("XULAST", 1.0).set("YVLAST", 1.0).set("ZWLAST", 1.0).set("LSWEEP", 500);
  run.set("RHO1", 1.0).set("ENUL", 1.0).set("RESFAC", 1.0e-4);
  testing_support::temperature(run, 1.0, 2 * 5 * 11);  // built-in source, diffusion, phase 1
  run.variable("H1").set("ISLN", isln);
  run.patch("HOT", "WWALL", {.iyl = ny, .izl = nz});
  run.patch("EAST", "EWALL", {.ixf = nx, .ixl = nx, .iyl = ny, .izl = nz});
  run.patch("SOUTH", "SWALL", {.ixl = nx, .izl = nz});
  run.patch("NORTH", "NWALL", {.ixl = nx, .iyf = ny, .iyl = ny, .izl = nz});
  run.patch("LOW", "LWALL", {.ixl = nx, .iyl = ny});
  run.patch("HIGH", "HWALL", {.ixl = nx, .iyl = ny, .izf = nz, .izl = nz});
  run.coval("HOT", "H1", 1.0f, 1.0f);
  for (const char* cold : {"EAST", "SOUTH", "NORTH", "LOW", "HIGH"})
    run.coval(cold, "H1", 1.0f, 0.0f);
  return file;
}

// Both runs meet the sweep test; their fields then lie a few 1E-6 apart, and every value within
// the walls' [0, 1] (the discrete maximum principle). Over the whole field the linear problem
// is solved in a few sweeps, where the slab march needs tens to hundreds.
TEST(WholeFieldRuns, LaplaceBoxesMatchTheSlabMarch) {
  struct Box {
    int nx, ny, nz;
  };
  const Box boxes[] = {{3, 3, 2}, {3, 3, 4}, {10, 10, 3}, {4, 5, 6}, {6, 4, 12},
                       {10, 10, 10}, {1, 10, 4}, {10, 1, 4}};
  for (const Box& b : boxes) {
    const std::string name = std::to_string(b.nx) + " x " + std::to_string(b.ny) + " x " +
                             std::to_string(b.nz);
    const CaseResult march = testing_support::run_case(laplace_box(b.nx, b.ny, b.nz, kSlabWise));
    const CaseResult whole = testing_support::run_case(laplace_box(b.nx, b.ny, b.nz, kWholeField));
    EXPECT_TRUE(converged(march)) << name;
    EXPECT_TRUE(converged(whole)) << name;
    EXPECT_LE(whole.last_sweep, 10) << name;
    ASSERT_TRUE(whole.fields.count("H1") && march.fields.count("H1")) << name;
    const std::vector<float>& h = whole.fields.at("H1");
    const std::vector<float>& reference = march.fields.at("H1");
    ASSERT_EQ(h.size(), static_cast<size_t>(b.nx * b.ny * b.nz)) << name;
    ASSERT_EQ(reference.size(), h.size()) << name;
    double largest = 0.0;
    for (size_t c = 0; c < h.size(); ++c) {
      largest = std::max(largest, std::fabs(static_cast<double>(h[c]) - reference[c]));
      EXPECT_GT(h[c], 0.0f) << name << " cell " << c;
      EXPECT_LT(h[c], 1.0f) << name << " cell " << c;
    }
    EXPECT_LT(largest, 1.0e-5) << name;
  }
}

// A developing pipe flow along z on a polar grid: a sector of 0.1 rad out to R = 0.05 m, 1 m
// long, ny cells along the radius and nz slabs; plug inflow of 0.1 m/s through the low face,
// fixed pressure at the high face, Re = U D / nu = 20. The continuity errors of its cells lie
// below 1E-10 kg/s. P1 is solved over the whole field; its residual reference, 1E-9 kg/s, is
// 8E-5 of the inflow.
constexpr float kInflow = 0.1f * 0.5f * 0.1f * 0.05f * 0.05f;  // rho U times the end face, kg/s

BrxdatFile developing_pipe(int ny, int nz) {
  BrxdatFile file;
  BrxdatRun& run = testing_support::steady_run(file, "Developing pipe flow", 1, ny, nz);
  run.set("CARTES", false).set("RINNER", 0.0);
  run.set("XULAST", 0.1).set("YVLAST", 0.05).set("ZWLAST", 1.0).set("LSWEEP", 3000);
  run.set("RHO1", 1.0).set("ENUL", 5.0e-4).set("NPHI", 15);
  run.variable(1, "P1").set("ISLN", kWholeField).set("LITER", 50).set("ENDIT", 1.0e-3);
  run.variable(5, "V1").set("ISLN", kSlabWise).set("LITER", 10).set("DTFALS", 0.2);
  run.variable(7, "W1").set("ISLN", kSlabWise).set("LITER", 10).set("DTFALS", 0.2)
      .set("FIINIT", 0.1);
  run.variable(9, "R1");
  run.set("SELREF", false);
  for (const char* v : {"P1", "V1", "W1"}) run.variable(v).set("RESREF", 1.0e-9);
  run.patch("INLET", "LOW", {.iyl = ny});
  run.patch("OUTLET", "HIGH", {.iyl = ny, .izf = nz, .izl = nz});
  run.patch("WALL", "NWALL", {.iyf = ny, .iyl = ny, .izl = nz});
  run.coval("INLET", "R1", run.get_real("FIXFLU"), 0.1f);
  run.coval("INLET", "W1", 0.0f, 0.1f);
  run.coval("INLET", "V1", 0.0f, 0.0f);
  run.coval("OUTLET", "R1", 1000.0f, 0.0f);
  run.coval("OUTLET", "W1", 0.0f, 0.0f);
  run.coval("OUTLET", "V1", 0.0f, 0.0f);
  run.coval("WALL", "W1", 1.0f, 0.0f);
  return file;
}

TEST(WholeFieldRuns, PressureCorrectionBalancesASmallDuct) {
  const CaseResult r = testing_support::run_case(developing_pipe(10, 40));
  EXPECT_TRUE(converged(r));
  const double in = testing_support::nett_source(r.print_out, "R1", "INLET");
  const double out = testing_support::nett_source(r.print_out, "R1", "OUTLET");
  EXPECT_NEAR(in, kInflow, 1.0e-6 * kInflow);
  // What leaves is what enters, but for the summed continuity errors below the reference.
  EXPECT_LT(std::fabs(in + out), 1.0e-9);
}

// The cubic lid cavity at Re 100 with U1, V1 and W1 solved over the whole field. W1 of the last
// slab stands on the closed high wall and is not solved: it stays 0. The other values are those
// of the slab march to the round-off of the two converged runs (some 7E-6 of the lid speed).
TEST(WholeFieldRuns, VelocitiesLeaveTheClosedWallAtRest) {
  constexpr int n = 16;
  BrxdatFile file = testing_support::lid_cavity_3d(n, 100.0);
  for (const char* v : {"U1", "V1", "W1"}) file.run(1).variable(v).set("ISLN", kWholeField);
  const CaseResult whole = testing_support::run_case(file);
  const CaseResult march = testing_support::run_case(testing_support::lid_cavity_3d(n, 100.0));
  EXPECT_TRUE(converged(whole));
  EXPECT_TRUE(converged(march));
  const size_t cells = static_cast<size_t>(n * n * n), last_slab = cells - n * n;
  for (const char* v : {"U1", "V1", "W1"}) {
    ASSERT_TRUE(whole.fields.count(v) && march.fields.count(v)) << v;
    const std::vector<float>& f = whole.fields.at(v);
    const std::vector<float>& reference = march.fields.at(v);
    ASSERT_EQ(f.size(), cells) << v;
    ASSERT_EQ(reference.size(), cells) << v;
    double largest = 0.0;
    float wall = 0.0f;
    for (size_t c = 0; c < cells; ++c) {
      largest = std::max(largest, std::fabs(static_cast<double>(f[c]) - reference[c]));
      if (c >= last_slab) wall = std::max(wall, std::fabs(f[c]));
    }
    EXPECT_LT(largest, 3.0e-5) << v;
    if (std::string_view(v) == "W1") {
      EXPECT_EQ(wall, 0.0f);
    }
  }
}

}  // namespace
}  // namespace braxo
