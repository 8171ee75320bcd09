// The deferred correction of the collocated body-fitted method: the slope functions, the source
// corrections of a variable and the face densities of variable 9.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "bfc/geometry_storage.hpp"
#include "gbfc/convection_correction.hpp"
#include "gbfc/gbfs_fixture.hpp"
#include "gbfc/linear_solver.hpp"
#include "support/named_entries.hpp"
#include "util/scoped_word.hpp"

namespace braxo {
namespace {

using testing_support::add_named;
using testing_support::box;

// m > 0, w 0.5, dS = dP = dN = 1.
TEST(GbfsSlopes, SchemesOnOneFace) {
  const struct {
    float rU, rP;
    float expected[9];  // schemes 1..8, index 0 unused
  } kCases[] = {
      {1.0f, 3.0f, {0, 1.5f, 0.5f, 1.25f, 0.5f, 1.0f, 0.5f, 1.0f, 1.25f}},
      {-1.0f, 3.0f, {0, 1.5f, -0.5f, 1.0f, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : kCases)
    for (int32_t n = 1; n <= 8; ++n)
      EXPECT_FLOAT_EQ(LMTFAC(1.0f, 0.5f, 1.0f, c.rU, 1.0f, c.rP, 1.0f, 9.0f, n), c.expected[n])
          << c.rU << " scheme " << n;
  EXPECT_EQ(LMTFAC(1.0f, 0.5f, 1.0f, 1.0f, 1.0f, 3.0f, 1.0f, 9.0f, 9), 0.0f);
  // m <= 0: the upwind cell is N, at dP - w = 0.7 from the face, slopes rD upstream.
  EXPECT_FLOAT_EQ(LMTFAC(0.0f, 0.3f, 5.0f, 7.0f, 1.0f, 3.0f, 2.0f, 1.0f, 1), -0.7f * 3.0f);
  EXPECT_FLOAT_EQ(LMTFAC(-1.0f, 0.3f, 5.0f, 7.0f, 1.0f, 3.0f, 2.0f, 1.0f, 2), -0.7f * 1.0f);
  // QUICK: (1*1 + 3*2)/3 + (3 - 1)*0.7/3.
  EXPECT_FLOAT_EQ(LMTFAC(-1.0f, 0.3f, 5.0f, 7.0f, 1.0f, 3.0f, 2.0f, 1.0f, 3),
                  -0.7f * (7.0f / 3.0f + 1.4f / 3.0f));
  // SUPERB below zero: the smaller of max(2 rc, ru) and max(2 ru, rc).
  EXPECT_FLOAT_EQ(LIMSBE(-1.0f, -3.0f), std::min(std::max(-6.0f, -1.0f), std::max(-2.0f, -3.0f)));
}

class GbfsConvectionCorrection : public testing_support::Gbfs {
 protected:
  static constexpr int32_t kC = 16, kDen = 31, kR = 9;
  static constexpr int32_t kFlux = 26000000, kSu = 26010000, kSlabs = 26020000;

  // A 5 x 2 unit grid; the variable C1 (scheme CDS) or the density faces of R1; east mass flux m.
  void run(bool density_faces, bool p1_solved = true, const std::function<void()>& patches = {}) {
    grid_with(5, 2, 1, box(1, 1, 1));
    if (density_faces) {
      add_named("GCVSCH", "R1", 'C', "CDS");
      RHO1 = TLPX;
    } else {
      add_named("GCVSCH", "C1", 'C', "CDS");
    }
    DEN1 = kDen;
    variables({{1, "P1", p1_solved}, {3, "U1", true}, {5, "V1", true}, {kR, "R1", true},
               {kC, "C1", true}, {kDen, "DEN1", false}});
    if (patches) patches();
    start_method();
    gbls.K3SU = kSu;
    std::fill(&F[kSu], &F[kSu + 100], 0.0f);
    gbpt.mass_flux[FACE_E] = gbpt.mass_flux[FACE_W] = kFlux;
    gbpt.mass_flux[FACE_N] = gbpt.mass_flux[FACE_S] = kFlux;
  }
  static void field(int32_t n, const std::function<float(float, float)>& f, float m) {
    for (int32_t ix = 1; ix <= 5; ++ix)
      for (int32_t iy = 1; iy <= 2; ++iy) {
        value(n, ix, iy, 1) = f(ix - 0.5f, iy - 0.5f);
        F[kFlux + gbfs_k(ix, iy, 1)] = m;
      }
  }
  static float su(int32_t ix, int32_t iy) { return F[kSu + gbfs_k(ix, iy, 1)]; }
};

TEST_F(GbfsConvectionCorrection, UniformFieldGivesNothing) {
  run(false);
  field(kC, [](float, float) { return 4.0f; }, 1.0f);
  for (int32_t n = 1; n <= 8; ++n) {
    gbfs_scheme[kC] = n;
    BFSRCR(kC);
    for (int32_t ix = 1; ix <= 5; ++ix) EXPECT_EQ(su(ix, 1), 0.0f) << n;
  }
}

// phi = 2x + 3y: every inner east face is corrected by (face - upwind) * m = 1 * m, north faces
// by 1.5 * m; the sums cancel inside and leave the border cells.
TEST_F(GbfsConvectionCorrection, LinearFieldSourcesByCds) {
  run(false);
  for (const float m : {1.0f, -1.0f}) {
    std::fill(&F[kSu], &F[kSu + 100], 0.0f);
    field(kC, [](float x, float y) { return 2 * x + 3 * y; }, m);
    BFSRCR(kC);
    // east faces: c = 0.5*2*sign(m), corr = c*m = 1 for either sign; north faces corr = 1.5.
    EXPECT_FLOAT_EQ(su(1, 1), -1.0f - 1.5f);
    EXPECT_FLOAT_EQ(su(3, 1), -1.5f);
    EXPECT_FLOAT_EQ(su(5, 1), 1.0f - 1.5f);
    EXPECT_FLOAT_EQ(su(5, 2), 1.0f + 1.5f);
  }
}

// The face densities of a linear density are exact with CDS and QUICK, and BFSRCR(9) leaves SU.
TEST_F(GbfsConvectionCorrection, FaceDensitiesOfALinearField) {
  run(true);
  ASSERT_NE(gbst.IROI, 0);
  for (const int32_t scheme : {1, 3})
    for (const float m : {1.0f, -1.0f}) {
      gbfs_scheme[kR] = scheme;
      field(kDen, [](float x, float) { return 1.0f + 2.0f * x; }, m);
      BFSRCR(kR);
      for (int32_t ix = 1; ix <= 4; ++ix)
        EXPECT_FLOAT_EQ(F[gbst.IROI + gbfs_k(ix, 1, 1)], 1.0f + 2.0f * ix)
            << "scheme " << scheme << " m " << m << " ix " << ix;
      // The last column has no east face inside the block: its own density.
      EXPECT_FLOAT_EQ(F[gbst.IROI + gbfs_k(5, 1, 1)], 10.0f);
      EXPECT_EQ(su(2, 1), 0.0f);
    }
}

// A WEST patch at the first column gives the upstream difference of the first east face through
// DFI1: with it SOUP is exact there (c = 0.5 * 2), without it c = 0.
TEST_F(GbfsConvectionCorrection, WestPatchSuppliesTheUpstreamDifference) {
  const struct {
    float coef;
    bool p1_solved;
    float p1_coef;
    float dfi1;
  } kCases[] = {
      {1.0f, true, 0.0f, 1.0f},   // positive coefficient: phi(P) - v = 1 - 0
      {0.0f, true, 0.0f, 0.0f},   // a wall-like zero coefficient with the pressure solved
      {0.0f, false, 0.0f, 1.0f},  // ... counts when the pressure is not solved
      {-1.0f, false, 0.0f, 0.0f}, // negative: skipped
      {0.0f, true, -1.0f, 1.0f},  // a FIXFLU mass-inflow patch (p1_coef -1: FIXFLU)
  };
  const ScopedWord keep(FIXFLU);
  FIXFLU = 1.0e-20f;  // the special value apart from a plain zero coefficient
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.coef << " " << c.p1_solved << " " << c.p1_coef);
    NUMPAT = 0;
    run(false, c.p1_solved, [&] {
      const int32_t p = patch("IN", TYPE_EAST + 1, {1, 1, 1, 2, 1, 1});
      set_covals({{p, kC, c.coef, 0.0f}, {p, kR, c.p1_coef < 0.0f ? FIXFLU : c.p1_coef, 0.0f}});
    });
    gbfs_scheme[kC] = 2;
    field(kC, [](float x, float) { return 2 * x; }, 1.0f);
    BFSRCR(kC);
    EXPECT_FLOAT_EQ(F[gbst.DFI1 + 1]  /* row 1 of the west plane */, c.dfi1);
    // The first east face: SOUP c = w * rU = 0.5 * DFI1 / 0.5 (the north face has no upstream
    // difference either: c = 0).
    EXPECT_FLOAT_EQ(su(1, 1), -c.dfi1);
  }
}

// An x-cyclic slab: the last column's east face is corrected with column 1 downstream.
TEST_F(GbfsConvectionCorrection, XCyclicEastFace) {
  XCYCLE = true;
  run(false);
  KZXCY = kSlabs;
  F[KZXCY + 1] = 1.0f;
  ASSERT_GT(item_at(DXGPE, 5, 1, 1), 0.0f);
  field(kC, [](float x, float) { return 2 * x; }, 1.0f);
  BFSRCR(kC);
  // Faces 1-2 .. 4-5 corr 1; face 5-1: c = 0.5 * (phi1 - phi5) = -4; the north faces of row 1
  // take 0 (phi does not change along y).
  EXPECT_FLOAT_EQ(su(5, 1), 1.0f + 4.0f);
  EXPECT_FLOAT_EQ(su(1, 1), -1.0f - 4.0f);
  EXPECT_FLOAT_EQ(su(3, 1), 0.0f);
  KZXCY = 0;
}

}  // namespace
}  // namespace braxo
