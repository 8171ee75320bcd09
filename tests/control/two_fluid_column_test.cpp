// Sand settling through water with the two-fluid equations. The column keeps its sand and its
// water; stood along z (the slab march carries each phase's flux from slab to slab and, for a
// single column of cells, the pressure correction is solved over the whole field) or widened
// along x (the slab's pressure correction is solved iteratively) it must settle as it does laid
// along y, one cell across, where the whole column is one slab.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "support/case_result.hpp"
#include "support/two_phase_cases.hpp"

namespace braxo::testing_support {
namespace {

constexpr double kSand = 0.001;  // the sand's volume fraction at the start

double sum(const std::vector<float>& v) { return std::accumulate(v.begin(), v.end(), 0.0); }

double largest_magnitude(const std::vector<float>& v) {
  double m = 0.0;
  for (float x : v) m = std::max(m, std::fabs(static_cast<double>(x)));
  return m;
}

// The column of the example with each step's sweeps run to their end (a residual reference no
// step reaches), NX cells across.
BrxdatFile converged_column(int nx, int steps) {
  BrxdatFile file = two_fluid_column(ColumnAxis::Y, nx, 40, 0.2, steps, 0.25, 1);
  file.run(1).set("RESFAC", 1.0e-12);
  return file;
}

// Nothing makes or destroys sand in the closed column, and the phase-continuity equations keep
// each phase: run to convergence, every step keeps the sand and the water. (With the default
// lower limit 1E-6 of the fractions the clear-water cell under the vent was lifted back to it
// after every step, 4.5E-7 of sand a step once the front had left it; and the Stokes drag,
// evaluated at the water's strain rate, vanished in a cell whose strain was exactly zero, which
// jolted the step back by 2E-5 of sand: +0.043 % after 40 steps.)
TEST(TwoFluidColumn, StepsRunToConvergenceKeepTheSandAndTheWater) {
  const CaseResult r = run_case(converged_column(1, 40));
  ASSERT_EQ(r.fields.count("R2"), 1u);
  const double sand = sum(r.fields.at("R2")), water = sum(r.fields.at("R1"));
  EXPECT_NEAR(sand, 40 * kSand, 2.0e-6 * 40 * kSand);
  EXPECT_NEAR(water, 40 * (1.0 - kSand), 1.0e-5);
}

// The column four cells wide along x, both patches over the four columns: it settles as the
// single column does. At the example's settings the columns agree to the round-off of the
// velocities, about 1E-6 m/s (a step's velocity change from the float spacing of a pressure of
// 2000 Pa, 1.2E-4 Pa over 0.025 m), and nothing moves across them. (The pressure correction of a
// slab several cells across is solved iteratively, to the residual reference; in a two-phase run
// that reference counted the mass both phases hold, in mass units, against a residual in units of
// volume: some 1E6 times the flows, so that lateral flows of 3.6E-4 m/s, 40 times the water's
// rise, and 0.4 % more sand in one column than in another passed as converged.) With every step
// run to convergence the wide column is the single one.
TEST(TwoFluidColumn, WidenedAlongXSettlesAsTheSingleColumn) {
  const CaseResult wide = run_case(two_fluid_column(ColumnAxis::Y, 4, 40, 0.2, 40, 0.25, 1));
  ASSERT_EQ(wide.nx, 4);
  for (const char* name : {"U1", "U2"}) {
    ASSERT_EQ(wide.fields.count(name), 1u) << name;
    EXPECT_LT(largest_magnitude(wide.fields.at(name)), 2.0e-6) << name;
  }
  const int ny = wide.ny;
  struct Within {
    const char* name;
    double tolerance;
  };
  const Within across[] = {{"V1", 2.0e-6}, {"V2", 5.0e-6}, {"R2", 1.0e-3 * kSand}};
  for (const Within& w : across) {
    const std::vector<float>& v = wide.fields.at(w.name);
    for (int ix = 1; ix < 4; ++ix)
      for (int iy = 0; iy < ny; ++iy)
        EXPECT_NEAR(v[ix * ny + iy], v[iy], w.tolerance) << w.name << " column " << ix + 1
                                                         << " row " << iy + 1;
  }

  constexpr int steps = 10;
  const CaseResult one = run_case(converged_column(1, steps));
  const CaseResult four = run_case(converged_column(4, steps));
  const Within as_one[] = {{"V1", 5.0e-7}, {"V2", 5.0e-6}, {"R2", 2.0e-4 * kSand}, {"P1", 1.0e-3}};
  for (const Within& w : as_one) {
    const std::vector<float>& a = one.fields.at(w.name);
    const std::vector<float>& b = four.fields.at(w.name);
    ASSERT_EQ(b.size(), 4 * a.size()) << w.name;
    for (size_t k = 0; k < b.size(); ++k)
      EXPECT_NEAR(b[k], a[k % a.size()], w.tolerance) << w.name << " at " << k + 1;
  }
  for (const char* name : {"U1", "U2"})
    EXPECT_LT(largest_magnitude(four.fields.at(name)), 1.0e-6) << name;
}

// The column along z of side 1 x 1 against the same along y, over the example's 10 s: the
// pressure, the slip of the sand below the front and the sand's fraction above the bottom cells
// agree, and the sand is kept.
TEST(TwoFluidColumn, StoodAlongZSettlesAsLaidAlongY) {
  constexpr int cells = 40;
  const CaseResult y = run_case(two_fluid_column(ColumnAxis::Y, 1, cells, 0.2, 40, 0.25));
  const CaseResult z = run_case(two_fluid_column(ColumnAxis::Z, 1, cells, 0.2, 40, 0.25));
  ASSERT_EQ(z.fields.count("W2"), 1u);
  ASSERT_EQ(y.fields.count("V2"), 1u);
  const std::vector<float>& py = y.fields.at("P1");
  const std::vector<float>& pz = z.fields.at("P1");
  const std::vector<float>& v1 = y.fields.at("V1");
  const std::vector<float>& v2 = y.fields.at("V2");
  const std::vector<float>& w1 = z.fields.at("W1");
  const std::vector<float>& w2 = z.fields.at("W2");
  const std::vector<float>& ry = y.fields.at("R2");
  const std::vector<float>& rz = z.fields.at("R2");
  ASSERT_EQ(pz.size(), static_cast<size_t>(cells));
  ASSERT_EQ(py.size(), static_cast<size_t>(cells));
  for (int k = 0; k < cells; ++k) EXPECT_NEAR(pz[k], py[k], 1.0) << "cell " << k + 1;
  // The faces above cells 5 to 30: the front has not reached them and the bottom is far.
  for (int k = 4; k < 30; ++k) {
    const double slip = v1[k] - v2[k];
    EXPECT_NEAR(w1[k] - w2[k], slip, 0.01 * slip) << "face above cell " << k + 1;
  }
  // The sand collects in the bottom cell, and the column along z draws it from the four above
  // faster (by up to a fifth in the fraction of cell 5); above them both hold the same.
  for (int k = 5; k < cells; ++k) EXPECT_NEAR(rz[k], ry[k], 0.01 * kSand) << "cell " << k + 1;
  EXPECT_NEAR(sum(rz), sum(ry), 0.02 * sum(ry));
}

// One step of the column along z with a second phase as heavy as the water, through the
// whole-field pressure correction (one cell across) and through the slab-wise one (2 x 2 cells):
// nothing settles, so the fractions stay as they were and fill every cell. (The store of each
// phase's flux to the next slab was shared with the fraction equations' own, and the whole-field
// pressure correction lost its links along z in a two-phase run: the fractions of every slab
// above the first fell to their lower limits and were shared out as 0.5 and 0.5.)
TEST(TwoFluidColumn, NeutralSecondPhaseStaysSuspendedAlongZ) {
  constexpr int cells = 20;
  for (int side : {1, 2}) {
    SCOPED_TRACE(side == 1 ? "one cell across" : "2 x 2 cells across");
    BrxdatFile file = two_fluid_column(ColumnAxis::Z, side, cells, 0.1, 1, 0.25);
    file.run(1).set("RHO2", 1000.0);
    const CaseResult r = run_case(file);
    ASSERT_EQ(r.fields.count("R2"), 1u);
    const std::vector<float>& r1 = r.fields.at("R1");
    const std::vector<float>& r2 = r.fields.at("R2");
    const std::vector<float>& w1 = r.fields.at("W1");
    ASSERT_EQ(r2.size(), static_cast<size_t>(side) * side * cells);
    for (size_t i = 0; i < r2.size(); ++i) {
      EXPECT_NEAR(r1[i] + r2[i], 1.0, 1.0e-5) << "cell " << i + 1;
      EXPECT_NEAR(r2[i], kSand, 0.01 * kSand) << "cell " << i + 1;
      EXPECT_LT(std::fabs(w1[i]), 1.0e-4) << "cell " << i + 1;
    }
  }
}

// Columns two cells wide, settling or with a neutral second phase, one step: nothing moves across
// them, their two halves stay mirror images, and no sand gathers at the top. (The vent let in
// sand at the water's rate where the top pressure dipped below 0 on the way to a step's balance;
// side by side, the column taking in that heavy slurry sank and its neighbour rose: some 5 to
// 16 cm/s across after one step, a fifth of the top cell sand, or the run diverged.)
TEST(TwoFluidColumn, WideColumnsStayAtRestAcross) {
  struct Case {
    const char* name;
    ColumnAxis axis;
    int depth;  // cells along the axis that is neither x nor the column's
    double rho2;
  };
  const Case cases[] = {
      {"2 x 20 x 1 along y, settling", ColumnAxis::Y, 1, 2650.0},
      {"2 x 20 x 1 along y, neutral", ColumnAxis::Y, 1, 1000.0},
      {"2 x 20 x 2 along y, settling", ColumnAxis::Y, 2, 2650.0},
      {"2 x 1 x 20 along z, settling", ColumnAxis::Z, 1, 2650.0},
  };
  constexpr int cells = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const bool along_z = c.axis == ColumnAxis::Z;
    BrxdatFile file = two_fluid_column(c.axis, 2, cells, 0.1, 1, 0.25, c.depth);
    file.run(1).set("RHO2", c.rho2);
    const CaseResult r = run_case(file);
    ASSERT_EQ(r.nx, 2);
    std::vector<std::string> across = {"U1", "U2"};
    if (c.depth > 1) across.insert(across.end(), {"W1", "W2"});
    if (along_z && c.depth > 1) across.insert(across.end(), {"V1", "V2"});
    for (const std::string& name : across) {
      ASSERT_EQ(r.fields.count(name), 1u) << name;
      const std::vector<float>& u = r.fields.at(name);
      const float most = std::fabs(*std::max_element(
          u.begin(), u.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); }));
      EXPECT_LT(most, 1.0e-6) << name;
    }
    const std::vector<float>& r2 = r.fields.at("R2");
    const int ny = r.ny, nxny = 2 * r.ny;
    for (int i = 0; i < static_cast<int>(r2.size()); ++i) {
      const int iz = i / nxny, iy = i % ny, ix = i % nxny / ny;
      const int mirror = iz * nxny + (1 - ix) * ny + iy;
      // Velocities within 5E-6 m/s (the sand slips at 9E-3), fractions within 1E-3 of the sand's.
      for (const char* name : {along_z ? "W1" : "V1", along_z ? "W2" : "V2", "R2"}) {
        const std::vector<float>& v = r.fields.at(name);
        const double within = name[0] == 'R' ? 1.0e-3 * kSand : 5.0e-6;
        EXPECT_NEAR(v[i], v[mirror], within) << name << " at " << i + 1;
      }
      const bool top = along_z ? iz == cells - 1 : iy == cells - 1;
      if (top || c.rho2 == 1000.0) {
        EXPECT_LE(r2[i], kSand * 1.001) << "cell " << i + 1;
      }
    }
  }
}

}  // namespace
}  // namespace braxo::testing_support
