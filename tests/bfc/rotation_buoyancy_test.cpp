// Rotation and gravity sources along the grid directions, against the forces formed in double
// from the cell centres, the unit vectors and the Cartesian velocities of a tilted box.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "assembly/assembly_words.hpp"
#include "bfc/flow_terms_fixture.hpp"
#include "bfc/rotation_buoyancy.hpp"
#include "util/messages/stop.hpp"

namespace braxo {
namespace {

using testing_support::FlowTerms;
using testing_support::turn;
using V3 = std::array<double, 3>;

V3 cross(const V3& a, const V3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

class Sources : public FlowTerms {
 protected:
  void SetUp() override {
    FlowTerms::SetUp();
    turned_box(4, 3, 3, turn(1, 1, 1, 40));
    // Cartesian velocities that differ from cell to cell, so that the face means show.
    for (int32_t iz = 1; iz <= NZ; ++iz)
      for (int32_t ix = 1; ix <= NX; ++ix)
        for (int32_t iy = 1; iy <= NY; ++iy) {
          cell(kUcrt, iz, ix, iy) = 0.3f + 0.1f * ix - 0.05f * iy + 0.02f * iz;
          cell(kVcrt, iz, ix, iy) = -0.2f + 0.07f * iy + 0.03f * ix;
          cell(kWcrt, iz, ix, iy) = 0.1f - 0.04f * iz + 0.01f * ix * iy;
        }
    to_slab(2);
    UVLCTY = VVLCTY = WVLCTY = false;
  }
  static V3 cartesian(int32_t iz, int32_t ix, int32_t iy) {
    return {cell(kUcrt, iz, ix, iy), cell(kVcrt, iz, ix, iy), cell(kWcrt, iz, ix, iy)};
  }
  static V3 centre(int32_t iz, int32_t ix, int32_t iy) {
    return {at(XP, iz, ix, iy), at(YP, iz, ix, iy), at(ZP, iz, ix, iy)};
  }
  // The force per unit mass at the U face of cell (ix, iy) (ix < NX) of slab IZSTEP along the
  // U grid direction, for rotation -omega about the axis a -> b: the velocity and the distance
  // from the axis are the means of the face's two cells.
  static double u_force(const V3& a, const V3& b, double omega, bool centrifugal, int32_t ix,
                        int32_t iy, int32_t east = 0) {
    if (east == 0) east = ix + 1;
    const int32_t iz = IZSTEP;
    V3 n{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double len = std::sqrt(dot(n, n));
    for (double& c : n) c /= len;
    const V3 w{-omega * n[0], -omega * n[1], -omega * n[2]};
    const V3 p = cartesian(iz, ix, iy), q = cartesian(iz, east, iy);
    const V3 v{0.5 * (p[0] + q[0]), 0.5 * (p[1] + q[1]), 0.5 * (p[2] + q[2])};
    const V3 two_w{2 * w[0], 2 * w[1], 2 * w[2]};
    V3 f = cross(v, two_w);
    if (centrifugal) {
      auto perp = [&](const V3& x) {
        const V3 d{x[0] - a[0], x[1] - a[1], x[2] - a[2]};
        const double along = dot(d, n);
        return V3{d[0] - along * n[0], d[1] - along * n[1], d[2] - along * n[2]};
      };
      const V3 r1 = perp(centre(iz, ix, iy)), r2 = perp(centre(iz, east, iy));
      const V3 r{0.5 * (r1[0] + r2[0]), 0.5 * (r1[1] + r2[1]), 0.5 * (r1[2] + r2[2])};
      const V3 cen = cross(w, cross(w, r));
      for (int c = 0; c < 3; ++c) f[c] -= cen[c];
    }
    const V3 e{at(UNIVEE, iz, ix, iy), at(UNIVEN, iz, ix, iy), at(UNIVEH, iz, ix, iy)};
    return dot(f, e);
  }
};

TEST_F(Sources, RotationOfTheUResoluteAboutTiltedAndZAxes) {
  UVLCTY = true;
  INDVAR = stdvar::U1;
  struct Case {
    float a[3], b[3];
    int32_t irotaa;
  };
  for (const Case& c : {Case{{0.1f, -0.2f, 0.3f}, {0.6f, 0.5f, 1.3f}, 0},
                        Case{{0.1f, -0.2f, 0.3f}, {0.6f, 0.5f, 1.3f}, 1},
                        Case{{0.2f, 0.1f, 0.0f}, {0.2f, 0.1f, 2.0f}, 0}}) {
    BFCROT(-KD9, c.a, c.b, 1.7f, c.irotaa);
    const V3 a{c.a[0], c.a[1], c.a[2]}, b{c.b[0], c.b[1], c.b[2]};
    for (int32_t ix = 1; ix < NX; ++ix)
      for (int32_t iy = 1; iy <= NY; ++iy)
        EXPECT_NEAR(slab_at(KD9, ix, iy), u_force(a, b, 1.7, c.irotaa != 1, ix, iy), 2e-5)
            << "cell " << ix << "," << iy << " irotaa " << c.irotaa << " axis z " << (a[0] == b[0]);
  }
}

// The W resolute takes the velocity and the distance from the axis at its high face, the means
// of the slab's cell and the one above.
TEST_F(Sources, RotationOfTheWResoluteAtItsHighFace) {
  WVLCTY = true;
  INDVAR = stdvar::W1;
  const float a[3] = {0.1f, -0.2f, 0.3f}, b[3] = {0.6f, 0.5f, 1.3f};
  BFCROT(-KD9, a, b, 1.7f, 0);
  V3 n{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  const double len = std::sqrt(dot(n, n));
  for (double& c : n) c /= len;
  const V3 w{-1.7 * n[0], -1.7 * n[1], -1.7 * n[2]};
  auto perp = [&](const V3& x) {
    const V3 d{x[0] - a[0], x[1] - a[1], x[2] - a[2]};
    const double along = dot(d, n);
    return V3{d[0] - along * n[0], d[1] - along * n[1], d[2] - along * n[2]};
  };
  const int32_t iz = IZSTEP;
  for (int32_t ix = 1; ix <= NX; ++ix)
    for (int32_t iy = 1; iy <= NY; ++iy) {
      const V3 p = cartesian(iz, ix, iy), q = cartesian(iz + 1, ix, iy);
      const V3 v{0.5 * (p[0] + q[0]), 0.5 * (p[1] + q[1]), 0.5 * (p[2] + q[2])};
      V3 f = cross(v, V3{2 * w[0], 2 * w[1], 2 * w[2]});
      const V3 r1 = perp(centre(iz, ix, iy)), r2 = perp(centre(iz + 1, ix, iy));
      const V3 cen = cross(w, cross(w, V3{0.5 * (r1[0] + r2[0]), 0.5 * (r1[1] + r2[1]),
                                          0.5 * (r1[2] + r2[2])}));
      for (int c = 0; c < 3; ++c) f[c] -= cen[c];
      const V3 e{at(UNIVHE, iz, ix, iy), at(UNIVHN, iz, ix, iy), at(UNIVHH, iz, ix, iy)};
      EXPECT_NEAR(slab_at(KD9, ix, iy), dot(f, e), 2e-5) << ix << "," << iy;
    }
}

// On an x-cyclic slab the last column's U face lies across the seam: its far cell is the first
// column's, for the velocity and for the distance from the axis alike.
TEST_F(Sources, TheLastColumnOfAnXCyclicSlabMeetsTheFirst) {
  UVLCTY = true;
  INDVAR = stdvar::U1;
  XCYCLE = true;
  const float a[3] = {0.1f, -0.2f, 0.3f}, b[3] = {0.6f, 0.5f, 1.3f};
  BFCROT(-KD9, a, b, 1.7f, 0);
  XCYCLE = false;
  const V3 va{a[0], a[1], a[2]}, vb{b[0], b[1], b[2]};
  for (int32_t iy = 1; iy <= NY; ++iy) {
    EXPECT_NEAR(slab_at(KD9, NX, iy), u_force(va, vb, 1.7, true, NX, iy, 1), 2e-5) << iy;
    EXPECT_NEAR(slab_at(KD9, 1, iy), u_force(va, vb, 1.7, true, 1, iy), 2e-5) << iy;
  }
}

TEST_F(Sources, NoRotationNoSourceAndTheLastSlabOfW) {
  UVLCTY = true;
  const float a[3] = {0, 0, 0}, b[3] = {0, 0, 1};
  F[KD9 + 1] = 7.0f;
  BFCROT(-KD9, a, b, 0.0f, 0);
  for (int32_t i = 1; i <= NXNYST; ++i) EXPECT_EQ(F[KD9 + i], 0.0f);
  // W is not solved on the last slab: it has no slab above to read.
  UVLCTY = false;
  WVLCTY = true;
  INDVAR = stdvar::W1;
  to_slab(NZ);
  F[KD9 + 2] = 7.0f;
  BFCROT(-KD9, a, b, 1.0f, 0);
  for (int32_t i = 1; i <= NXNYST; ++i) EXPECT_EQ(F[KD9 + i], 0.0f);
}

TEST_F(Sources, CoincidentAxisPointsStopTheRun) {
  UVLCTY = true;
  const float a[3] = {1, 2, 3};
  F[KD9 + 1] = 5.0f;
  EXPECT_THROW(BFCROT(-KD9, a, a, 1.0f, 0), ProgramStop);
  EXPECT_EQ(F[KD9 + 1], 5.0f);
  EXPECT_NO_THROW(BFCROT(-KD9, a, a, 0.0f, 0));  // no rotation needs no axis
}

TEST_F(Sources, GravityAlongEachGridDirection) {
  BUOYA = 0.5f, BUOYB = -9.81f, BUOYC = 1.25f;
  VAL = -KD9;
  IXF = 1, IXL = NX, IYF = 1, IYL = NY;
  struct Case {
    int32_t var, triple;
  };
  for (const Case& c : {Case{stdvar::U1, UNIVEE}, {stdvar::V1, UNIVNE}, {stdvar::W1, UNIVHE}}) {
    INDVAR = c.var;
    BFBUOH();
    for (int32_t ix = 1; ix <= NX; ++ix)
      for (int32_t iy = 1; iy <= NY; ++iy) {
        const double want = 0.5 * at(c.triple, 2, ix, iy) - 9.81 * at(c.triple + 1, 2, ix, iy) +
                            1.25 * at(c.triple + 2, 2, ix, iy);
        EXPECT_NEAR(slab_at(KD9, ix, iy), want, 1e-5) << "variable " << c.var;
      }
  }
  BUOYA = BUOYB = BUOYC = 0.0f;
  BFBUOH();
  EXPECT_EQ(slab_at(KD9, 2, 2), 0.0f);
}

}  // namespace
}  // namespace braxo
