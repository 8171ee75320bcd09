// Cell-centre velocity and gradient functions: exact for uniform flows in every cell (closed
// boundary faces included) and for linear flows on a stretched grid; the x-cyclic closure, the
// upstream and last-slab rules, the slip magnitude, the polar term and the stops.
#include <gtest/gtest.h>

#include <cmath>

#include "assembly/assembly_words.hpp"
#include "assembly/grid_directions.hpp"
#include "util/messages/stop.hpp"
#include "props/velocity_stores.hpp"
#include "rundata/run_state.hpp"
#include "support/slab_run.hpp"
#include "props/cell_centre_velocities.hpp"

namespace braxo {
namespace {

using testing_support::has_line;

// A stretched grid: faces of the columns, rows and slabs.
constexpr float kXf[5] = {0.0f, 1.0f, 2.5f, 4.5f, 7.0f};
constexpr float kYf[4] = {0.0f, 0.5f, 1.5f, 3.0f};
constexpr float kZf[4] = {0.0f, 1.0f, 3.0f, 6.0f};
float xc(int ix) { return 0.5f * (kXf[ix - 1] + kXf[ix]); }
float yc(int iy) { return 0.5f * (kYf[iy - 1] + kYf[iy]); }
float zc(int iz) { return 0.5f * (kZf[iz - 1] + kZf[iz]); }

// Linear velocity components and a linear cell-centred field.
float u_at(float x, float y, float z) { return 2.0f * x - 3.0f * y + 0.5f * z + 1.0f; }
float v_at(float x, float y, float z) { return -1.0f * x + 0.5f * y + 2.0f * z - 2.0f; }
float w_at(float x, float y, float z) { return 0.25f * x + 1.0f * y - 1.5f * z + 3.0f; }

class CellCentreVelocities : public testing_support::SlabRun {
 protected:
  // Whole-field stores of both phases' components (three slabs, NFM apart) and of a scalar.
  const int32_t U1 = store(10), V1 = store(11), W1 = store(12);
  const int32_t U2 = store(13), V2 = store(14), W2 = store(15), S = store(16);

  void SetUp() override {
    SlabRun::SetUp();
    lay_out({{3, "U1", U1, true}, {4, "U2", U2, true}, {5, "V1", V1, true},
             {6, "V2", V2, true}, {7, "W1", W1, true}, {8, "W2", W2, true}});
    LVEL1[1] = M0F[5];
    LVEL1[3] = M0F[3];
    LVEL1[5] = M0F[7];
    LVEL2[1] = M0F[6];
    LVEL2[3] = M0F[4];
    LVEL2[5] = M0F[8];
    const int32_t offsets[7] = {0, 1, -1, kNy, -kNy, kNfm, -kNfm};
    std::copy(std::begin(offsets), std::end(offsets), IOFFNB);
    XEXIST = YEXIST = ZEXIST = true;
    use_flag_words();
    KXYDX = store(30);
    KXYDXG = store(31);
    KXYR = store(32);
    for (int ix = 1; ix <= kNx; ++ix) {
      for (int iy = 1; iy <= kNy; ++iy) {
        const int i = cell(ix, iy);
        F[KXYDX + i] = kXf[ix] - kXf[ix - 1];
        F[KXYDXG + i] = ix < kNx ? xc(ix + 1) - xc(ix) : 1.0f;
        F[KXYR + i] = 10.0f + yc(iy);
      }
    }
  }

  static int cell(int ix, int iy) { return iy + (ix - 1) * kNy; }
  static int64_t at_slab(int k, int i) { return int64_t{k - 1} * kNfm + i; }

  // Sets every slab of both phases: phase 2 is phase 1 minus (du, dv, dw).
  template <class U, class V, class W>
  void set_flow(U u, V v, W w, float du = 0.0f, float dv = 0.0f, float dw = 0.0f) {
    for (int k = 1; k <= kNz; ++k) {
      for (int ix = 1; ix <= kNx; ++ix) {
        for (int iy = 1; iy <= kNy; ++iy) {
          const int64_t j = at_slab(k, cell(ix, iy));
          F[U1 + j] = u(kXf[ix], yc(iy), zc(k));
          F[V1 + j] = v(xc(ix), kYf[iy], zc(k));
          F[W1 + j] = w(xc(ix), yc(iy), kZf[k]);
          F[U2 + j] = F[U1 + j] - du;
          F[V2 + j] = F[V1 + j] - dv;
          F[W2 + j] = F[W1 + j] - dw;
          F[S + j] = u(xc(ix), yc(iy), zc(k));
        }
      }
    }
  }

  // Closes the faces of the current slab that lie on the domain's boundary in x and y.
  void close_boundary_faces() {
    for (int ix = 1; ix <= kNx; ++ix) {
      for (int iy = 1; iy <= kNy; ++iy) {
        const int i = cell(ix, iy);
        if (iy == kNy) set_flag(IZ, i, 1);
        if (iy == 1) set_flag(IZ, i, 2);
        if (ix == kNx) set_flag(IZ, i, 3);
        if (ix == 1) set_flag(IZ, i, 4);
      }
    }
  }
};

TEST_F(CellCentreVelocities, ExactForAUniformFlowInEveryCell) {
  set_flow([](float, float, float) { return 1.0f; }, [](float, float, float) { return 2.0f; },
           [](float, float, float) { return -3.0f; }, 0.5f, -1.0f, 4.0f);
  close_boundary_faces();
  for (int i = 1; i <= kNxny; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(VSQCEL(i, false, 0), 14.0f);
    EXPECT_FLOAT_EQ(VSQCE2(i, false, 0), 14.0f);
    EXPECT_FLOAT_EQ(SLPMAG(i, false, false), std::sqrt(0.25f + 1.0f + 16.0f));
    EXPECT_FLOAT_EQ(DUCEN1(i, false), 0.0f);
    EXPECT_FLOAT_EQ(DUCEN2(S + (IZ - 1) * kNfm, i, false), 0.0f);
  }
}

TEST_F(CellCentreVelocities, ExactForALinearFlowOnAStretchedGrid) {
  set_flow(u_at, v_at, w_at);
  close_boundary_faces();
  for (int ix = 1; ix <= kNx; ++ix) {
    for (int iy = 1; iy <= kNy; ++iy) {
      SCOPED_TRACE(::testing::Message() << "IX " << ix << " IY " << iy);
      const int i = cell(ix, iy);
      // The x-derivatives, also next to a closed face (one-sided across the neighbour).
      EXPECT_NEAR(DUCEN1(i, false), 2.0f, 2.0e-5f);
      EXPECT_NEAR(DUCEN2(S + (IZ - 1) * kNfm, i, false), 2.0f, 2.0e-5f);
      if (ix == 1 || ix == kNx || iy == 1 || iy == kNy) continue;
      // Cells with all faces open: the face average is the centre value.
      const float u = u_at(xc(ix), yc(iy), zc(IZ));
      const float v = v_at(xc(ix), yc(iy), zc(IZ));
      const float w = w_at(xc(ix), yc(iy), zc(IZ));
      const float want = u * u + v * v + w * w;
      EXPECT_NEAR(VSQCEL(i, false, 0), want, 2.0e-6f * want);
    }
  }
}

TEST_F(CellCentreVelocities, XCyclicClosureJoinsTheFirstAndLastColumns) {
  set_flow(u_at, v_at, w_at);
  NXM1NY = (kNx - 1) * kNy;
  const int first = cell(1, 2), last = cell(kNx, 2);
  // West of the first column: the east face of the last column.
  const float a = F[LVEL1[3] + first], b = F[LVEL1[3] + last];
  const float v = 0.5f * (F[LVEL1[1] + first] + F[LVEL1[1] + first - 1]);
  const float w = 0.5f * (F[LVEL1[5] + first] + F[LVEL1[5] + first - kNfm]);
  EXPECT_NEAR(VSQCEL(first, true, 0), 0.25f * (a + b) * (a + b) + v * v + w * w, 1.0e-4f);
  // East of the last column: the first column.
  const float dg = F[KXYDXG + last], dgw = F[KXYDXG + last - kNy];
  const float want = 0.5f * ((F[S + at_slab(IZ, last)] - F[S + at_slab(IZ, last - kNy)]) / dgw +
                             (F[S + at_slab(IZ, first)] - F[S + at_slab(IZ, last)]) / dg);
  EXPECT_NEAR(DUCEN2(S + (IZ - 1) * kNfm, last, true), want, 1.0e-5f);
  EXPECT_EQ(IOFFNB[3], kNy);
  EXPECT_EQ(IOFFNB[4], -kNy);
}

TEST_F(CellCentreVelocities, UpstreamFaceAndLastSlabRule) {
  const int i = cell(2, 2);
  LVEL1[1] = LVEL1[5] = 0;  // only U solved
  F[LVEL1[3] + i] = -2.0f;  // east face
  F[LVEL1[3] + i - kNy] = 5.0f;
  EXPECT_FLOAT_EQ(VSQCE2(i, false, 0), 4.0f);
  F[LVEL1[3] + i] = 2.0f;
  EXPECT_FLOAT_EQ(VSQCE2(i, false, 0), 25.0f);
  EXPECT_FLOAT_EQ(VSQCEL(i, false, 0), 12.25f);
  // A direction absent from the grid takes the face value without a face test.
  set_flag(IZ, i, 3);
  XEXIST = false;
  EXPECT_FLOAT_EQ(VSQCEL(i, false, 0), 4.0f);

  // On the last slab the high face counts as closed: the low face's value.
  LVEL1[3] = 0;
  LVEL1[5] = M0F[7];
  F[LVEL1[5] + i] = 7.0f;
  F[LVEL1[5] + i - kNfm] = -3.0f;
  LZLAST = true;
  EXPECT_FLOAT_EQ(VSQCE2(i, false, 0), 9.0f);
  set_flag(IZ, i, 6);  // low face closed too
  EXPECT_FLOAT_EQ(VSQCE2(i, false, 0), 0.0f);
  EXPECT_FLOAT_EQ(VSQCEL(i, false, 0), 49.0f);
}

// The strain-rate magnitude of a linear flow: ux 2, vy 0.5, wz -1.5 and the slab's shear
// uy + vx = -4, sqrt(2 (4 + 0.25 + 2.25) + 16), in cells whose faces are open; the shears out of
// the slab's plane are not taken.
TEST_F(CellCentreVelocities, StrainRateOfALinearFlow) {
  set_flow(u_at, v_at, w_at);
  IVOL = store(33);
  IAEX = store(34);
  IANY = store(35);
  IAHZ = store(36);
  const float dz = kZf[IZ] - kZf[IZ - 1];
  for (int ix = 1; ix <= kNx; ++ix)
    for (int iy = 1; iy <= kNy; ++iy) {
      const int i = cell(ix, iy);
      const float dx = kXf[ix] - kXf[ix - 1], dy = kYf[iy] - kYf[iy - 1];
      F[IVOL + i] = dx * dy * dz;
      F[IAEX + i] = dy * dz;
      F[IANY + i] = dx * dz;
      F[IAHZ + i] = dx * dy;
    }
  const int i = cell(2, 2);
  EXPECT_NEAR(STRMAG(i), std::sqrt(29.0f), 1.0e-4f);
  // Uniform flow: no strain; a closed boundary face holds the wall's zero.
  set_flow([](float, float, float) { return 1.0f; }, [](float, float, float) { return 0.0f; },
           [](float, float, float) { return 0.0f; });
  EXPECT_FLOAT_EQ(STRMAG(i), 0.0f);
  const int edge = cell(kNx, 2);
  set_flag(IZ, edge, 3);  // east face closed: U goes from 1 to 0 across the cell
  EXPECT_NEAR(STRMAG(edge), std::sqrt(2.0f) / (kXf[kNx] - kXf[kNx - 1]), 1.0e-5f);
}

TEST_F(CellCentreVelocities, SlipMagnitude) {
  set_flow(u_at, v_at, w_at);
  const int i = cell(2, 2);
  EXPECT_EQ(SLPMAG(i, false, false), 0.0f);
  set_flow(u_at, v_at, w_at, 0.0f, 0.0f, 0.0f);
  F[LVEL2[3] + i] -= 2.0f;  // east face only
  EXPECT_FLOAT_EQ(SLPMAG(i, false, false), std::sqrt(0.5f * 4.0f));
  EXPECT_FLOAT_EQ(SLPMAG(i, false, true), 2.0f);  // the east face alone, doubled
}

TEST_F(CellCentreVelocities, PolarGridAddsTheHoopTerm) {
  set_flow([](float, float, float) { return 1.0f; }, v_at, w_at);
  CARTES = false;
  const int i = cell(2, 2);
  const float r = F[KXYR + i];
  const float vn = F[LVEL1[1] + i], vs = F[LVEL1[1] + i - 1];
  EXPECT_NEAR(DUCEN1(i, false), 0.5f * (vn + vs) / r, 1.0e-6f);
  set_flag(IZ, i, 1);  // north face closed: the south face's value
  EXPECT_NEAR(DUCEN1(i, false), vs / r, 1.0e-6f);
  set_flag(IZ, i, 2);
  EXPECT_EQ(DUCEN1(i, false), 0.0f);
}

TEST_F(CellCentreVelocities, MissingStoresAndCellsOutsideTheSlabStopTheRun) {
  runs_left();
  IGR = 13;
  ISC = 12;
  LVEL2[5] = 0;
  EXPECT_THROW(SLPMAG(1, false, false), RunStop);
  LVEL1[3] = 0;
  EXPECT_THROW(DUCEN1(1, false), RunStop);
  EXPECT_THROW(VSQCEL(0, false, 0), RunStop);
  const auto lines = printed();
  EXPECT_TRUE(has_line(lines, "SLPMAG: a phase-2 velocity component is not solved"));
  EXPECT_TRUE(has_line(lines, "DUCEN1: the phase-1 x-velocity is not solved"));
  EXPECT_TRUE(has_line(lines, "VSQCEL: cell number outside the slab"));
  EXPECT_TRUE(has_line(lines, "called at group 13 section 12"));
}

}  // namespace
}  // namespace braxo
