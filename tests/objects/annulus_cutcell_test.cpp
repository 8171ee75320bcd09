// The whole runs of examples/annulus_cutcell on coarser grids than the example's: steady
// conduction between a cut-cell cylinder and a cut-cell bore, both held, without and with a
// resistive layer on their surfaces. The heat flow is read from the dumped TEM1 on a square round
// the cylinder that lies wholly in ordinary fluid cells, where every link is k h / h = k.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "support/case_directory.hpp"
#include "support/case_result.hpp"
#include "support/field_dump.hpp"
#include "support/fine_grid_cases.hpp"
#include "support/run_solver.hpp"

namespace braxo::testing_support {
namespace {

constexpr double kPi = 3.14159265358979323846;

// The heat flow per unit depth out of the square of half-side 0.4 about the axis (k = 1): over
// its faces, the inner cell's TEM1 less the outer's.
double flow_out_of_square(const std::vector<float>& t, int n) {
  const double h = kAnnulusSide / n;
  const int first = static_cast<int>(std::lround((kAnnulusSide / 2 - 0.4) / h)) + 1;
  const int last = n + 1 - first;
  auto at = [&](int ix, int iy) { return double{t[static_cast<size_t>((ix - 1) * n + iy - 1)]}; };
  double q = 0.0;
  for (int k = first; k <= last; ++k) {
    q += at(first, k) - at(first - 1, k) + at(last, k) - at(last + 1, k);
    q += at(k, first) - at(k, first - 1) + at(k, last) - at(k, last + 1);
  }
  return q;
}

// Q per unit depth for k = 1 and the bodies at 1 and 0, with the layer r on both surfaces.
double exact_flow(double r) {
  const double r1 = kAnnulusInner, r2 = kAnnulusOuter;
  return 1.0 / (std::log(r2 / r1) / (2 * kPi) + r / (2 * kPi * r1) + r / (2 * kPi * r2));
}

// The largest departure of TEM1 from the closed-form profile, 1 - Q (r / (2 pi r1) + ln(rho / r1)
// / (2 pi)) at the distance rho from the axis, over the fluid cells more than 1.5 h from either
// surface.
double profile_departure(const std::vector<float>& t, int n, double r) {
  const double h = kAnnulusSide / n, q = exact_flow(r);
  double worst = 0.0;
  for (int ix = 1; ix <= n; ++ix)
    for (int iy = 1; iy <= n; ++iy) {
      const double axis = kAnnulusSide / 2;
      const double rho = std::hypot((ix - 0.5) * h - axis, (iy - 0.5) * h - axis);
      if (rho < kAnnulusInner + 1.5 * h || rho > kAnnulusOuter - 1.5 * h) continue;
      const double exact =
          1.0 - q * (r / (2 * kPi * kAnnulusInner) + std::log(rho / kAnnulusInner) / (2 * kPi));
      worst = std::max(worst, std::fabs(t[static_cast<size_t>((ix - 1) * n + iy - 1)] - exact));
    }
  return worst;
}

// On h = r1/2.5 and r1/5 (16 and 32 cells across), without the layer and with R = 0.1: each run
// converges; the heat flow lies below the closed form by 4.3 % and 2.0 % (3.2 % and 1.4 % with
// R), so the error halves with h, as the first-order surface of the cut cells makes it; the
// next halving, at h = r1/10 (the example's grid, 0.84 % and 0.60 % there), is then within 2 %;
// the field keeps within 2.2 % and 1.7 % of dT of the closed-form profile (1.3 % and 0.9 % with R).
// Bounds: the error at r1/5 below 2.5 %, its ratio to the coarser grid's below 0.6, the error
// it projects to r1/10 (err^2 / err_coarse) below 2 %, the profile within 2.5 % of dT.
TEST(AnnulusCutcell, HeatFlowTendsToTheClosedFormWithTheCellSize) {
  for (const double r : {0.0, kAnnulusLayer}) {
    double error[2] = {};
    for (const int n : {16, 32}) {
      SCOPED_TRACE("R " + std::to_string(r) + ", " + std::to_string(n) + " cells across");
      CaseDirectory dir;
      write_case_files(dir, annulus_cutcell_files());
      BrxdatFile file;
      annulus_cutcell_run(file, n, r);
      const CaseResult res = run_case(dir, file);
      ASSERT_EQ(res.exit_status, 0);
      EXPECT_LT(res.last_sweep, file.run(1).get_integer("LSWEEP")) << "not converged";
      EXPECT_GT(convergence_notices(res.print_out), 0u);
      const std::vector<float>& t = res.fields.at("TEM1");
      ASSERT_EQ(t.size(), static_cast<size_t>(n * n));
      const double q = flow_out_of_square(t, n);
      error[n == 32] = std::fabs(q / exact_flow(r) - 1.0);
      EXPECT_LT(profile_departure(t, n, r), 0.025);
    }
    SCOPED_TRACE("R " + std::to_string(r));
    EXPECT_LT(error[1], 0.025);
    EXPECT_LT(error[1], 0.6 * error[0]);
    EXPECT_LT(error[1] * error[1] / error[0], 0.02);
  }
}

// The annulus in two slabs of half the depth each, 32 cells across: the field of the one-slab run
// in both slabs. The sweep test judges the whole field, as the monitor shows it (every sweep
// here): the run converges at the first sweep whose monitored ratio is below 1 and ends with the
// one sweep more, as the one-slab run does, with its field. Before, the test added up the
// slabs' own residuals, in which the cut cells of the first slab held some 5.6 W that the
// equations solved over the whole field do not: 64 across, the monitor showed 0.64, 0.43 and
// 0.30 at sweeps 100, 200 and 300 while the run went on to stop at sweep 397 "because the
// residuals stopped changing", its largest ratio 5.6E3.
TEST(AnnulusCutcell, TwoSlabsEndAsTheirMonitoredRatiosSay) {
  constexpr int n = 32;
  BrxdatFile flat;
  annulus_cutcell_run(flat, n, 0.0);
  const CaseResult one_slab = run_case(flat, annulus_cutcell_files());
  BrxdatFile deep;
  annulus_cutcell_run(deep, n, 0.0, 2);
  deep.run(1).set("TSTSWP", 1);
  CaseDirectory dir;
  write_case_files(dir, annulus_cutcell_files());
  dir.write_brxdat(deep);
  const SolverRun run = run_solver(dir, 60);
  ASSERT_EQ(run.exit_status, 0) << run.err;
  // The monitor's "TEM1 residual ratio  6.452E-01" lines, one a sweep from the first on.
  std::vector<double> monitored;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);)
    if (const size_t at = line.find("TEM1 residual ratio"); at != std::string::npos)
      monitored.push_back(std::atof(line.c_str() + at + 19));
  size_t below = 1;  // the first sweep never counts
  while (below < monitored.size() && monitored[below] >= 1.0) ++below;
  ASSERT_LT(below, monitored.size()) << run.out;
  const int converged = static_cast<int>(below) + 1;  // the sweep whose ratio came below 1
  const std::vector<std::string> ending = ending_lines(dir.read_file("result"));
  ASSERT_EQ(ending.size(), 1u) << run.out;
  EXPECT_EQ(ending[0], "Converged in" + std::string(7 - std::to_string(converged + 1).size(), ' ') +
                           std::to_string(converged + 1) + " sweeps: every residual ratio below 1");
  EXPECT_EQ(converged + 1, one_slab.last_sweep);
  const std::vector<float>& flat_t = one_slab.fields.at("TEM1");
  const std::vector<float> deep_t = read_dumped_fields(dir).fields.at("TEM1");
  ASSERT_EQ(deep_t.size(), 2 * flat_t.size());
  double worst = 0.0;
  for (size_t k = 0; k < deep_t.size(); ++k)
    worst = std::max(worst, double(std::fabs(deep_t[k] - flat_t[k % flat_t.size()])));
  EXPECT_LT(worst, 1.0e-4);
}

// The conduction shape factor per unit length of a cylinder of radius r1 whose axis lies e off
// that of a bore of radius r2: S = 2 pi / arccosh((r1^2 + r2^2 - e^2) / (2 r1 r2)), Q = k S dT
// (the eccentric-cylinder entry of the shape-factor tables; e = 0 gives ln(r2/r1)).
double eccentric_flow(double e) {
  const double r1 = kAnnulusInner, r2 = kAnnulusOuter;
  return 2 * kPi / std::acosh((r1 * r1 + r2 * r2 - e * e) / (2 * r1 * r2));
}

// The example's run without the layer (h = r1/10) with the cylinder moved off the bore's axis by
// amounts that are no multiple of h/2, so that its caps end in mid-cell: the cells they cut beyond
// those whose centres its box holds are held with the body, and the run converges in about as
// many sweeps as the centred one (measured 17, 17, 20 and 17 against 14; before, 248 sweeps and a
// stall at a ratio near 100, or 500 sweeps unconverged), its heat flow 0.65-0.67 % below the
// eccentric closed form (0.84 % centred).
TEST(AnnulusCutcell, AnEccentricCylinderConvergesToTheEccentricFlow) {
  constexpr int kN = 64;
  auto run = [](double dx, double dy, int& sweeps) {
    CaseDirectory dir;
    write_case_files(dir, annulus_cutcell_files(dx, dy));
    BrxdatFile file;
    annulus_cutcell_run(file, kN, 0.0);
    const CaseResult res = run_case(dir, file);
    EXPECT_EQ(res.exit_status, 0);
    // Converged, with every ratio below 1 or to the store's precision.
    const std::vector<std::string> ending = ending_lines(res.print_out);
    sweeps = 0;
    if (!ending.empty() && ending[0].starts_with("Converged in"))
      std::sscanf(ending[0].c_str(), "Converged in %d sweeps", &sweeps);
    EXPECT_GT(sweeps, 0) << testing::PrintToString(ending);
    return flow_out_of_square(res.fields.at("TEM1"), kN);
  };
  int centred = 0;
  run(0.0, 0.0, centred);
  const double offsets[][2] = {{0.01, 0.0}, {0.02, 0.0}, {0.03, 0.0}, {0.0, -0.01}};
  for (const auto& o : offsets) {
    SCOPED_TRACE("axis moved by (" + std::to_string(o[0]) + ", " + std::to_string(o[1]) + ")");
    int sweeps = 0;
    const double q = run(o[0], o[1], sweeps);
    EXPECT_LE(sweeps, 2 * centred);
    EXPECT_LT(std::fabs(q / eccentric_flow(std::hypot(o[0], o[1])) - 1.0), 0.01);
  }
}

// The example without its facet file: the bodies cannot be built, and the run stops at set-up
// naming the first of them and the file, in RESULT and on the screen (before, it converged in 3
// sweeps with no body and no heat flow).
TEST(AnnulusCutcell, WithoutItsFacetFileStopsNamingTheBody) {
  CaseDirectory dir;
  for (const CaseFile& f : annulus_cutcell_files())
    if (f.first != "facetdat") dir.write_file(f.first, f.second);
  dir.write_brxdat(annulus_cutcell(16));
  expect_error_stop_saying(dir, run_solver(dir, 60),
                           {"VRBBOX: object ^INNER (OBJECT 1 of facetdat) cannot be built:",
                            " there is no facetdat file"});
}

}  // namespace
}  // namespace braxo::testing_support
