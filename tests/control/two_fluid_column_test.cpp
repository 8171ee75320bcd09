// Sand settling through water with the two-fluid equations, in a column stood along z: the slab
// march carries each phase's flux from slab to slab and, for a single column of cells, the
// pressure correction is solved over the whole field. The column must settle as it does laid
// along y, where the whole column is one slab.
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
