// The cases of docs/run-data.md's sections on inlets, walls, porosity and resistance, density laws
// and buoyancy on a polar grid, the Coriolis factor and the coupled solver, run as the document
// describes them, with the figures it gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "support/brxdat_writer.hpp"
#include "support/case_result.hpp"
#include "support/laminar_cases.hpp"

namespace braxo::testing_support {
namespace {

constexpr int kNx = 20;

// A duct of 20 cells along x (2 m, 0.1 m high, one cell across) carrying 0.1 kg/(m2 s) of a fluid
// of density 1 from its west end to a fixed pressure at its east end, its walls free of friction.
BrxdatFile duct() {
  BrxdatFile file;
  BrxdatRun& run = channel_flow(file, "A duct without friction", kNx, 1, 0.1f, 0.1f);
  run.set("RHO1", 1.0).set("ENUL", 1.0e-4).set("RESFAC", 1.0e-5);
  run.remove_covals("LOWER", "U1").remove_covals("UPPER", "U1");
  return file;
}

float at(const CaseResult& r, const char* v, int ix) {
  return r.fields.at(v)[static_cast<size_t>(ix - 1)];
}

// Cells 6..15 (x from 0.5 to 1.5 m) porous, porosity 0.5: the volume porosity VPOR and the east
// faces' EPOR stored as variables 16 and 17, 1 where INIVAL patches do not set them. A resistance
// on the block's cells takes the pressure drop between the clear cells 4 and 17 (also where the
// velocity changes at the block's faces, rho (u_i^2 - U^2)/2 = 0.015 Pa, which is got back) from
// 0 to C U L / eps^2 (VOLUME), C U L / eps (FREEVL; its last U cell, half in the clear, is
// three quarters free: 0.1 Pa more), and by the name codes: "*U1" C U^2 L / eps^3, "$VPOR" the
// coefficient times eps, ">VPOR" the value times eps.
TEST(RunDataSections, PorosityAndResistance) {
  struct Case {
    const char* name;
    const char* type;
    float c, v;
    double drop;  // Pa
  };
  const Case cases[] = {{"", "", 0.0f, 0.0f, 0.0},
                        {"RESIST", "VOLUME", 10.0f, 0.0f, 4.0},
                        {"RESIST", "FREEVL", 10.0f, 0.0f, 2.1},
                        {"*U1", "VOLUME", 10.0f, 1.0f, 0.8},
                        {"$VPOR", "VOLUME", 10.0f, 0.0f, 2.0},
                        {">VPOR", "VOLUME", 10.0f, 0.1f, 3.0}};
  for (const Case& c : cases) {
    BrxdatFile file = duct();
    BrxdatRun& run = file.run(1);
    run.set("NPHI", 17).set("VPOR", 16).set("EPOR", 17);
    run.variable(16, "VPOR").set("ISLN", 2).set("FIINIT", 1.0).set("IPRN", 14);
    run.variable(17, "EPOR").set("ISLN", 2).set("FIINIT", 1.0).set("IPRN", 14);
    run.patch("BLOCK", "INIVAL", {.ixf = 6, .ixl = 15});
    run.patch("FACES", "INIVAL", {.ixf = 5, .ixl = 15});
    run.coval("BLOCK", "VPOR", 0.0f, 0.5f);
    run.coval("FACES", "EPOR", 0.0f, 0.5f);
    if (*c.name) {
      // A name code counts where the patch's first x cell is written negative.
      const bool coded = c.name[0] == '*' || c.name[0] == '$' || c.name[0] == '>';
      run.patch(c.name, c.type, {.ixf = coded ? -6 : 6, .ixl = 15});
      run.coval(c.name, "U1", c.c, c.v);
    }
    const CaseResult r = run_case(file);
    SCOPED_TRACE(std::string(c.name) + " " + c.type);
    for (int ix = 1; ix < kNx; ++ix)  // interstitial inside, the faces 5..15 half open
      EXPECT_NEAR(at(r, "U1", ix), ix >= 5 && ix <= 15 ? 0.2 : 0.1, 1.0e-5) << ix;
    EXPECT_NEAR(at(r, "P1", 4) - at(r, "P1", 17), c.drop, 1.0e-3 * c.drop + 3.0e-4);
  }
}

// An ideal gas (RHO1 TLPX5: p RHO1B / T, p = PRESS0 + P1, T = TEMP0 + the stored TEM1) at 300 K,
// heated to 600 K from cell 11 on: the stored density DEN1 halves there and the velocity
// doubles, rho u the same. Given a positive DTFALS, DEN1 keeps its FIINIT all through.
TEST(RunDataSections, DensityLawsAndTheStoredDensity) {
  for (double dtfals : {-1.0, 1.0e9}) {
    BrxdatFile file = duct();
    BrxdatRun& run = file.run(1);
    run.set("NPHI", 17).set("RHO1", static_cast<double>(run.get_real("TLPX5")));
    run.set("RHO1B", 3.0e-3).set("PRESS0", 1.0e5);
    run.variable(16, "TEM1").set("ISLN", 2).set("FIINIT", 300.0).set("IPRN", 14);
    run.variable(17, "DEN1").set("ISLN", 2).set("FIINIT", 1.0).set("DTFALS", dtfals)
        .set("IPRN", 14);
    run.patch("HOT", "INIVAL", {.ixf = 11, .ixl = kNx});
    run.coval("HOT", "TEM1", 0.0f, 600.0f);
    const CaseResult r = run_case(file);
    const bool law = dtfals < 0.0;
    SCOPED_TRACE(law ? "DTFALS -1" : "DTFALS 1E9");
    for (int ix = 1; ix <= kNx; ++ix) {
      const double rho = law && ix > 10 ? 0.5 : 1.0;
      EXPECT_NEAR(at(r, "DEN1", ix), rho, 1.0e-5) << ix;
      if (ix != 10 && ix != kNx) {
        EXPECT_NEAR(at(r, "U1", ix), 0.1 / rho, 1.0e-5) << ix;
      }
    }
  }
}

// CORIOL is the Coriolis parameter f = 2 Omega of a frame turning at Omega about z: a stream of
// 0.1 m/s along x, held by a fixed value, on an x-cyclic Cartesian grid, takes the pressure
// gradient -rho f U across it and no velocity across.
TEST(RunDataSections, CoriolisFactor) {
  constexpr int nx = 4, ny = 10;
  BrxdatFile file;
  BrxdatRun& run = steady_run(file, "A stream in a turning frame", nx, ny, 1);
  run.set("XULAST", 1.0).set("YVLAST", 1.0).set("ZWLAST", 1.0).set("LSWEEP", 2000);
  run.set("XCYCLE", true).xcyclic_offsets({1.0f});
  run.set("RHO1", 1.0).set("ENUL", 1.0e-3).set("CORIOL", 2.0);
  flow_variables(run, 0.2);
  run.variable(3, "U1").set("FIINIT", 0.1);
  run.patch("STREAM", "CELL", {.ixl = nx, .iyl = ny});
  run.coval("STREAM", "U1", run.get_real("FIXVAL"), 0.1f);
  const CaseResult r = run_case(file);
  for (int ix = 1; ix <= nx; ++ix)
    for (int iy = 1; iy < ny; ++iy) {
      const size_t i = static_cast<size_t>((ix - 1) * ny + iy - 1);
      EXPECT_NEAR((r.fields.at("P1")[i + 1] - r.fields.at("P1")[i]) / 0.1, -0.2, 1.0e-4);
      EXPECT_NEAR(r.fields.at("V1")[i], 0.0, 1.0e-6);
    }
}

// Walls: a slab of 0.2 m on 20 cells (k 1, cp 1) between a WWALL at 400 and an EWALL at 300
// carries 500 W/m2 whatever the walls' coefficient; the west wall a convective WEST face instead,
// C 10 and 1000 give 338.98 and 510.20 W/m2 (0.295 and 0.196 m2K/W).
TEST(RunDataSections, WallsLinkOverTheHalfCellWhateverTheirCoefficient) {
  constexpr int n = 20;
  const auto slab = [](const char* hot_type, float c) {
    BrxdatFile file;
    BrxdatRun& run = steady_run(file, "Slab between walls", n, 1, 1);
    run.set("XULAST", 0.2).set("YVLAST", 1.0).set("ZWLAST", 1.0);
    run.set("RHO1", 1.0).set("ENUL", 1.0).set("CP1", 1.0).set("LSWEEP", 100);
    temperature(run, 1.0, 110);
    run.patch("HOT", hot_type, {});
    run.patch("COLD", "EWALL", {.ixf = n, .ixl = n});
    run.coval("HOT", "H1", c, 400.0f);
    run.coval("COLD", "H1", c, 300.0f);
    const CaseResult r = run_case(file, 30);
    EXPECT_EQ(r.exit_status, 0);
    return nett_source(r.print_out, "H1", "HOT");
  };
  for (const float c : {1.0f, 2.0f, 10.0f, 1000.0f}) EXPECT_NEAR(slab("WWALL", c), 500.0, 0.01) << c;
  EXPECT_NEAR(slab("WEST", 10.0f), 100.0 / 0.295, 0.01);
  EXPECT_NEAR(slab("WEST", 1000.0f), 100.0 / 0.196, 0.02);
}

// Inlets: the duct of 20 cells carrying 0.01 kg/s, heated by 1 W/m3 over its second metre
// (0.1 W), H1 from 50. With COVAL(INLET, H1, 0, 20) it runs from 20 to 30; without the entry the
// inflow brings the first cell's own value, which stays where it started, the run warning of the
// missing entry and going on.
TEST(RunDataSections, AnInletWithoutAnEntryBringsItsCellsOwnValue) {
  for (const bool entry : {true, false}) {
    SCOPED_TRACE(entry ? "with the entry" : "without it");
    BrxdatFile file = duct();
    BrxdatRun& run = file.run(1);
    temperature(run, 1.0, 15015);
    run.variable(14, "H1").set("FIINIT", 50.0);
    run.patch("HEAT", "VOLUME", {.ixf = 11, .ixl = kNx});
    run.coval("HEAT", "H1", run.get_real("FIXFLU"), 1.0f);
    run.coval("OUTLET", "H1", 0.0f, 0.0f);
    if (entry) run.coval("INLET", "H1", 0.0f, 20.0f);
    const CaseResult r = run_case(file);
    ASSERT_EQ(r.exit_status, 0);
    const double level = entry ? 20.0 : 50.0;
    EXPECT_NEAR(at(r, "H1", 1), level, 1.0e-3);
    EXPECT_NEAR(at(r, "H1", kNx), level + 10.0, 1.0e-3);
    const bool warned = r.print_out.find("but no coval for variable   14 H1") != std::string::npos;
    EXPECT_EQ(warned, !entry);
  }
}

// Gravity on a polar grid is fixed in space: BUOYB -9.81 along the direction of angle 0, each
// face taking its resolute (by the built-in library). The half annulus 1 m < r < 2 m, 0 < x < pi
// at rest holds the hydrostatic P1 = -9.81 r cos x + c, its velocities near 0; a gravity along the
// radius would leave P1 the same at every angle.
TEST(RunDataSections, GravityOnAPolarGridIsFixedInSpace) {
  constexpr int nx = 12, ny = 6;
  constexpr double g = -9.81, pi = 3.14159265358979;
  BrxdatFile file;
  BrxdatRun& run = steady_run(file, "Fluid at rest in a half annulus", nx, ny, 1);
  run.set("CARTES", false).set("RINNER", 1.0).set("XULAST", pi).set("YVLAST", 1.0);
  run.set("ZWLAST", 1.0).set("RHO1", 1.0).set("ENUL", 1.0).set("LSWEEP", 2000);
  run.set("BUOYB", g).set("USEGRX", true).set("NAMTLX", "NONE");
  flow_variables(run, 1.0);
  run.patch("BUOYANCY", "VOLUME", {.ixl = nx, .iyl = ny});
  const float fixflu = run.get_real("FIXFLU"), tlpx1 = run.get_real("TLPX1");
  run.coval("BUOYANCY", "U1", fixflu, tlpx1);
  run.coval("BUOYANCY", "V1", fixflu, tlpx1);
  const CaseResult r = run_case(file);
  ASSERT_EQ(r.exit_status, 0) << r.print_out;
  const std::vector<float>& p = r.fields.at("P1");
  const auto hydrostatic = [&](int ix, int iy) {
    const double x = (ix - 0.5) * pi / nx, radius = 1.0 + (iy - 0.5) / ny;
    return g * radius * std::cos(x);
  };
  // Against the first cell, over the whole annulus: a range of 37 Pa.
  const double p0 = p[0], h0 = hydrostatic(1, 1);
  double worst = 0.0;
  for (int ix = 1; ix <= nx; ++ix)
    for (int iy = 1; iy <= ny; ++iy) {
      const double d = (p[static_cast<size_t>((ix - 1) * ny + iy - 1)] - p0) -
                       (hydrostatic(ix, iy) - h0);
      worst = std::max(worst, std::fabs(d));
    }
  EXPECT_LT(worst, 0.09);  // the angular resolutes' error of a 15-degree cell, 0.3 %
  for (const char* v : {"U1", "V1"})
    for (float u : r.fields.at(v)) EXPECT_LT(std::fabs(u), 1.0e-3f) << v;
}

// Creeping flow: the lid cavity at Re 0.1 on 32 x 32 converges coupled in 6 sweeps and ends
// segregated "Not converged in 3000 sweeps", its largest ratio 1.3E2 of V1.
TEST(RunDataSections, CreepingFlowWantsTheCoupledSolver) {
  const CaseResult coupled = run_case(lid_cavity_amg(32, 0.1));
  const CaseResult segregated = run_case(lid_cavity(32, 0.1));
  for (const CaseResult* r : {&coupled, &segregated}) ASSERT_EQ(r->exit_status, 0);
  const std::vector<std::string> c = ending_lines(coupled.print_out);
  const std::vector<std::string> s = ending_lines(segregated.print_out);
  ASSERT_FALSE(c.empty());
  ASSERT_FALSE(s.empty());
  EXPECT_TRUE(converged(c[0])) << c[0];
  EXPECT_EQ(sweeps_of(c[0]), 6) << c[0];
  EXPECT_TRUE(s[0].starts_with("Not converged in   3000 sweeps")) << s[0];
  EXPECT_NEAR(last_residual_ratios(segregated.print_out).at("V1"), 1.3e2, 0.1e2);
}

}  // namespace
}  // namespace braxo::testing_support
