// Totals on a polar grid through the whole solver: a torque, a body force and a source's total
// are those of the annulus or disc, however many angular cells cut it round its axis. The cells
// are annular sectors whose widths, areas and volumes take the arc, so that every term of a
// velocity's balance (the pressure force among them) refers to the same cell.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "support/case_result.hpp"
#include "support/laminar_cases.hpp"

namespace braxo::testing_support {
namespace {

constexpr double kPi = std::numbers::pi;

// The annulus between radii 1 and 2 m (unit depth), the whole circle in nx angular cells, x-cyclic.
BrxdatRun& annulus(BrxdatFile& file, const char* title, int nx, int ny, double inner) {
  BrxdatRun& run = steady_run(file, title, nx, ny, 1);
  // The slab's x-cyclic mark (its offset) is what joins the last column to the first.
  run.set("CARTES", false).set("XCYCLE", true).xcyclic_offsets({1.0f}).set("RINNER", inner);
  run.set("XULAST", 2.0 * kPi).set("YVLAST", 1.0).set("ZWLAST", 1.0);
  return run;
}

// Taylor-Couette flow on 80 radial cells: the inner cylinder turns at 1 m/s, the outer one
// stands; nu 0.1.
constexpr int kRadialCells = 80;
BrxdatFile taylor_couette(int nx) {
  BrxdatFile file;
  constexpr int ny = kRadialCells;
  BrxdatRun& run = annulus(file, "Taylor-Couette flow", nx, ny, 1.0);
  run.set("LSWEEP", 3000).set("RHO1", 1.0).set("ENUL", 0.1).set("RESFAC", 1.0e-4);
  flow_variables(run, 0.2);
  run.patch("INNER", "SWALL", {.ixl = nx});
  run.patch("OUTER", "NWALL", {.ixl = nx, .iyf = ny, .iyl = ny});
  run.coval("INNER", "U1", 1.0f, 1.0f);
  run.coval("OUTER", "U1", 1.0f, 0.0f);
  return file;
}

// A body force along the circle, 0.3 N/m3, between the two cylinders standing still.
BrxdatFile body_force(int nx) {
  BrxdatFile file = taylor_couette(nx);
  BrxdatRun& run = file.run(1);
  run.coval("INNER", "U1", 1.0f, 0.0f);
  run.patch("PUSH", "VOLUME", {.ixl = nx, .iyl = kRadialCells});
  run.coval("PUSH", "U1", run.get_real("FIXFLU"), 0.3f);
  return file;
}

// A disc of radius 1 m making 1 W/m3 of heat, its rim held at 0.
BrxdatFile heated_disc(int nx) {
  BrxdatFile file;
  constexpr int ny = 10;
  BrxdatRun& run = annulus(file, "A heated disc", nx, ny, 0.0);
  run.set("LSWEEP", 200).set("RHO1", 1.0);
  temperature(run, 1.0, 110);
  run.set("NPHI", 15);
  run.patch("HEAT", "VOLUME", {.ixl = nx, .iyl = ny});
  run.coval("HEAT", "H1", run.get_real("FIXFLU"), 1.0f);
  run.patch("RIM", "NWALL", {.ixl = nx, .iyf = ny, .iyl = ny});
  run.coval("RIM", "H1", 1.0f, 0.0f);
  return file;
}

TEST(PolarTotals, TorqueForceAndSourceDoNotDependOnTheAngularCells) {
  // The torque of the inner cylinder per unit depth (its wall force times R1 = 1 m) against
  // 4 pi mu Omega R1^2 R2^2/(R2^2 - R1^2); the wall force is first order in the radial cell
  // (-1.24 % on 40 cells, -0.62 % on 80).
  const double exact = 4.0 * kPi * 0.1 * 1.0 * 4.0 / 3.0;
  double first = 0.0;
  for (const int nx : {2, 4, 32}) {
    const CaseResult couette = run_case(taylor_couette(nx));
    const double torque = nett_source(couette.print_out, "U1", "INNER") * 1.0;
    EXPECT_NEAR(torque, exact, 0.01 * exact) << "NX " << nx;
    if (nx == 2) first = torque;
    EXPECT_NEAR(torque, first, 1.0E-5 * exact) << "NX " << nx;

    // f V = 0.3 x 3 pi, and a disc's pi R^2 W.
    const CaseResult pushed = run_case(body_force(nx));
    EXPECT_NEAR(nett_source(pushed.print_out, "U1", "PUSH"), 0.3 * 3.0 * kPi, 1.0E-5)
        << "NX " << nx;
    const CaseResult disc = run_case(heated_disc(nx));
    EXPECT_NEAR(nett_source(disc.print_out, "H1", "HEAT"), kPi, 1.0E-5) << "NX " << nx;
  }
}

}  // namespace
}  // namespace braxo::testing_support
