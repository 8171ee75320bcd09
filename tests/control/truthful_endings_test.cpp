// A run's ending tells the truth both ways. Right answers end converged however small their
// flows (a thick plate, still fluids, a one-cell cyclic wedge, a 3-D transient), and answers whose
// balances do not hold are not called converged; the ending agrees with the table of residuals
// printed above it; a used-up sweep limit and a stalled multi-block run end as documented. Small
// cases of their own, each run to its end by the solver.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "assembly/sweep_verdicts.hpp"
#include "support/body_fitted_cases.hpp"
#include "support/brxdat_writer.hpp"
#include "support/builtin_cases.hpp"
#include "support/case_directory.hpp"
#include "support/case_result.hpp"
#include "support/convection_cases.hpp"
#include "support/fine_grid_cases.hpp"
#include "support/laminar_cases.hpp"
#include "support/two_phase_cases.hpp"

namespace braxo::testing_support {
namespace {

// The ratio of "Largest residual ratio  1.600E+03 of P1" or of "...: largest residual ratio
// 4.073E+00 of U1", and the variable it names.
struct NamedRatio {
  double ratio = 0.0;
  std::string variable;
};
NamedRatio named_ratio(const std::string& line) {
  const size_t at = line.find("argest residual ratio");
  const size_t of = line.rfind(" of ");
  if (at == std::string::npos || of == std::string::npos) return {};
  return {std::atof(line.c_str() + at + 21), line.substr(of + 4)};
}

// The ending agrees with the last table of residuals: a run that converged prints every ratio
// below 1; a ratio the ending names is the table's, and the table's largest where it is 1 or more.
void expect_ending_agrees_with_table(const CaseResult& r) {
  const std::vector<std::string> ending = ending_lines(r.print_out);
  const std::map<std::string, ResidualRow> table = last_residual_table(r.print_out);
  ASSERT_FALSE(ending.empty()) << r.print_out;
  ASSERT_FALSE(table.empty()) << "no table of residuals";
  double largest = 0.0;
  for (const auto& [name, row] : table) largest = std::max(largest, row.ratio);
  if (ending[0].starts_with("Converged") || ending[0].starts_with("Time steps converged")) {
    for (const auto& [name, row] : table) EXPECT_LT(row.ratio, 1.0) << name << ": " << ending[0];
  }
  for (const std::string& line : ending) {
    if (line.starts_with("first at time step")) continue;  // an earlier step's table
    const NamedRatio named = named_ratio(line);
    if (named.variable.empty()) continue;
    ASSERT_TRUE(table.contains(named.variable)) << line;
    EXPECT_NEAR(named.ratio, table.at(named.variable).ratio, 1.0e-3 * named.ratio) << line;
    if (named.ratio >= 1.0) {
      EXPECT_NEAR(named.ratio, largest, 1.0e-3 * largest) << line;
    }
  }
}

std::string sweeps_text(int sweeps) {
  const std::string n = std::to_string(sweeps);
  return std::string(7 - std::min<size_t>(7, n.size()), ' ') + n + " sweeps";
}

std::string first_ending(const CaseResult& r) {
  const std::vector<std::string> ending = ending_lines(r.print_out);
  return ending.empty() ? std::string() : ending[0];
}

float largest_magnitude(const std::vector<float>& field) {
  float m = 0.0f;
  for (float v : field) m = std::max(m, std::fabs(v));
  return m;
}

// examples/thin_plate with the plate 3 m thick: 100 K across surface resistances of 0.2 and a
// plate of 60 m2K/W.
BrxdatFile thick_plate() {
  BrxdatFile f = thin_plate();
  f.run(1).remove_covals("PLT*A", "PRPS").coval("PLT*A", "PRPS", 50.0f, 3.0f);
  return f;
}

// The buoyant cavity heated from below at Ra 1500 (below the onset of convection, 1708): the
// exact state is conduction at rest, Nusselt number 1.
constexpr double kQuietNu = 0.021756;
BrxdatFile quiet_cavity() {
  BrxdatFile f = buoyant_cavity(40);
  BrxdatRun& r = f.run(1);
  r.set("ENUL", kQuietNu).set("TSTSWP", 100);
  r.remove_covals("HOT", "H1").remove_covals("COLD", "H1");
  r.coval("BOTTOM", "H1", 1.0f, 0.5f).coval("TOP", "H1", 1.0f, -0.5f);
  return f;
}

// Couette flow between cylinders of radii 1 and 2 m in a one-cell cyclic wedge of 0.1 rad, the
// inner one turning at 1 m/s.
constexpr int kWedgeCells = 20;
BrxdatFile couette_wedge() {
  BrxdatFile f;
  BrxdatRun& r = steady_run(f, "Couette flow in a one-cell wedge", 1, kWedgeCells, 1);
  r.set("CARTES", false).set("RINNER", 1.0).set("XULAST", 0.1).set("YVLAST", 1.0);
  r.set("ZWLAST", 1.0).set("XCYCLE", true).set("LSWEEP", 3000).set("RHO1", 1.0).set("ENUL", 0.1);
  flow_variables(r, 0.1);
  r.patch("INNER", "SWALL", {});
  r.patch("OUTER", "NWALL", {.iyf = kWedgeCells, .iyl = kWedgeCells});
  r.coval("INNER", "U1", 1.0f, 1.0f);
  r.coval("OUTER", "U1", 1.0f, 0.0f);
  return f;
}

// A 10 x 10 x 10 block of unit conductivity and heat capacity, 1 m across, its six walls raised
// to 1 at once and held there for eight steps of 0.01 s.
constexpr int kCubeCells = 10, kCubeSteps = 8;
constexpr double kCubeStep = 0.01;
BrxdatFile heated_cube() {
  constexpr int n = kCubeCells, steps = kCubeSteps;
  BrxdatFile f;
  BrxdatRun& r = steady_run(f, "Block heated at its walls", n, n, n);
  r.set("XULAST", 1.0).set("YVLAST", 1.0).set("ZWLAST", 1.0).set("RHO1", 1.0).set("ENUL", 1.0);
  temperature(r, 1.0, 770);
  std::vector<double> ends;
  for (int s = 1; s <= steps; ++s) ends.push_back(s * kCubeStep);
  r.set("IOPTN", 7).time_step_ends(ends);
  r.set("LSWEEP", 100).set("ISTPRL", steps);
  struct Wall {
    const char* name;
    const char* type;
    PatchExtent extent;
  };
  const Wall walls[] = {{"W", "WWALL", {.ixl = 1, .iyl = n, .izl = n, .itl = steps}},
                        {"E", "EWALL", {.ixf = n, .ixl = n, .iyl = n, .izl = n, .itl = steps}},
                        {"S", "SWALL", {.ixl = n, .iyl = 1, .izl = n, .itl = steps}},
                        {"N", "NWALL", {.ixl = n, .iyf = n, .iyl = n, .izl = n, .itl = steps}},
                        {"L", "LWALL", {.ixl = n, .iyl = n, .izl = 1, .itl = steps}},
                        {"H", "HWALL", {.ixl = n, .iyl = n, .izf = n, .izl = n, .itl = steps}}};
  for (const Wall& w : walls) {
    r.patch(w.name, w.type, w.extent);
    r.coval(w.name, "H1", 1.0f, 1.0f);
  }
  return f;
}

// The cube's implicit-Euler solution in double precision, solved to 1E-13 a step by Gauss-Seidel:
// conductance k A/d between cells, k A/(d/2) to a wall; laid out as the solver's fields.
std::vector<double> heated_cube_by_implicit_euler() {
  constexpr int n = kCubeCells;
  constexpr double d = 1.0 / n, link = d, wall = 2.0 * d, capacity = d * d * d / kCubeStep;
  auto at = [](int i, int j, int k) { return (k * n + i) * n + j; };
  std::vector<double> t(n * n * n, 0.0);
  for (int step = 0; step < kCubeSteps; ++step) {
    const std::vector<double> old = t;
    for (double change = 1.0; change > 1.0e-13;) {
      change = 0.0;
      for (int k = 0; k < n; ++k)
        for (int i = 0; i < n; ++i)
          for (int j = 0; j < n; ++j) {
            double sum = capacity * old[at(i, j, k)], coefficient = capacity;
            const int neighbours[6][3] = {{i - 1, j, k}, {i + 1, j, k}, {i, j - 1, k},
                                          {i, j + 1, k}, {i, j, k - 1}, {i, j, k + 1}};
            for (const auto& nb : neighbours) {
              const bool inside = std::min({nb[0], nb[1], nb[2]}) >= 0 &&
                                  std::max({nb[0], nb[1], nb[2]}) < n;
              sum += inside ? link * t[at(nb[0], nb[1], nb[2])] : wall * 1.0;
              coefficient += inside ? link : wall;
            }
            const double v = sum / coefficient;
            change = std::max(change, std::fabs(v - t[at(i, j, k)]));
            t[at(i, j, k)] = v;
          }
    }
  }
  return t;
}

// The developing pipe of plane_channel turned on a polar grid (a 0.1 rad sector of radius 0.05 m,
// 1 m long along z, Re 20) on 1 x 10 x 50 cells, its pressure correction solved over the whole
// field: 0.1 m/s through the sector's 1.25E-4 m2.
constexpr double kPipeInflow = 0.1 * 0.5 * 0.1 * 0.05 * 0.05;
BrxdatFile polar_pipe() {
  constexpr int ny = 10, nz = 50;
  BrxdatFile f;
  BrxdatRun& r = steady_run(f, "Developing pipe, P1 over the whole field", 1, ny, nz);
  r.set("CARTES", false).set("RINNER", 0.0).set("XULAST", 0.1).set("YVLAST", 0.05);
  r.set("ZWLAST", 1.0).set("LSWEEP", 3000).set("RHO1", 1.0).set("ENUL", 5.0e-4).set("NPHI", 15);
  r.variable(1, "P1").set("ISLN", 30).set("LITER", 20).set("ENDIT", 1.0e-3).set("IPRN", 14);
  r.variable(5, "V1").set("ISLN", 6).set("LITER", 10).set("DTFALS", 0.2).set("IPRN", 14);
  r.variable(7, "W1").set("ISLN", 6).set("LITER", 10).set("DTFALS", 0.2).set("IPRN", 14);
  r.variable(7, "W1").set("FIINIT", 0.1);
  r.variable(9, "R1");
  const float fixflu = r.get_real("FIXFLU");
  r.patch("INLET", "LOW", {.iyl = ny});
  r.patch("OUTLET", "HIGH", {.iyl = ny, .izf = nz, .izl = nz});
  r.patch("WALL", "NWALL", {.iyf = ny, .iyl = ny, .izl = nz});
  r.coval("INLET", "R1", fixflu, 0.1f).coval("INLET", "W1", 0.0f, 0.1f);
  r.coval("INLET", "V1", 0.0f, 0.0f);
  r.coval("OUTLET", "R1", 1000.0f, 0.0f).coval("OUTLET", "W1", 0.0f, 0.0f);
  r.coval("OUTLET", "V1", 0.0f, 0.0f);
  r.coval("WALL", "W1", 1.0f, 0.0f);
  return f;
}

// A block of conductivity k floating in the laminar channel (0.1 m/s of fluid at 1 entering,
// the upper wall held at 0): the block conducts heat far better than the fluid around it carries
// it, and its temperatures settle slowly.
BrxdatFile floating_block(int lsweep) {
  constexpr int nx = 40, ny = 20;
  BrxdatFile f;
  BrxdatRun& r = channel_flow(f, "Channel with a floating block", nx, ny, 0.1f, 0.1f, 1, false);
  r.set("RHO1", 1.0).set("ENUL", 1.0e-4).set("CP1", 1.0).set("LSWEEP", lsweep).set("NPHI", 17);
  r.variable(16, "TEM1").set("ISLN", 6).set("LITER", 20).set("PRNDTL", 0.7).set("IPRN", 14);
  r.variable(16, "TEM1").set("ITERMS", 15015);
  r.variable(17, "PRPS").set("ISLN", 2).set("FIINIT", 0.0);
  r.set("PRPS", 17);
  r.patch("BLOCK", "INIVAL", {.ixf = 16, .ixl = 25, .iyf = 6, .iyl = 12});
  r.coval("BLOCK", "PRPS", 0.0f, 101.0f);
  r.named_data("MATERIAL", "0", 'L', "T");
  r.named_data("MATERIAL", "101", 'L', "T");
  r.coval("INLET", "TEM1", 0.0f, 1.0f);
  r.coval("OUTLET", "TEM1", 0.0f, 0.0f);
  r.coval("UPPER", "TEM1", 1.0f, 0.0f);
  return f;
}
CaseFiles floating_block_files(double k) {
  char block[80];
  std::snprintf(block, sizeof block, "101 1.0 1.0 1.0 %g 0.0 0.0\n", k);
  return {{"props", std::string("* fluid and block\n0 1.0 1.0E-4 1.0 1.4286E-4 0.0 0.0\n") +
                        block + "ENDPROP\n"}};
}

// The laminar plane channel (100 x 20 cells, 0.1 m/s) of a fluid of density rho, SELREF with
// RESFAC 1E-3.
constexpr double kChannelResfac = 1.0e-3;
BrxdatFile channel_of(double rho) {
  BrxdatFile f = plane_channel();
  BrxdatRun& r = f.run(1);
  r.set("RHO1", rho).set("SELREF", true).set("RESFAC", kChannelResfac);
  r.remove_covals("INLET", "R1");
  r.coval("INLET", "R1", r.get_real("FIXFLU"), static_cast<float>(0.1 * rho));
  return f;
}

// examples/conduction's first run with its cold face COLDL a west face patch of heat transfer
// coefficient h (value 10) and no heat source: a run of a few sweeps.
BrxdatFile conduction_face(float h) {
  BrxdatFile f;
  conduction_run(f, false);
  BrxdatRun& r = f.run(1);
  r.set("RESFAC", 5.5e-6);
  r.rename_patch("COLDL", "OLDL");
  r.remove_covals("OLDL", "H1");
  r.patch("COLDL", "WEST", {});
  r.coval("COLDL", "H1", h, 10.0f);
  r.remove_covals("HEAT", "H1").coval("HEAT", "H1", r.get_real("FIXFLU"), 0.0f);
  return f;
}

// A cube of unit conductivity between walls at 0 (west) and 1 (east) in two blocks of 10 x 10 x
// 10 cells joined at x = 0.5 by a link of matching faces (x cell 11 belongs to neither). Its
// exact solution is linear in x.
constexpr int kBlockCells = 10, kCubeNx = 21;
BrxdatFile linked_cube() {
  constexpr int nb = kBlockCells, nx = kCubeNx, n = kBlockCells;
  BrxdatFile f;
  BrxdatRun& run = steady_run(f, "Cube in two linked blocks", nx, n, n);
  run.set("IOPTN", -6).set("BFC", true).set("CCM", true).set("NUMBLK", 2);
  run.set("RHO1", 1.0).set("ENUL", 1.0).set("LSWEEP", 3000);
  temperature(run, 1.0, 110);
  run.set("NPHI", 16);
  run.variable(16, "PRPS").set("ISLN", 2).set("FIINIT", 0.0);
  run.patch("MBD1", "VOLUME", {.ixf = 1, .ixl = nb, .iyl = n, .izl = n});
  run.patch("MBD2", "VOLUME", {.ixf = nb + 2, .ixl = nx, .iyl = n, .izl = n});
  run.patch("MBL1-2", "EAST", {.ixf = nb, .ixl = nb, .iyl = n, .izl = n});
  run.patch("MBL2-1", "WEST", {.ixf = nb + 2, .ixl = nb + 2, .iyl = n, .izl = n});
  run.patch("COLDL", "WWALL", {.iyl = n, .izl = n});
  run.patch("HOTH", "EWALL", {.ixf = nx, .ixl = nx, .iyl = n, .izl = n});
  run.coval("COLDL", "H1", 1.0f, 0.0f);
  run.coval("HOTH", "H1", 1.0f, 1.0f);
  return f;
}
CaseFiles linked_cube_files() {
  constexpr double d = 0.5 / kBlockCells;
  auto corner = [=](int i, int j, int k) {
    const double x = i <= kBlockCells + 1 ? d * (i - 1) : 0.5 + d * (i - kBlockCells - 2);
    return std::array<double, 3>{x, 0.1 * (j - 1), 0.1 * (k - 1)};
  };
  return {{"xyz", grid_file(kCubeNx, kBlockCells, kBlockCells, corner)},
          {"props", "* The solid, and the cells of no block\n0 1.0 1.0 1.0 1.0 0.0 0.0\n"
                    "199 1.0 1.0 1.0 1.0 0.0 0.0\nENDPROP\n"}};
}

// Right answers of small or no flows end converged, to the precision of the field store where
// their references lie below what it holds; each with its answer checked.
TEST(TruthfulEndings, RightAnswersEndConverged) {
  {
    SCOPED_TRACE("the thick plate");
    const CaseResult r = run_case(thick_plate(), thin_plate_files());
    EXPECT_TRUE(first_ending(r).starts_with("Converged in")) << first_ending(r);
    expect_ending_agrees_with_table(r);
    // 100 K over 60.2 m2K/W, to the resolution of temperatures near 350 K in single precision.
    const double hot = nett_source(r.print_out, "H1", "HOT");
    EXPECT_NEAR(hot, 100.0 / 60.2, 1.0e-3 * hot);
    EXPECT_NEAR(nett_source(r.print_out, "H1", "COLD"), -hot, 1.0e-6 * hot);
  }
  {
    SCOPED_TRACE("the cavity heated from below at Ra 1500");
    const CaseResult r = run_case(quiet_cavity());
    EXPECT_TRUE(first_ending(r).starts_with("Converged in")) << first_ending(r);
    expect_ending_agrees_with_table(r);
    // Conduction alone: k dT = rho cp nu / Pr over the unit cavity, Nusselt number 1; no flow
    // beyond round-off (3E-4 of the diffusion velocity k/(rho cp L), 0.03 m/s).
    const double conduction = kQuietNu / 0.71;
    EXPECT_NEAR(nett_source(r.print_out, "H1", "BOTTOM"), conduction, 1.0e-5 * conduction);
    EXPECT_NEAR(nett_source(r.print_out, "H1", "TOP"), -conduction, 1.0e-5 * conduction);
    for (const char* v : {"U1", "V1"}) EXPECT_LT(largest_magnitude(r.fields.at(v)), 1.0e-5f) << v;
  }
  {
    SCOPED_TRACE("the still tank");
    const CaseResult r = run_case(liquid_height_tank(20, 10, 0.15, 0.15), liquid_height_tank_files());
    EXPECT_EQ(first_ending(r),
              "Time steps converged to the precision of the field store:     50 of     50");
    expect_ending_agrees_with_table(r);
    for (const char* v : {"U1", "V1"}) EXPECT_LT(largest_magnitude(r.fields.at(v)), 1.0e-6f) << v;
  }
  {
    SCOPED_TRACE("the Couette wedge");
    const CaseResult r = run_case(couette_wedge());
    EXPECT_TRUE(first_ending(r).starts_with("Converged in")) << first_ending(r);
    expect_ending_agrees_with_table(r);
    // u = 4/(3r) - r/3 at the cells' radii, to second order in the spacing 0.05 m.
    const std::vector<float>& u = r.fields.at("U1");
    ASSERT_EQ(u.size(), static_cast<size_t>(kWedgeCells));
    for (int j = 0; j < kWedgeCells; ++j) {
      const double radius = 1.0 + 0.05 * (j + 0.5);
      EXPECT_NEAR(u[j], 4.0 / (3.0 * radius) - radius / 3.0, 1.5e-3) << "at r = " << radius;
    }
  }
  {
    SCOPED_TRACE("the heated cube");
    const CaseResult r = run_case(heated_cube());
    EXPECT_EQ(first_ending(r),
              "Time steps converged to the precision of the field store:      8 of      8");
    expect_ending_agrees_with_table(r);
    // Every step's fields as implicit Euler gives them, to the field store's resolution.
    const std::vector<double> exact = heated_cube_by_implicit_euler();
    const std::vector<float>& t = r.fields.at("H1");
    ASSERT_EQ(t.size(), exact.size());
    for (size_t k = 0; k < t.size(); ++k) ASSERT_NEAR(t[k], exact[k], 5.0e-7) << "cell " << k;
  }
}

// Answers whose balances do not hold are not called converged. The pipe's pressure correction
// over the whole field, which once stalled with its outflow short of its inflow and so ended not
// converged, now converges: it may say so only with its outflow equal to its inflow within P1's
// reference (a volume flow, the same as the mass flow at density 1). The floating block's balance
// falls by a per cent a sweep long after its residual has settled within the floor its large
// conductances give: the run goes on till the heat balances (to 1E-3 of its flow, what a claim of
// convergence holds a balance to), and given too few sweeps for that it says it did not converge.
TEST(TruthfulEndings, AnswersThatDoNotBalanceAreNotCalledConverged) {
  {
    SCOPED_TRACE("the polar pipe");
    const CaseResult r = run_case(polar_pipe());
    EXPECT_TRUE(first_ending(r).starts_with("Converged in")) << first_ending(r);
    expect_ending_agrees_with_table(r);
    const double in = nett_source(r.print_out, "R1", "INLET");
    const double out = nett_source(r.print_out, "R1", "OUTLET");
    EXPECT_NEAR(in, kPipeInflow, 1.0e-6 * kPipeInflow);
    EXPECT_LT(std::fabs(in + out), last_residual_table(r.print_out).at("P1").reference);
  }
  struct Block {
    double k;
    int lsweep;
    const char* ending;
  };
  for (const Block& b : {Block{1.0, 3000, "Converged in"}, Block{10.0, 1000, "Not converged in"}}) {
    SCOPED_TRACE(b.k);
    const CaseResult r = run_case(floating_block(b.lsweep), floating_block_files(b.k));
    EXPECT_TRUE(first_ending(r).starts_with(b.ending)) << first_ending(r);
    expect_ending_agrees_with_table(r);
    const double in = nett_source(r.print_out, "TEM1", "INLET");
    const double out = nett_source(r.print_out, "TEM1", "OUTLET");
    const double upper = nett_source(r.print_out, "TEM1", "UPPER");
    const double imbalance = std::fabs(in + out + upper) / in;
    if (b.lsweep == 3000) {
      EXPECT_LT(imbalance, 1.0e-3);
    } else {
      EXPECT_EQ(r.last_sweep, b.lsweep);
      EXPECT_GT(imbalance, 1.0e-3);
    }
  }
}

// examples/radial_nozzle's passage has no throat: with its outlet at the static pressure of Mach
// 0.6 the flow is subsonic throughout and converges; with the outlet at 0 Pa absolute the flow
// would choke at the outlet, and the fixed outlet pressure over-specifies it: its residuals
// settle on a flow at Mach 3.5 in the outlet cell whose total pressure falls by three quarters.
// That run is not called converged, and says why: the outlet, its pressure and the cells at
// Mach 1 or more.
TEST(TruthfulEndings, ANozzlePastChokingIsNotCalledConverged) {
  {
    SCOPED_TRACE("outlet at Mach 0.6");
    const CaseResult r = run_case(radial_nozzle());
    EXPECT_TRUE(first_ending(r).starts_with("Converged in")) << first_ending(r);
  }
  BrxdatFile file = radial_nozzle();
  file.run(1).remove_covals("OUTLET", "R1").coval("OUTLET", "R1", 1.0f, -1.0e5f);
  const CaseResult r = run_case(file);
  EXPECT_TRUE(first_ending(r).starts_with("Not converged in") &&
              first_ending(r).ends_with("sweeps: the flow is choked at a pressure outlet"))
      << first_ending(r);
  // The ending's line and the five after it: the four innermost cells flow at Mach 1 or more.
  const size_t at = r.print_out.find("the flow is choked at a pressure outlet");
  ASSERT_NE(at, std::string::npos) << r.print_out;
  std::istringstream after(r.print_out.substr(r.print_out.find('\n', at) + 1));
  std::vector<std::string> ending(6);
  for (std::string& line : ending) std::getline(after, line);
  EXPECT_EQ(ending[0], " OUTLET   holds  0.000E+00 Pa absolute; cells at Mach 1 or more:      4");
  for (int iy = 1; iy <= 4; ++iy) {
    const std::string& line = ending[static_cast<size_t>(iy)];
    EXPECT_TRUE(line.starts_with("   IX    1  IY    " + std::to_string(iy) + "  IZ    1  Mach")) << line;
    EXPECT_GE(std::atof(line.c_str() + line.find("Mach") + 4), 1.0) << line;
  }
  EXPECT_EQ(ending[5].find_first_not_of(' '), std::string::npos) << ending[5];

  // The inflow at Mach 0.5 (A/A* 1.34: sonic at the radius 0.746, inside the passage) and the
  // outlet at the critical pressure p0 0.5283: no steady subsonic flow passes; the residuals
  // settle at Mach 1.24 in the outlet cell.
  constexpr double kGamma = 1.4, kP0 = 1.0e5, kRho0 = 1.2, kMach = 0.5;
  const double t = 1.0 / (1.0 + 0.5 * (kGamma - 1.0) * kMach * kMach);
  const double v = kMach * std::sqrt(kGamma * kP0 / kRho0 * t);
  const double rho = kRho0 * std::pow(t, 1.0 / (kGamma - 1.0));
  BrxdatFile fast = radial_nozzle();
  BrxdatRun& run = fast.run(1);
  run.variable("V1").set("FIINIT", -v);
  run.remove_covals("INLET", "R1").remove_covals("INLET", "V1").remove_covals("OUTLET", "R1");
  run.coval("INLET", "R1", run.get_real("FIXFLU"), static_cast<float>(rho * v));
  run.coval("INLET", "V1", 0.0f, static_cast<float>(-v));
  run.coval("OUTLET", "R1", 1.0f, static_cast<float>(kP0 * std::pow(2.0 / (kGamma + 1.0), kGamma / (kGamma - 1.0)) - kP0));
  const CaseResult choked = run_case(fast);
  EXPECT_TRUE(first_ending(choked).ends_with("sweeps: the flow is choked at a pressure outlet"))
      << first_ending(choked);
}

// SELREF forms P1's reference in the residual's own units, volume flows: the same for water as
// for a fluid of unit density, so that water balances as closely as the reference asks, RESFAC
// of the flow over the channel's 20 cells across (5E-5 of it), not 998 times less closely. The
// two flows differ only by the scale of their density, and are judged alike: each balances
// within ten times the other (a term that does not scale with density, such as an absolute cut
// of small sources, holds one of them far longer or stops it far earlier).
TEST(TruthfulEndings, WaterBalancesToTheSameVolumeReference) {
  std::map<double, double> imbalances;
  for (const double rho : {1.0, 998.2}) {
    SCOPED_TRACE(rho);
    const CaseResult r = run_case(channel_of(rho));
    EXPECT_TRUE(first_ending(r).starts_with("Converged in")) << first_ending(r);
    expect_ending_agrees_with_table(r);
    const double in = nett_source(r.print_out, "R1", "INLET");
    const double out = nett_source(r.print_out, "R1", "OUTLET");
    EXPECT_NEAR(in, 0.01 * rho, 1.0e-6 * in);
    imbalances[rho] = std::fabs(in + out) / in;
    EXPECT_LT(imbalances[rho], 1.1 * kChannelResfac / 20.0);
  }
  const double water = imbalances[998.2], unit = imbalances[1.0];
  EXPECT_LE(water, 10.0 * unit) << "water " << water << ", unit density " << unit;
  EXPECT_LE(unit, 10.0 * water) << "water " << water << ", unit density " << unit;
}

// The ending and the table agree where a run of few sweeps ends near its reference: the
// conduction slab cooled through a face patch of three heat transfer coefficients.
TEST(TruthfulEndings, TheEndingAgreesWithTheTable) {
  for (const float h : {0.2f, 2.0f, 20.0f}) {
    SCOPED_TRACE(h);
    const CaseResult r = run_case(conduction_face(h));
    expect_ending_agrees_with_table(r);
  }
}

// A used-up sweep limit ends "Not converged in N sweeps", with the pressure correction solved
// over the whole field too; a 3-D multi-block run whose residuals stall at the round-off of its
// own equations ends converged to the precision of the field store, its field the single block's
// (linear in x, antisymmetric about the link). Without floors of the method's equations it ended
// "Not converged ...: the residuals stopped changing" with the same field.
TEST(TruthfulEndings, UsedUpLimitsAndAMultiBlockRunAtItsRoundOffEndAsDocumented) {
  {
    SCOPED_TRACE("the 16^3 cavity in 50 sweeps");
    BrxdatFile cube = lid_cavity_3d(16);
    cube.run(1).set("LSWEEP", 50);
    const CaseResult r = run_case(cube);
    EXPECT_TRUE(first_ending(r).starts_with("Not converged in     50 sweeps: largest residual ratio"))
        << first_ending(r);
    expect_ending_agrees_with_table(r);
  }
  {
    // The fine-grid method's lid cavity solves its pressure over the whole field in pass 1 and
    // each velocity in a pass of its own, and its last sweep stops solving before V1's pass. At a
    // limit a few sweeps short of where its test first holds the run has not converged, as the
    // longer run's test said at that sweep (it once ended "Converged", on the verdicts of P1 and
    // U1 alone).
    SCOPED_TRACE("the fine-grid cavity at two limits");
    BrxdatFile cavity = fgem_cavity();
    const CaseResult longer = run_case(cavity, fgem_cavity_files());
    ASSERT_TRUE(first_ending(longer).starts_with("Converged in" + sweeps_text(longer.last_sweep)))
        << first_ending(longer);
    for (const int limit : {longer.last_sweep - 3, longer.last_sweep - 2}) {
      SCOPED_TRACE(limit);
      cavity.run(1).set("LSWEEP", limit);
      const CaseResult r = run_case(cavity, fgem_cavity_files());
      EXPECT_EQ(r.last_sweep, limit);
      EXPECT_TRUE(first_ending(r).starts_with("Not converged in" + sweeps_text(limit) +
                                              ": largest residual ratio"))
          << first_ending(r);
      expect_ending_agrees_with_table(r);
    }
  }
  {
    SCOPED_TRACE("the linked cube");
    const CaseResult r = run_case(linked_cube(), linked_cube_files());
    EXPECT_EQ(first_ending(r), "Converged in" + sweeps_text(r.last_sweep) +
                                   " to the precision of the field store");
    EXPECT_LT(r.last_sweep, 3000);
    const std::vector<float>& t = r.fields.at("H1");
    constexpr int n = kBlockCells;
    auto at = [&](int i, int j, int k) { return t[(k * kCubeNx + i) * n + j]; };
    for (int k = 0; k < n; ++k)
      for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
          // Cell i of the first block and its mirror in the second add up to 1; the steps of
          // each block are equal.
          ASSERT_NEAR(at(i, j, k) + at(kCubeNx - 1 - i, j, k), 1.0f, 1.0e-5f) << i << j << k;
          if (i > 0) {
            ASSERT_NEAR(at(i, j, k) - at(i - 1, j, k), at(1, 0, 0) - at(0, 0, 0), 1.0e-5f)
                << i << j << k;
          }
        }
  }
}

}  // namespace
}  // namespace braxo::testing_support
