// SORVUN and its face pressures: the pressure force of a linear pressure field across a block
// link, the kept source without the pressure force, the polar terms and their balance at a wall,
// and the area-weighted link pressure.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "bfc/geometry_storage.hpp"
#include "multiblock/link_lookup.hpp"
#include "multiblock/velocity_sources.hpp"
#include "unstructured_grid.hpp"
#include "util/access/storage_access.hpp"

namespace braxo {
namespace {

using testing_support::UnstructuredGrid;

class VelocitySources : public UnstructuredGrid {
 protected:
  static constexpr int32_t kUC1 = 21, kVC1 = 22, kP1 = 1;
  // Pressure and the cell-centred components as stored variables, the component stores, a
  // Cartesian grid of unit x widths.
  void variables(std::vector<float> yf) {
    lay_out({{kP1, "P1", field()}, {kUC1, "UC1", field()}, {kVC1, "VC1", field()}});
    method_words();
    std::vector<float> xf(NX + 1), zf = {0.0f, 1.0f};
    for (int32_t i = 0; i <= NX; ++i) xf[i] = static_cast<float>(i);
    cartesian(xf, yf, zf);
    for (const int32_t n : {kP1, kUC1, kVC1}) IPHUN[n] = L0WF(n);
    for (const int32_t n : {kUC1, kVC1}) ITERMS[n] = 11;
    NUC1 = kUC1, NVC1 = kVC1;
    for (int32_t c = 1; c <= 4; ++c) KSUFV[c] = words(cells()), KDFACE[c] = words(cells());
    RHO1 = 1.2f;
  }
  void pressure(float (*p)(int32_t, int32_t)) {
    for (int32_t ix = 1; ix <= NX; ++ix)
      for (int32_t iy = 1; iy <= NY; ++iy) at_field(IPHUN[kP1], ix, iy) = p(ix, iy);
  }
  std::vector<float> su_field() {
    std::vector<float> v;
    for (int32_t l = 1; l <= cells(); ++l) v.push_back(F[K3SU + l]);
    return v;
  }
  // 4 x 2: two blocks of 2 x 2 joined 1:1 across x = 2, or one block.
  void east_west(bool linked) {
    grid_with_patches(4, 2, 1);
    close_boundaries();
    if (linked) {
      patch("MBD1", 8, 1, 2, 1, 2, 1, 1);
      patch("MBD2", 8, 3, 4, 1, 2, 1, 1);
      patch("MBL1-2", 2, 2, 2, 1, 2, 1, 1);
      patch("MBL2-1", 3, 3, 3, 1, 2, 1, 1);
      build_links(2);
    }
    variables({0.0f, 0.5f, 1.0f});
    L0B[ASURFE] = L0B[ASURFW] = uniform(0.5f);
  }
};

// The pressure force of p = 3x is -dp/dx times the volume in every cell, the same across the
// link as within one block, and the walls' extrapolated face pressures keep it so.
TEST_F(VelocitySources, PressureGradientAcrossBlocks) {
  std::vector<float> fields[2];
  for (const bool linked : {false, true}) {
    east_west(linked);
    ASSERT_EQ(MBON, linked);
    if (linked) {
      ASSERT_TRUE(CSTATP(3, cell_index(2, 1, 1)));
    }
    pressure([](int32_t ix, int32_t) { return 3.0f * (ix - 0.5f); });
    SORVUN(kUC1);
    fields[linked] = su_field();
    for (const float su : fields[linked]) EXPECT_FLOAT_EQ(su, -3.0f * 0.5f) << "linked " << linked;
  }
  EXPECT_EQ(fields[0], fields[1]);
}

// The kept source is the source without the pressure force; a solid cell ends with both 0.
TEST_F(VelocitySources, KeptSourceAndSolidCell) {
  east_west(true);
  pressure([](int32_t ix, int32_t iy) { return 2.0f * ix + 1.0f * iy; });
  for (int32_t l = 1; l <= cells(); ++l) F[K3SU + l] = 0.25f;
  set_flag(3, 2, 1, 13);
  SORVUN(kUC1);
  EXPECT_EQ(at_cell(K3SU, 3, 2), 0.0f);
  EXPECT_EQ(at_cell(KSUFV[1], 3, 2), 0.0f);
  EXPECT_FLOAT_EQ(at_cell(KSUFV[1], 1, 1), 0.25f);
  EXPECT_FLOAT_EQ(at_cell(K3SU, 2, 1), 0.25f - 2.0f * 0.5f);
  // V: p rises by 1 a row: the force is -1 times the cell's x-y area.
  for (int32_t l = 1; l <= cells(); ++l) F[K3SU + l] = 0.0f;
  SORVUN(kVC1);
  EXPECT_FLOAT_EQ(at_cell(K3SU, 1, 1), -2.0f * 0.5f);  // dp/dy = 2 over a volume of 0.5
  EXPECT_EQ(at_cell(KSUFV[3], 1, 1), 0.0f);
}

// On an axisymmetric grid of one cell in x the V component gets rho*U^2/r*V and -Gamma*V/r^2*V
// (V the volume); with VUP the walls' face pressures balance those terms, so the end cells of the
// line keep their source.
TEST_F(VelocitySources, PolarTermsAndWallBalance) {
  grid_with_patches(1, 3, 1);
  close_boundaries();
  variables({1.0f, 1.5f, 2.0f, 2.5f});
  mb_lsg6 = true;
  CARTES = false;
  const float r[4] = {0.0f, 1.25f, 1.75f, 2.25f};
  KYR = words(4);
  for (int32_t iy = 1; iy <= 3; ++iy) F[KYR + iy] = r[iy];
  KGAMMA = uniform(0.1f);
  for (int32_t iy = 1; iy <= 3; ++iy) {
    at_field(IPHUN[kUC1], 1, iy) = 2.0f;
    at_field(IPHUN[kVC1], 1, iy) = 0.5f * iy;
  }
  auto polar = [&](int32_t iy) {
    const float vol = 1.0f * 0.5f * 1.0f;
    return 1.2f * 4.0f / r[iy] * vol - 0.1f * 0.5f * iy / (r[iy] * r[iy]) * vol;
  };
  SORVUN(kVC1);
  for (int32_t iy = 1; iy <= 3; ++iy) {
    EXPECT_FLOAT_EQ(at_cell(K3SU, 1, iy), polar(iy));
    EXPECT_FLOAT_EQ(at_cell(KSUFV[3], 1, iy), polar(iy));
  }
  // Without a U component there is no U^2 term, and nothing is read for it.
  for (int32_t l = 1; l <= cells(); ++l) F[K3SU + l] = 0.0f;
  NUC1 = 0;
  SORVUN(kVC1);
  EXPECT_FLOAT_EQ(at_cell(K3SU, 1, 2), -0.1f * 1.0f / (r[2] * r[2]) * 0.5f);
  NUC1 = kUC1;
  for (int32_t l = 1; l <= cells(); ++l) F[K3SU + l] = 0.0f;
  VUP = true;
  SORVUN(kVC1);
  EXPECT_NEAR(at_cell(K3SU, 1, 1), 0.0f, 1e-6f);
  EXPECT_FLOAT_EQ(at_cell(K3SU, 1, 2), polar(2));
  EXPECT_NEAR(at_cell(K3SU, 1, 3), 0.0f, 1e-6f);
  EXPECT_FLOAT_EQ(at_cell(KSUFV[3], 1, 3), polar(3));
}

// Across a turned link the mean pressure is area-weighted, the mean width is the far cells' width
// towards the link (their y width here, not their x width), and a far cell's non-zero entry in
// the coefficient store is reported; a link of no area gives the cell's own pressure.
TEST_F(VelocitySources, LinkPressure) {
  turned_link();
  variables({0.0f, 1.0f, 2.0f, 3.0f, 4.0f});
  face_geometry(0.25f, 0.5f, 1.0f, 0.3f, 0.7f, 1.0f);
  L0B[ASURFS] = per_cell([](int32_t ix, int32_t, int32_t) { return 0.25f * ix; });
  pressure([](int32_t ix, int32_t iy) { return 10.0f * ix + iy; });
  bool anyq = true;
  float wmean = 0.0f;
  const int32_t l = cell_index(2, 1, 1);  // facing (4, 3)
  EXPECT_FLOAT_EQ(UNPLNK(3, l, -1.0f, KDFACE[1], anyq, wmean), 43.0f);
  EXPECT_FALSE(anyq);
  EXPECT_FLOAT_EQ(wmean, 0.3f);
  at_cell(KDFACE[1], 4, 3) = 0.5f;
  set_flag(4, 3, 1, 13);
  EXPECT_FLOAT_EQ(UNPLNK(3, l, -1.0f, KDFACE[1], anyq, wmean), -1.0f);
  EXPECT_TRUE(anyq);
  at_cell(L0B[ASURFS], 4, 3) = 0.0f;
  EXPECT_EQ(UNPLNK(3, l, 7.0f, 0, anyq, wmean), 7.0f);
  // Without area items or corners the far face's area comes from the grid widths.
  L0B[ASURFS] = 0;
  EXPECT_FLOAT_EQ(UNPLNK(3, cell_index(2, 2, 1), 7.0f, 0, anyq, wmean), 33.0f);
}

// On grid lines that turn, the corrections across a U component's own faces take each
// neighbour's velocity in the cell's own direction: three cells of 10 degrees on an arc (radii 1
// to 2, x clockwise) in a swirl of 1 m/s along x. The middle cell's two faces each add
// (cos 10 deg - 1) u A_f, the -u/r^2 of circular flow; projected on the line between the
// centres (half the angle) they added a quarter of it.
TEST_F(VelocitySources, OwnCorrectionsTurnWithTheGridLines) {
  grid_with_patches(3, 1, 1);
  close_boundaries();
  variables({0.0f, 1.0f});
  BFC = true;
  mb_lsg[3] = true;
  const double step = 10.0 * M_PI / 180.0;
  mb_xc = words(16), mb_yc = words(16), mb_zc = words(16);
  for (int32_t k = 1; k <= 2; ++k) {
    for (int32_t i = 1; i <= 4; ++i) {
      for (int32_t j = 1; j <= 2; ++j) {
        const int32_t at = (k - 1) * 8 + (i - 1) * 2 + j;
        const double t = -step * (i - 2.5), r = j;
        F[mb_xc + at] = static_cast<float>(r * std::cos(t));
        F[mb_yc + at] = static_cast<float>(r * std::sin(t));
        F[mb_zc + at] = static_cast<float>(k - 1);
      }
    }
  }
  // The cells' Cartesian velocity: 1 m/s clockwise, at the centre angle -10 deg (ix - 2).
  auto angle = [&](int32_t ix) { return -step * (ix - 2); };
  mb_velocity_vector[0] = stored([&](int32_t ix, int32_t, int32_t) { return static_cast<float>(std::sin(angle(ix))); });
  mb_velocity_vector[1] = stored([&](int32_t ix, int32_t, int32_t) { return static_cast<float>(-std::cos(angle(ix))); });
  for (int32_t ix = 1; ix <= 3; ++ix) at_field(IPHUN[kUC1], ix, 1) = 1.0f;
  K3AE = uniform(2.0f), K3AW = uniform(2.0f);
  SORVUN(kUC1);
  EXPECT_NEAR(at_cell(K3SU, 2, 1), 2.0 * 2.0 * (std::cos(step) - 1.0), 1e-5);
  mb_velocity_vector[0] = mb_velocity_vector[1] = 0;
  mb_xc = mb_yc = mb_zc = 0;
}

}  // namespace
}  // namespace braxo
