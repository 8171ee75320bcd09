// Gradient and derivative functions: exact on linear fields of uniform and stretched grids, with
// the staggered positions of the velocities; the polar term, the call-point check, the face
// average and the squared velocity.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "assembly/assembly_words.hpp"
#include "util/messages/stop.hpp"
#include "rundata/run_state.hpp"
#include "support/slab_run.hpp"
#include "assembly/slab_gradients.hpp"

namespace braxo {
namespace {

using testing_support::has_line;

// A linear field and its derivatives.
constexpr float kA = 2.0f, kB = -3.0f, kC = 0.5f, kD = 1.0f;
float linear(float x, float y, float z) { return kA * x + kB * y + kC * z + kD; }

struct Grid {
  float x_faces[5];  // west face of column 1, then the east faces of columns 1..4
  float y_faces[4];
  float z_faces[4];
  float xc(int ix) const { return 0.5f * (x_faces[ix - 1] + x_faces[ix]); }
  float yc(int iy) const { return 0.5f * (y_faces[iy - 1] + y_faces[iy]); }
  float zc(int iz) const { return 0.5f * (z_faces[iz - 1] + z_faces[iz]); }
};
const Grid kUniform = {{0, 1, 2, 3, 4}, {0, 1, 2, 3}, {0, 1, 2, 3}};
const Grid kStretched = {{0, 1.0f, 2.5f, 4.5f, 7.0f}, {0, 0.5f, 1.5f, 3.0f}, {0, 1.0f, 3.0f, 6.0f}};

class Gradients : public testing_support::SlabRun {
 protected:
  // Whole-field stores of the staggered velocities U, V, W and of a cell-centred scalar S.
  const int32_t U = store(10), V = store(11), W = store(12), S = store(13);
  const int32_t Y = store(1);  // the result, named by its negated location

  void SetUp() override {
    SlabRun::SetUp();
    KXYDX = store(30);
    KXYDY = store(31);
    KXYDXG = store(32);
    KXYDYG = store(33);
    KZDZG = store(34);
    KXYR = store(35);
    KD1 = store(40);
    KD5 = store(41);
    KD6 = store(42);
    KD7 = store(43);
    KD8 = store(44);
    KDSTAG = store(45);
  }

  // Sets the geometry stores and the four fields for grid g; slab iz is the current one.
  void lay_out_grid(const Grid& g, int iz) {
    IZ = IZSTEP = iz;
    lay_out({{3, "U1", U, true}, {5, "V1", V, true}, {7, "W1", W, true}, {14, "H1", S, true}});
    for (int ix = 1; ix <= kNx; ++ix) {
      for (int iy = 1; iy <= kNy; ++iy) {
        const int i = iy + (ix - 1) * kNy;
        F[KXYDX + i] = g.x_faces[ix] - g.x_faces[ix - 1];
        F[KXYDY + i] = g.y_faces[iy] - g.y_faces[iy - 1];
        F[KXYDXG + i] = ix < kNx ? g.xc(ix + 1) - g.xc(ix) : 1.0f;
        F[KXYDYG + i] = iy < kNy ? g.yc(iy + 1) - g.yc(iy) : 1.0f;
        for (int k = 1; k <= kNz; ++k) {
          const int at = (k - 1) * kNfm + i;
          F[U + at] = linear(g.x_faces[ix], g.yc(iy), g.zc(k));
          F[V + at] = linear(g.xc(ix), g.y_faces[iy], g.zc(k));
          F[W + at] = linear(g.xc(ix), g.yc(iy), g.z_faces[k]);
          F[S + at] = linear(g.xc(ix), g.yc(iy), g.zc(k));
        }
      }
    }
    for (int k = 1; k < kNz; ++k) F[KZDZG + k] = g.zc(k + 1) - g.zc(k);
    DZ = g.z_faces[iz] - g.z_faces[iz - 1];
  }

  void expect_everywhere(float expected) const {
    for (int i = 1; i <= kNxny; ++i)
      EXPECT_NEAR(F[Y + i], expected, 1.0E-5f * (1.0f + std::fabs(expected))) << "cell " << i;
  }
};

struct GradientCase {
  const char* name;
  std::function<void(int32_t y)> run;
  float expected;
  bool needs_group_19_4 = false;
};

TEST_F(Gradients, ExactOnLinearFieldsOfUniformAndStretchedGridsOnEverySlab) {
  const GradientCase cases[] = {
      {"FNDUDX", [](int32_t y) { FNDUDX(y, 3); }, kA},
      {"FNDUDY", [](int32_t y) { FNDUDY(y, 3); }, kB},
      {"FNDUDZ", [](int32_t y) { FNDUDZ(y, 3); }, kC},
      {"FNDVDX", [](int32_t y) { FNDVDX(y, 5); }, kA},
      {"FNDVDY", [](int32_t y) { FNDVDY(y, 5); }, kB},
      {"FNDVDZ", [](int32_t y) { FNDVDZ(y, 5); }, kC},
      {"FNDWDX", [](int32_t y) { FNDWDX(y, 7); }, kA},
      {"FNDWDY", [](int32_t y) { FNDWDY(y, 7); }, kB},
      {"FNDSDX", [](int32_t y) { FNDSDX(y, 14); }, kA},
      {"FNDSDY", [](int32_t y) { FNDSDY(y, 14); }, kB},
      {"FNDSDZ", [](int32_t y) { FNDSDZ(y, 14); }, kC, true},
  };
  for (const Grid* g : {&kUniform, &kStretched}) {
    for (int iz = 1; iz <= kNz; ++iz) {
      for (const GradientCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (g == &kUniform ? " uniform" : " stretched") +
                     " slab " + std::to_string(iz));
        lay_out_grid(*g, iz);
        IGR = c.needs_group_19_4 ? 19 : 0;
        ISC = c.needs_group_19_4 ? 4 : 0;
        fill(Y, [](int) { return -99.0f; });
        c.run(-Y);
        expect_everywhere(c.expected);
        EXPECT_TRUE(sentinels_intact(Y));
        EXPECT_EQ(NAMFUN, c.name);
      }
    }
  }
}

TEST_F(Gradients, WDerivativeInZOnlyOnInnerSlabs) {
  for (const Grid* g : {&kUniform, &kStretched}) {
    lay_out_grid(*g, 2);
    fill(Y, [](int) { return -99.0f; });
    FNDWDZ(-Y, 7);
    expect_everywhere(kC);
    lay_out_grid(*g, 1);
    fill(Y, [](int) { return -99.0f; });
    FNDWDZ(-Y, 7);
    expect_everywhere(-99.0f);  // the first slab leaves Y as it was
  }
}

TEST_F(Gradients, ZDerivativesUseTheHighDifferenceOnTheFirstSlabAndTheLowOnTheLast) {
  lay_out_grid(kUniform, 1);
  // Change the field only below the current slab's neighbours: slab 3 doubles its slope.
  for (int i = 1; i <= kNxny; ++i) F[S + 2 * kNfm + i] += 1.0f;
  IGR = 19;
  ISC = 4;
  FNDSDZ(-Y, 14);
  expect_everywhere(kC);  // slabs 1 and 2 only
  lay_out_grid(kUniform, 3);
  for (int i = 1; i <= kNxny; ++i) F[S + 2 * kNfm + i] += 1.0f;
  FNDSDZ(-Y, 14);
  expect_everywhere(kC + 1.0f);  // slabs 2 and 3 only
  lay_out_grid(kUniform, 2);
  for (int i = 1; i <= kNxny; ++i) F[S + 2 * kNfm + i] += 1.0f;
  FNDSDZ(-Y, 14);
  expect_everywhere(kC + 0.5f);  // the mean of both
}

TEST_F(Gradients, DuDxWithTooFewColumnsIsZeroAndCyclicWithXCycle) {
  lay_out_grid(kUniform, 2);
  NX = 2;
  FNDUDX(-Y, 3);
  for (int i = 1; i <= 2 * kNy; ++i) EXPECT_EQ(F[Y + i], 0.0f);

  NX = kNx;
  XCYCLE = true;
  const float u[] = {1.0f, 2.0f, 4.0f, 7.0f};
  for (int ix = 1; ix <= kNx; ++ix)
    for (int iy = 1; iy <= kNy; ++iy) F[M0F[3] + iy + (ix - 1) * kNy] = u[ix - 1];
  FNDUDX(-Y, 3);
  const float expected[] = {1.0f - 7.0f, 1.0f, 2.0f, 3.0f};
  for (int ix = 1; ix <= kNx; ++ix)
    for (int iy = 1; iy <= kNy; ++iy) EXPECT_EQ(F[Y + iy + (ix - 1) * kNy], expected[ix - 1]);
}

TEST_F(Gradients, PolarGridsAddTheRadialVelocityOverTheRadius) {
  lay_out_grid(kUniform, 2);
  CARTES = false;
  for (int i = 1; i <= 3 * kNfm; ++i) {
    F[U + i] = 5.0f;  // no x-gradient
    F[V + i] = 3.0f;
  }
  for (int i = 1; i <= kNxny; ++i) F[KXYR + i] = 1.5f + i;
  FNDUDX(-Y, 3);
  for (int i = 1; i <= kNxny; ++i) EXPECT_FLOAT_EQ(F[Y + i], 3.0f / (1.5f + i));

  // dU/dy subtracts U/r.
  FNDUDY(-Y, 3);
  for (int i = 1; i <= kNxny; ++i) EXPECT_FLOAT_EQ(F[Y + i], -5.0f / (1.5f + i));

  // Without a stored V nothing is added.
  lay_out({{3, "U1", U, true}});
  FNDUDX(-Y, 3);
  for (int i = 1; i <= kNxny; ++i) EXPECT_EQ(F[Y + i], 0.0f);
}

TEST_F(Gradients, ScalarZDerivativeOutsideGroup19Section4StopsTheRun) {
  runs_left();
  lay_out_grid(kUniform, 2);
  IGR = 19;
  ISC = 6;
  EXPECT_THROW(FNDSDZ(-Y, 14), RunStop);
  const auto lines = printed();
  EXPECT_TRUE(has_line(lines, " FUNCTION FNDSDZ. IF CALLED FROM TALPEX GROUP=19SECTION= 6"));
  EXPECT_TRUE(has_line(lines, " THIS FUNCTION SHOULD BE CALLED ONLY FROM"));
  EXPECT_TRUE(has_line(lines, " GROUP=19, SECTION=4"));
}

TEST_F(Gradients, FaceAverageByDirectionLetter) {
  runs_left();
  lay_out_grid(kUniform, 2);
  FNAV(-Y, 14, "h");
  for (int i = 1; i <= kNxny; ++i)
    EXPECT_EQ(F[Y + i], (F[M0F[14] + kNfm + i] + F[M0F[14] + i]) * 0.5f);
  FNAV(-Y, 14, "North");
  EXPECT_EQ(F[Y + 1], (F[M0F[14] + 2] + F[M0F[14] + 1]) * 0.5f);
  EXPECT_THROW(FNAV(-Y, 14, "X"), RunStop);
  EXPECT_TRUE(has_line(printed(), "ILLEGAL 3RD ARGUMENT IN FNAV."));
}

TEST_F(Gradients, SquaredVelocityTakesUpwindFacesAndBoundsTheVelocities) {
  lay_out_grid(kUniform, 2);
  // A uniform flow: u = 1, v = 2, w = 3 everywhere, with values beyond the limits in one cell.
  for (int i = 1; i <= 3 * kNfm; ++i) {
    F[U + i] = 1.0f;
    F[V + i] = 2.0f;
    F[W + i] = 3.0f;
  }
  F[M0F[3] + 5] = 40.0f;  // cell 5's east face: bounded to 1.0 before use
  for (int n : {3, 5, 7}) {
    VARMIN[n] = -1.0E10f;
    VARMAX[n] = 1.0E10f;
  }
  VARMAX[3] = 1.0f;
  FNVLSQ(-Y, 1);
  for (int i = 1; i <= kNxny; ++i) EXPECT_EQ(F[Y + i], 1.0f + 4.0f + 9.0f) << i;
  EXPECT_EQ(F[M0F[3] + 5], 1.0f);  // the slab was bounded in place

  // Negative x-velocity: the cell's own (east) face; otherwise the west face.
  F[M0F[3] + 8] = -0.5f;  // column 3, row 2
  FNVLSQ(-Y, 1);
  EXPECT_EQ(F[Y + 8], 0.25f + 4.0f + 9.0f);
  EXPECT_EQ(F[Y + 11], 0.25f + 4.0f + 9.0f);  // column 4 looks west at column 3
}

}  // namespace
}  // namespace braxo
