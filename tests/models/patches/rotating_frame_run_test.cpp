// Fluid at rest in a frame rotating about the axis of a polar grid, through the whole solver: a
// "ROTA" patch gives the velocities their Coriolis and centrifugal sources. At rest relative to
// the frame the pressure balances the centrifugal force, P1 = 1/2 rho Omega^2 (r^2 - r0^2), and
// the relative velocities vanish; IROTAA drops the centrifugal term and with it the gradient.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "support/case_directory.hpp"
#include "support/field_dump.hpp"
#include "support/laminar_cases.hpp"
#include "support/run_solver.hpp"

namespace braxo::testing_support {
namespace {

constexpr int kNx = 4, kNy = 10;
constexpr double kOmega = 2.0, kInner = 0.1, kDepth = 0.4;  // rad/s, m, m (radial extent)

BrxdatFile rotating_sector(bool centrifugal) {
  BrxdatFile file;
  BrxdatRun& run = steady_run(file, "Fluid at rest in a rotating sector", kNx, kNy, 1);
  run.set("CARTES", false).set("RINNER", kInner).set("XULAST", 0.5).set("YVLAST", kDepth);
  run.set("ZWLAST", 1.0).set("LSWEEP", 1000).set("RHO1", 1.0).set("ENUL", 1.0e-3);
  run.set("NPHI", 5);
  // At rest there is no flow for a residual reference to be taken from: the reference given is
  // raised to the round-off floor of each residual, and the run ends once they have settled
  // there.
  run.set("SELREF", false);
  run.variable(1, "P1").set("ISLN", 6).set("LITER", 50).set("ENDIT", 1.0e-6).set("IPRN", 14)
      .set("RESREF", 1.0e-20);
  run.variable(3, "U1").set("ISLN", 6).set("LITER", 10).set("DTFALS", 0.1).set("IPRN", 14);
  run.variable(5, "V1").set("ISLN", 6).set("LITER", 10).set("DTFALS", 0.1).set("IPRN", 14);
  run.set("USEGRX", true).set("NAMTLX", "NONE").set("ANGVEL", kOmega);
  if (!centrifugal) run.set("IROTAA", 1);
  // The sources per unit volume (a fixed flux of the value the routine sets).
  run.patch("ROTA", "VOLUME", {.ixl = kNx, .iyl = kNy});
  run.coval("ROTA", "U1", run.get_real("FIXFLU"), run.get_real("TLPX"));
  run.coval("ROTA", "V1", run.get_real("FIXFLU"), run.get_real("TLPX"));
  return file;
}

DumpedFields solve(bool centrifugal) {
  CaseDirectory dir;
  dir.write_brxdat(rotating_sector(centrifugal));
  const SolverRun solved = run_solver(dir, 60);
  EXPECT_EQ(solved.exit_status, 0) << solved.out << solved.err;
  return read_dumped_fields(dir);
}

TEST(RotatingFrameRun, PressureBalancesTheCentrifugalForce) {
  const DumpedFields f = solve(true);
  const std::vector<float>& p = f.fields.at("P1");
  const double dr = kDepth / kNy;
  const double r1 = kInner + 0.5 * dr;
  for (int ix = 1; ix <= kNx; ++ix) {
    for (int iy = 2; iy <= kNy; ++iy) {
      const double r = kInner + (iy - 0.5) * dr;
      const double exact = 0.5 * kOmega * kOmega * (r * r - r1 * r1);
      const int c = (ix - 1) * kNy + iy - 1, c1 = (ix - 1) * kNy;
      EXPECT_NEAR(p[c] - p[c1], exact, 0.01 * exact) << "ix " << ix << " iy " << iy;
    }
  }
  // At rest to the round-off that pressures of 0.5 Pa leave the velocities (measured 9E-7 m/s).
  const double omega_r = kOmega * kInner;
  for (const char* v : {"U1", "V1"})
    for (float u : f.fields.at(v)) EXPECT_LT(std::fabs(u), 1.0E-5 * omega_r) << v;
}

TEST(RotatingFrameRun, WithoutTheCentrifugalTermNoGradient) {
  const DumpedFields f = solve(false);
  const std::vector<float>& p = f.fields.at("P1");
  const auto [lo, hi] = std::minmax_element(p.begin(), p.end());
  EXPECT_LT(*hi - *lo, 1.0E-6);
}

// A Cartesian grid has no rotating-frame sources of a patch: the run stops naming the patch and
// the grid, and points to CORIOL.
TEST(RotatingFrameRun, ARotaPatchOnACartesianGridStopsNamingTheGrid) {
  BrxdatFile file = rotating_sector(true);
  file.run(1).set("CARTES", true).set("RINNER", 0.0);
  CaseDirectory dir;
  dir.write_brxdat(file);
  const SolverRun run = run_solver(dir, 60);
  EXPECT_EQ(run.exit_status, 1);
  const std::string text = run.out + run.err;
  EXPECT_NE(text.find("Patch ROTA: the rotating-frame sources of a ROTA patch act on polar"),
            std::string::npos) << text;
  EXPECT_NE(text.find("this grid is Cartesian (CARTES T, BFC F)"), std::string::npos) << text;
  EXPECT_EQ(text.find("no setting made"), std::string::npos) << text;
}

}  // namespace
}  // namespace braxo::testing_support
