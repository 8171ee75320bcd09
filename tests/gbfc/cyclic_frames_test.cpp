// Ghost cells beyond the x-cyclic planes and the carrying of vectors through face frames: a
// Cartesian row of unequal widths, a 30 degree sector, the frame reconstruction's scale, and two
// linked blocks whose second block is aligned with the first or turned 90 degrees about z.
#include <gtest/gtest.h>

#include <cmath>

#include "gbfc/cyclic_frames.hpp"
#include "gbfc/direction_services.hpp"
#include "gbfc/gbfs_fixture.hpp"
#include "util/scoped_word.hpp"
#include "gbfc/geometry_primitives.hpp"
#include "support/named_entries.hpp"

namespace braxo {
namespace {

using testing_support::add_named;
using testing_support::CornerFunction;
using testing_support::turn;

class GbfsCyclic : public testing_support::Gbfs {
 protected:
  static constexpr int32_t kCyclicSlabs = 90000;
  // Every slab x-cyclic.
  static void cyclic_slabs() {
    XCYCLE = true;
    KZXCY = kCyclicSlabs;
    for (int32_t iz = 1; iz <= NZ; ++iz) F[kCyclicSlabs + iz] = 1.0f;
  }
  void cyclic_run(int32_t nx, int32_t ny, int32_t nz, const CornerFunction& c) {
    grid_with(nx, ny, nz, c);
    cyclic_slabs();
    flow_variables(false);
    try {
      start_method();
    } catch (...) {
      ADD_FAILURE() << shown_lines();
      throw;
    }
  }
  static std::array<float, 3> ghost_corner(bool east, int32_t iy, int32_t iz) {
    const int64_t i = static_cast<int64_t>(iz - 1) * 2 * (NY + 1) + (east ? NY + 1 : 0) + iy;
    return {F[gbst.XCYC + i], F[gbst.YCYC + i], F[gbst.ZCYC + i]};
  }
  static std::array<float, 3> ghost_direction(int32_t d, bool east, int32_t iy, int32_t iz) {
    const int64_t i = (east ? NY * NZ : 0) + static_cast<int64_t>(iz - 1) * NY + iy;
    return {F[gbpt.cyc_x[d] + i], F[gbpt.cyc_y[d] + i], F[gbpt.cyc_z[d] + i]};
  }
};

void expect_near3(std::array<float, 3> a, std::array<float, 3> b, float tol, const char* what) {
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(a[c], b[c], tol) << what << " component " << c;
}

// Widths 1, 2, 4: the west ghost is cell 3 moved west by 4, the east ghost cell 1 moved east by 1.
TEST_F(GbfsCyclic, CartesianGhostsAreTheCopiedCellsShiftedByTheirWidth) {
  const float xs[4] = {0, 1, 3, 7};
  cyclic_run(3, 2, 2, [&](int32_t i, int32_t j, int32_t k, float* p) {
    p[0] = xs[i - 1];
    p[1] = 2.0f * (j - 1);
    p[2] = 3.0f * (k - 1);
  });
  for (int32_t iz = 1; iz <= 3; ++iz)
    for (int32_t iy = 1; iy <= 3; ++iy) {
      expect_near3(ghost_corner(false, iy, iz), {-4.0f, 2.0f * (iy - 1), 3.0f * (iz - 1)}, 1e-6f, "west");
      expect_near3(ghost_corner(true, iy, iz), {8.0f, 2.0f * (iy - 1), 3.0f * (iz - 1)}, 1e-6f, "east");
    }
  float x, y, z;
  BFCENT(0, 2, 1, 0, x, y, z);
  expect_near3({x, y, z}, {-2.0f, 3.0f, 1.5f}, 1e-6f, "west centre");
  BFCENT(4, 1, 2, 0, x, y, z);
  expect_near3({x, y, z}, {7.5f, 1.0f, 4.5f}, 1e-6f, "east centre");
  for (int32_t d : {FACE_N, FACE_E, FACE_H}) {
    expect_near3(ghost_direction(d, false, 2, 1), direction(d, 3, 2, 1), 1e-6f, "west ghost");
    expect_near3(ghost_direction(d, true, 1, 2), direction(d, 1, 1, 2), 1e-6f, "east ghost");
  }
  // The last cell's east neighbour is the ghost: its distance and its open faces.
  EXPECT_FLOAT_EQ(item_at(DXGPE, 3, 1, 1), 2.5f);
  EXPECT_FLOAT_EQ(direction(FACE_E, 3, 1, 1)[0], 2.75f);
  EXPECT_NEAR(item_at(APROJE, 3, 1, 1), 6.0f, 1e-6f);
}

// A sector of 30 degrees about z: the ghosts are the copied cells turned by the sector angle.
TEST_F(GbfsCyclic, SectorGhostsAreTurnedBySectorAngle) {
  cyclic_run(3, 2, 1, [](int32_t i, int32_t j, int32_t k, float* p) {
    const double a = (10.0 * (i - 1)) * 3.14159265358979 / 180.0;
    const double r = 2.0 - 0.5 * (j - 1);  // radius falls along J: a right-handed grid
    p[0] = static_cast<float>(r * std::cos(a));
    p[1] = static_cast<float>(r * std::sin(a));
    p[2] = static_cast<float>(k - 1);
  });
  for (int32_t iy = 1; iy <= 2; ++iy) {
    for (int32_t d : {FACE_N, FACE_E, FACE_H}) {
      SCOPED_TRACE(testing::Message() << "row " << iy << " direction " << d);
      expect_near3(ghost_direction(d, false, iy, 1), turn(direction(d, 3, iy, 1), -30.0f), 2e-6f, "west ghost");
      expect_near3(ghost_direction(d, true, iy, 1), turn(direction(d, 1, iy, 1), 30.0f), 2e-6f, "east ghost");
    }
    // The west ghost's outer corner lies at -10 degrees.
    const double a = -10.0 * 3.14159265358979 / 180.0, r = 2.0 - 0.5 * (iy - 1);
    expect_near3(ghost_corner(false, iy, 1),
                 {static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a)), 0.0f},
                 2e-6f, "west corner");
  }
}

// In a frame whose in-face directions meet at 60 degrees the rebuilt vector is sin^2 60 times
// the vector; an orthonormal frame gives it back.
TEST(GbfsFrames, ReconstructionScalesByTheSquaredSineOfTheFrameAngle) {
  const float s = std::sqrt(3.0f) / 2.0f;
  const float f1[3] = {1, 0, 0}, f2[3] = {0.5f, s, 0}, f3[3] = {0, 0, s};
  const float v[3] = {0.3f, -0.7f, 1.1f};
  float p1, p2, p3, w[3];
  FRMPRJ(f1, f2, f3, v[0], v[1], v[2], p1, p2, p3);
  FRMREC(f1, f2, f3, p1, p2, p3, w[0], w[1], w[2]);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(w[c], 0.75f * v[c], 1e-6f);
  const float e1[3] = {0, 1, 0}, e2[3] = {-1, 0, 0}, e3[3] = {0, 0, 1};
  FRMXFR(f1, e1, e3, e1, e2, e3, 1, 0, 0, w[0], w[1], w[2]);  // p = (1, 0, 0) in frame e
  EXPECT_NEAR(w[0], 0.0f, 1e-7f);
  EXPECT_NEAR(w[1], 1.0f, 1e-7f);
}

// Block 1 (IX 1..3) and block 2 (IX 4..6) linked across x, block 2's cells placed aligned with
// block 1 or turned 90 degrees about z. A velocity (1, 0, 0) and the direction vectors of the
// source cell arrive in the partner's halo turned with the partner.
class GbfsTurnedPartner : public testing_support::Gbfs, public testing::WithParamInterface<float> {};

TEST_P(GbfsTurnedPartner, VectorsCarriedIntoThePartnersHalo) {
  const float deg = GetParam();
  grid_with(6, 2, 2, [&](int32_t i, int32_t j, int32_t k, float* p) {
    // Block 2's plane 5 is the interface (block 1's plane 3); plane 4 only bounds the halos.
    const float x = i <= 4 ? static_cast<float>(i - 1) : static_cast<float>(i - 3);
    std::array<float, 3> q = {x, static_cast<float>(j - 1), static_cast<float>(k - 1)};
    if (i >= 5) {
      q = turn({q[0] - 2.0f, q[1], q[2]}, deg);
      q[0] += 10.0f;
    }
    p[0] = q[0];
    p[1] = q[1];
    p[2] = q[2];
  });
  flow_variables(true);
  patch("MBD1", 1, {1, 3, 1, 2, 1, 2});
  patch("MBD2", 1, {4, 6, 1, 2, 1, 2});
  patch("MBL1A", 2, {2, 2, 1, 2, 1, 2});
  patch("MBL2B", 3, {5, 5, 1, 2, 1, 2});
  add_named("GCVTRF", "MBL1A", 'L', "T");
  add_named("GCVSLD", "MBL1A", 'L', "T");
  const ScopedWord keep_rate(RSG[2]);
  RSG[2] = 1.0f;  // a transient run with sliding links needs a turning rate
  start_method();
  ASSERT_TRUE(gblk[1].transfer);
  // Direction vectors of block 1's cell (2, 1, 1) land in block 2's halo cell (4, 1, 1).
  expect_near3(direction(FACE_E, 4, 1, 1), turn({1, 0, 0}, deg), 2e-6f, "CI");
  expect_near3(direction(FACE_N, 4, 1, 1), turn({0, 1, 0}, deg), 2e-6f, "CJ");
  expect_near3(direction(FACE_H, 4, 1, 1), {0, 0, 1}, 2e-6f, "CK");
  // The halo's centre is block 2's first cell moved back one cell width.
  float x, y, z;
  BFCENT(4, 1, 1, gbfs_k(4, 1, 1), x, y, z);
  const auto c = turn({-0.5f, 0.5f, 0.5f}, deg);
  expect_near3({x, y, z}, {c[0] + 10.0f, c[1], c[2]}, 4e-6f, "halo centre");
  // Block 2's own cells are unit cubes whatever the turn.
  EXPECT_NEAR(item_at(VOLUME, 5, 1, 1), 1.0f, 4e-6f);
  // A sliding link carries the Cartesian velocity the same way.
  value(IUC1, 2, 1, 1) = 1.0f;
  value(IVC1, 2, 1, 1) = 0.0f;
  value(IWC1, 2, 1, 1) = 0.0f;
  TCRVEL();
  const auto v = turn({1, 0, 0}, deg);
  EXPECT_NEAR(value(IUC1, 4, 1, 1), v[0], 2e-6f);
  EXPECT_NEAR(value(IVC1, 4, 1, 1), v[1], 2e-6f);
  // With the components along the grid directions neither transfer runs.
  value(IUC1, 4, 1, 1) = -5.0f;
  gbfs.lsg[2] = true;
  TCRVEL();
  EXPECT_EQ(value(IUC1, 4, 1, 1), -5.0f);
}

INSTANTIATE_TEST_SUITE_P(Turns, GbfsTurnedPartner, testing::Values(0.0f, 90.0f),
                         [](const auto& info) {
                           return std::string(info.param == 0.0f ? "Aligned" : "Turned90");
                         });

}  // namespace
}  // namespace braxo
