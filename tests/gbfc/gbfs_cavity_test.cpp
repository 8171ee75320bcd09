// The lid-driven cavity solved by the collocated body-fitted method against the Re 100 tables:
// on the plain square, on the square turned by 30 degrees and on a skewed grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include "support/body_fitted_cases.hpp"
#include "support/case_directory.hpp"
#include "support/case_result.hpp"
#include "support/laminar_cases.hpp"
#include "support/cavity_tables.hpp"
#include "support/run_solver.hpp"
#include "support/timing.hpp"

namespace braxo::testing_support {
namespace {

constexpr double kPi = 3.14159265358979323846;

// The corners of the grid before any turning, (i, j) 1-based.
using Corner = std::function<std::array<double, 2>(int i, int j)>;

Corner square(int n) {
  return [n](int i, int j) { return std::array<double, 2>{double(i - 1) / n, double(j - 1) / n}; };
}
Corner wavy(int n, double a) {
  return [n, a](int i, int j) {
    const double x = double(i - 1) / n, y = double(j - 1) / n;
    return std::array<double, 2>{x + a * std::sin(kPi * x) * std::sin(2.0 * kPi * y),
                                 y + a * std::sin(2.0 * kPi * x) * std::sin(kPi * y)};
  };
}

// The Cartesian velocities of a run on the two centrelines x = 0.5 and y = 0.5, interpolated
// linearly between the cell centres on either side of the line along each grid row or column,
// with the walls as end points (the lid moving at 1). The run's velocities are turned back by
// `degrees` first, into the frame of the tables.
class Centrelines {
 public:
  Centrelines(const CaseResult& r, int n, const Corner& corner, double degrees = 0.0) {
    const double c = std::cos(degrees * kPi / 180.0), s = std::sin(degrees * kPi / 180.0);
    const std::vector<float>& uc = r.fields.at("UC1");
    const std::vector<float>& vc = r.fields.at("VC1");
    auto at = [n](int ix, int iy) { return static_cast<size_t>((ix - 1) * n + iy - 1); };
    auto centre = [&](int ix, int iy) {
      std::array<double, 2> m{0.0, 0.0};
      for (const auto& q : {corner(ix, iy), corner(ix + 1, iy), corner(ix, iy + 1),
                            corner(ix + 1, iy + 1)})
        for (int d = 0; d < 2; ++d) m[static_cast<size_t>(d)] += 0.25 * q[static_cast<size_t>(d)];
      return m;
    };
    auto u = [&](int ix, int iy) { return c * uc[at(ix, iy)] + s * vc[at(ix, iy)]; };
    auto v = [&](int ix, int iy) { return -s * uc[at(ix, iy)] + c * vc[at(ix, iy)]; };
    u_line_ = {{0.0, 0.0}};
    v_line_ = {{0.0, 0.0}};
    for (int j = 1; j <= n; ++j) {
      for (int i = 1; i < n; ++i) {
        const auto a = centre(i, j), b = centre(i + 1, j);
        if (a[0] <= 0.5 && 0.5 <= b[0]) {
          const double t = (0.5 - a[0]) / (b[0] - a[0]);
          u_line_.push_back({a[1] + t * (b[1] - a[1]), u(i, j) + t * (u(i + 1, j) - u(i, j))});
          break;
        }
      }
      for (int k = 1; k < n; ++k) {
        const auto a = centre(j, k), b = centre(j, k + 1);
        if (a[1] <= 0.5 && 0.5 <= b[1]) {
          const double t = (0.5 - a[1]) / (b[1] - a[1]);
          v_line_.push_back({a[0] + t * (b[0] - a[0]), v(j, k) + t * (v(j, k + 1) - v(j, k))});
          break;
        }
      }
    }
    u_line_.push_back({1.0, 1.0});
    v_line_.push_back({1.0, 0.0});
  }
  // The largest deviation from the Re 100 tables.
  double deviation() const {
    const CavityTable t = ghia_table(100);
    double d = 0.0;
    for (const TablePoint& p : t.u) d = std::max(d, std::fabs(along(u_line_, p.at) - p.value));
    for (const TablePoint& p : t.v) d = std::max(d, std::fabs(along(v_line_, p.at) - p.value));
    return d;
  }

 private:
  // The line's value at x, linear between its points (the staggered readings' interpolation).
  static double along(const std::vector<TablePoint>& line, double x) {
    std::vector<double> at, value;
    for (const TablePoint& p : line) at.push_back(p.at), value.push_back(p.value);
    return CentreLines::interpolate(at, value, x);
  }
  std::vector<TablePoint> u_line_, v_line_;
};

// On the plain square the method meets the tables as the staggered cavity does: about 0.04 of the
// lid speed on 32 x 32 (measured 0.0232, converged), within 0.02 on 64 x 64. The sweep test judges
// the pressure and the Cartesian components by the ratios their equations measure (their ratio
// entries are held at 1.1 or more so that every sweep solves them), and leaves the grid-direction
// velocities, formed from the components, out: the 32 x 32 run converges with every ratio below
// 1 at sweep 295 (before, the entries of 1.1 stopped it on the stalled-residual rule at 301).
// The 64 x 64 run meets the sweep test at sweep 1320 (examples/gbfs_lid_cavity); its fields are
// within 8E-4 of those by sweep 600 (0.0114), where this test stops it to keep within the time of
// the sanitized build.
TEST(GbfsCavity, PlainSquareMeetsTheTables) {
  const CaseResult coarse = run_case(gbfs_cavity(32), bfc_cavity_files(32, 0.0));
  EXPECT_LT(coarse.last_sweep, 3000) << "not converged";
  const std::string sweeps = std::to_string(coarse.last_sweep);
  EXPECT_EQ(ending_lines(coarse.print_out),
            std::vector<std::string>{"Converged in" + std::string(7 - sweeps.size(), ' ') +
                                     sweeps + " sweeps: every residual ratio below 1"});
  EXPECT_LT(Centrelines(coarse, 32, square(32)).deviation(), 0.04);
  BrxdatFile file = gbfs_cavity(64);
  file.run(1).set("LSWEEP", 600);
  const CaseResult fine = run_case(file, bfc_cavity_files(64, 0.0), 300);
  EXPECT_LT(Centrelines(fine, 64, square(64)).deviation(), 0.02);
}

// The method measures the round-off floors of its own equations (the links' terms). The 64 x 64
// cavity ends its first run with every ratio below 1 (sweep 1320), its residuals then jittering
// about their references; picked up by a second run of its file, its fields holding still, it ends
// at its third sweep to the precision of the field store, where without floors it waited for a
// sweep whose ratios all dipped below 1 (33 sweeps).
TEST(GbfsCavity, AConvergedRunPickedUpEndsByItsThirdSweep) {
  if (kSanitizedBuild) GTEST_SKIP() << "run in the plain build";
  BrxdatFile file = gbfs_cavity(64);
  BrxdatRun again = file.run(1);
  file.add_run(again).set("PICKUP", true);
  const CaseResult r = run_case(file, bfc_cavity_files(64, 0.0), 300);
  std::vector<std::string> endings;
  for (const std::string& line : ending_lines(r.print_out))
    if (!line.starts_with("Largest")) endings.push_back(line);
  ASSERT_EQ(endings.size(), 2u) << r.print_out;
  EXPECT_EQ(endings[1], "Converged in      3 sweeps to the precision of the field store");
}

// References far below the round-off floors (RESFAC 1E-10 on 32 x 32) are raised to them, the
// pressure's too: its residual is its cells' mass imbalance, whose floor is that of the face flows
// each cell sums. The run ends to the precision of the field store (measured at sweep 383), where
// the pressure judged against its own reference held it until its residuals stopped changing
// (sweep 737, P1's ratio 2.2E+03).
TEST(GbfsCavity, ReferencesBelowTheFloorsEndToTheFieldStorePrecision) {
  BrxdatFile file = gbfs_cavity(32);
  file.run(1).set("RESFAC", 1.0e-10);
  const CaseResult r = run_case(file, bfc_cavity_files(32, 0.0));
  const std::vector<std::string> endings = ending_lines(r.print_out);
  ASSERT_FALSE(endings.empty()) << r.print_out;
  EXPECT_TRUE(endings[0].starts_with("Converged in") &&
              endings[0].ends_with("sweeps to the precision of the field store"))
      << endings[0];
  expect_lines_in_order(r.print_out,
                        {"resref raised to the round-off floor of the field store for P1"});
}

// A closed cavity's pressure has no level of its own: the correction is tied at the first cell,
// and P1 keeps the level the run started it at. Left free, the correction's level followed the
// rounding of the cells' imbalances and P1 drifted by some hundred of its round-offs a sweep, its
// differences still: the 16 x 16 cavity ended at sweeps 114, 116 and 270 at RESFAC 1E-6, 1E-8 and
// 1E-10, picked up at 3, 5 and 4. With its level held, references at or below the floors end the
// same fields at the same sweep, and a run picking them up ends by its third.
TEST(GbfsCavity, AClosedCavityKeepsItsPressureLevelAndEndsAlikeBelowItsFloors) {
  constexpr int n = 16;
  std::vector<std::string> first_runs;
  for (const double resfac : {1.0e-6, 1.0e-8, 1.0e-10}) {
    SCOPED_TRACE(resfac);
    BrxdatFile file = gbfs_cavity(n);
    file.run(1).set("RESFAC", resfac);
    const float start = file.run(1).variable("P1").data().FIINIT;
    BrxdatRun again = file.run(1);
    file.add_run(again).set("PICKUP", true);
    const CaseResult r = run_case(file, bfc_cavity_files(n, 0.0));
    std::vector<std::string> endings;
    for (const std::string& line : ending_lines(r.print_out))
      if (!line.starts_with("Largest")) endings.push_back(line);
    ASSERT_EQ(endings.size(), 2u) << r.print_out;
    EXPECT_TRUE(endings[0].ends_with("sweeps to the precision of the field store")) << endings[0];
    EXPECT_EQ(endings[1], "Converged in      3 sweeps to the precision of the field store");
    EXPECT_EQ(r.fields.at("P1").at(0), start);
    first_runs.push_back(endings[0]);
  }
  EXPECT_EQ(first_runs[1], first_runs[0]);
  EXPECT_EQ(first_runs[2], first_runs[0]);
}

// The floors it measures are its run's own: the 32 x 32 cavity followed in one file by the
// staggered 16 x 16 lid cavity ends each run as it does alone (a body-fitted run after one that
// is not is refused, naming the order), and so does the cavity run twice from its initial fields.
TEST(GbfsCavity, EachRunOfAFileWithAnotherMethodEndsAsItDoesAlone) {
  auto endings = [](const CaseResult& r) {
    std::vector<std::string> lines;
    for (const std::string& line : ending_lines(r.print_out))
      if (!line.starts_with("Largest")) lines.push_back(line);
    return lines;
  };
  const CaseFiles files = bfc_cavity_files(32, 0.0);
  const std::vector<std::string> gbfs = endings(run_case(gbfs_cavity(32), files));
  const std::vector<std::string> staggered = endings(run_case(lid_cavity(16), files));
  ASSERT_EQ(gbfs.size(), 1u);
  ASSERT_EQ(staggered.size(), 1u);
  BrxdatFile gbfs_first = gbfs_cavity(32);
  gbfs_first.add_run(lid_cavity(16).run(1));
  EXPECT_EQ(endings(run_case(gbfs_first, files)),
            (std::vector<std::string>{gbfs[0], staggered[0]}));
  BrxdatFile twice = gbfs_cavity(32);
  twice.add_run(gbfs_cavity(32).run(1));
  EXPECT_EQ(endings(run_case(twice, files)), (std::vector<std::string>{gbfs[0], gbfs[0]}));
}

// Turned by 30 degrees about the origin with the lid moving along its turned line, the grid
// carries the same flow: turned back, every cell's velocity equals the plain run's within 1E-3
// (measured 4E-6), so the Cartesian components see no trace of the grid's direction.
TEST(GbfsCavity, TurnedSquareCarriesThePlainFlowTurned) {
  const int n = 32;
  const CaseResult plain = run_case(gbfs_cavity(n), bfc_cavity_files(n, 0.0));
  const CaseResult turned = run_case(gbfs_cavity(n, 30.0), bfc_cavity_files(n, 30.0));
  EXPECT_LT(turned.last_sweep, 3000) << "not converged";
  const double c = std::cos(kPi / 6), s = std::sin(kPi / 6);
  for (size_t k = 0; k < plain.fields.at("UC1").size(); ++k) {
    const double u = turned.fields.at("UC1")[k], v = turned.fields.at("VC1")[k];
    EXPECT_NEAR(c * u + s * v, plain.fields.at("UC1")[k], 1e-3) << k;
    EXPECT_NEAR(-s * u + c * v, plain.fields.at("VC1")[k], 1e-3) << k;
  }
}

// Inner corners moved by 0.03 (sin(pi x) sin(2 pi y), sin(2 pi x) sin(pi y)), cells skewed by up
// to some 21 degrees: the centrelines, interpolated between the moved cell centres, stay within
// the bound the issue sets for 64 x 64 already on 32 x 32 (measured 0.0234; 64 x 64: 0.0114).
TEST(GbfsCavity, SkewedGridMeetsTheTables) {
  const int n = 32;
  const CaseResult r = run_case(gbfs_cavity(n), wavy_cavity_files(n, 0.03));
  EXPECT_LT(r.last_sweep, 3000) << "not converged";
  EXPECT_LT(Centrelines(r, n, wavy(n, 0.03)).deviation(), 0.03);
}

// The deferred correction with SMART for UC1 and VC1 (named data "GCVSCH") on 32 x 32: at most
// half the upwind run's deviation from the tables (measured 0.0078 against 0.0232, a third).
TEST(GbfsCavity, SmartHalvesTheUpwindDeviation) {
  const int n = 32;
  const CaseResult upwind = run_case(gbfs_cavity(n), bfc_cavity_files(n, 0.0));
  BrxdatFile file = gbfs_cavity(n);
  file.run(1).named_data("GCVSCH", "UC1", 'C', "SMART").named_data("GCVSCH", "VC1", 'C', "SMART");
  const CaseResult smart = run_case(file, bfc_cavity_files(n, 0.0));
  EXPECT_LT(smart.last_sweep, 3000) << "not converged";
  const double first = Centrelines(upwind, n, square(n)).deviation();
  const double second = Centrelines(smart, n, square(n)).deviation();
  EXPECT_LT(second, 0.5 * first) << "SMART " << second << ", upwind " << first;
}

// U1 and V1, which only carry the face velocities, stored but not solved: the start checks make
// them solved (point by point), and the run is the one that asks for their solution, field for
// field and sweep for sweep (the face velocities handed over, the pressure-correction stores and
// the residual ratios of the sweep test), on the square and on the skewed grid, with both or one
// of them left unsolved.
TEST(GbfsCavity, StoredFaceVelocitiesAreSolvedAsIfAsked) {
  const int n = 16;
  struct Case {
    const char* name;
    CaseFiles files;
    std::vector<const char*> stored_only;
  };
  const Case cases[] = {{"square, U1 and V1", bfc_cavity_files(n, 0.0), {"U1", "V1"}},
                        {"skewed, U1 and V1", wavy_cavity_files(n, 0.03), {"U1", "V1"}},
                        {"skewed, V1", wavy_cavity_files(n, 0.03), {"V1"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BrxdatFile file = gbfs_cavity(n);
    const CaseResult solved = run_case(file, c.files);
    for (const char* v : c.stored_only) file.run(1).variable(v).set("ISLN", 2);
    const CaseResult stored = run_case(file, c.files);
    ASSERT_EQ(stored.exit_status, 0) << stored.print_out;
    EXPECT_LT(solved.last_sweep, 3000) << "not converged";
    EXPECT_EQ(stored.last_sweep, solved.last_sweep);
    expect_same_fields(solved, stored, {"P1", "U1", "V1", "UC1", "VC1"});
  }
}

}  // namespace
}  // namespace braxo::testing_support
