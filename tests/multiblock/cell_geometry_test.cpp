// The cell and face geometry kernel, the frames and ghost cells, the link-face geometry and the
// non-orthogonality coefficients against exact geometry: unit cubes, rotated, sheared and twisted
// cells, a straight channel and an annular sector.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "bfc/geometry_storage.hpp"
#include "block_grid.hpp"
#include "multiblock/cell_geometry_kernel.hpp"
#include "multiblock/link_face_geometry.hpp"
#include "multiblock/nonorthogonal_coefficients.hpp"
#include "multiblock/sliding_block.hpp"

namespace braxo {
namespace {

using testing_support::BlockGrid;
using testing_support::Mat3;

constexpr float kPi = 3.14159265f;
const Mat3 kIdentity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
Mat3 rotation_z(float degrees) {
  const float c = std::cos(degrees * kPi / 180.0f), s = std::sin(degrees * kPi / 180.0f);
  return {{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
}

class CellGeometry : public BlockGrid {
 protected:
  void SetUp() override {
    BlockGrid::SetUp();
    TINY = 1.0e-30f;
  }
  void near3(const float got[3], std::array<float, 3> want, float tol = 2.0e-6f) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], tol) << "component " << k;
  }
};

TEST_F(CellGeometry, UnitCube) {
  grid_with_patches(1, 1, 1);
  body_fitted({0, 1}, {0, 1}, {0, 1}, kIdentity, false);
  const std::array<float, 3> normals[7] = {{}, {0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
  for (int32_t f = 1; f <= 6; ++f) {
    float n[3], area;
    SNOR(1, 1, 1, f, n[0], n[1], n[2], area);
    EXPECT_FLOAT_EQ(area, 1.0f);
    near3(n, normals[f]);
    EXPECT_NEAR(FCFLUX(1, 1, 1, f, n[0], n[1], n[2]), 1.0f, 1e-6f);
  }
  float g[3];
  GEOCOE(1, 1, 1, 1, g[0], g[1], g[2], true);
  near3(g, {1, 0, 0});
  GEOCOE(1, 1, 1, 2, g[0], g[1], g[2], false);
  near3(g, {0, 1, 0});
  GEOCOE(1, 1, 1, 3, g[0], g[1], g[2], false);
  near3(g, {0, 0, 1});
  DIRCEL(1, 1, 1, 4, g[0], g[1], g[2], true);
  near3(g, {-1, 0, 0});
  XLCCEN(1, 1, 1, g[0], g[1], g[2]);
  near3(g, {0.5f + 1.5f, 0.5f - 0.5f, 0.5f + 0.25f});  // the test map's shift
  UNIT3(0, 0, 0, g[0], g[1], g[2]);
  near3(g, {0, 0, 0});
}

// A cell turned 30 degrees about z keeps its areas and base-vector lengths; a uniform velocity
// has no net flux through the six faces, also through a twisted cell.
TEST_F(CellGeometry, RotatedAndTwistedCells) {
  grid_with_patches(2, 2, 2);
  body_fitted({0, 1, 2}, {0, 2, 3}, {0, 0.5f, 1}, rotation_z(30.0f), false);
  const float areas[7] = {0, 0.5f, 0.5f, 1.0f, 1.0f, 2.0f, 2.0f};  // cell (1, 1, 1): 1 x 2 x 0.5
  for (int32_t f = 1; f <= 6; ++f) {
    float n[3], area;
    SNOR(1, 1, 1, f, n[0], n[1], n[2], area);
    EXPECT_NEAR(area, areas[f], 2e-6f) << "face " << f;
  }
  const float lengths[4] = {0, 1.0f, 2.0f, 0.5f};
  for (int32_t d = 1; d <= 3; ++d) {
    float g[3];
    GEOCOE(1, 1, 1, d, g[0], g[1], g[2], true);
    EXPECT_NEAR(VLEN3(g[0], g[1], g[2]), lengths[d], 2e-6f);
  }
  float e[3], east_area;
  SNOR(1, 1, 1, 3, e[0], e[1], e[2], east_area);
  near3(e, {std::cos(kPi / 6), std::sin(kPi / 6), 0});
  auto net_flux = [](int32_t ix, int32_t iy, int32_t iz) {
    double s = 0;
    for (int32_t f = 1; f <= 6; ++f) s += FCFLUX(ix, iy, iz, f, 0.3f, -1.7f, 2.2f);
    return s;
  };
  EXPECT_NEAR(net_flux(2, 2, 2), 0.0, 1e-5);
  // Twist: move the far corner of cell (1, 1, 1) off its plane.
  const int64_t c = 1 * (3 * 3) + 1 * 3 + 1 + 1;  // corner (2, 2, 2)
  F[L0B[XCORNR] + c] += 0.3f;
  F[L0B[YCORNR] + c] -= 0.2f;
  F[L0B[ZCORNR] + c] += 0.25f;
  EXPECT_NEAR(net_flux(1, 1, 1), 0.0, 1e-5);
}

TEST_F(CellGeometry, VelocityAlongFacesAndProjections) {
  grid_with_patches(3, 3, 1);
  body_fitted({0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1}, rotation_z(30.0f), false);
  const int32_t u = field(), v = field();
  for (int32_t i = 1; i <= 9; ++i) F[u + i] = 2.0f, F[v + i] = 1.0f;
  mb_velocity_vector[0] = u, mb_velocity_vector[1] = v;
  // Faces 1 and 2 are both measured along +IY.
  const float north = VELFC(2, 2, 1, 1), south = VELFC(2, 2, 1, 2);
  EXPECT_NEAR(north, south, 1e-5f);
  const float c = std::cos(kPi / 6), s = std::sin(kPi / 6);
  EXPECT_NEAR(north, 2.0f * -s + 1.0f * c, 1e-5f);
  const int32_t i[3] = {2, 2, 1}, j[3] = {3, 2, 1};
  EXPECT_NEAR(VELFC2(i, 3, j), 2.0f * c + 1.0f * s, 1e-5f);
  EXPECT_FLOAT_EQ(VELPRJ(2, 2, 1, 1.0f, 1.0f, 0.0f, 2.0f), 1.5f);
  EXPECT_EQ(VELPRJ(2, 2, 1, 1.0f, 1.0f, 0.0f, 0.0f), 0.0f);  // no direction, no Inf
}

// BFCVCM puts a Cartesian vector's components along the cell's base vectors; CARGRD with the
// LSG(3) switch rebuilds the vector from them on a skewed cell.
TEST_F(CellGeometry, BaseVectorComponentsAndBack) {
  grid_with_patches(2, 2, 2);
  const Mat3 skew = {{{1.0f, 0.6f, 0.2f}, {0.1f, 1.2f, -0.3f}, {0.0f, 0.4f, 0.9f}}};
  body_fitted({0, 1, 2}, {0, 1, 2}, {0, 1, 2}, skew, false);
  const int32_t uc = field(), vc = field(), wc = field(), ux = field(), uy = field(), uz = field();
  lay_out({{11, "UC1", uc}, {12, "VC1", vc}, {13, "WC1", wc}});
  NUC1 = 11, NVC1 = 12, NWC1 = 13;
  const float vector[3] = {0.7f, -1.3f, 2.1f};
  for (int32_t iz = 1; iz <= 2; ++iz) {
    slab(iz);
    for (int32_t d = 0; d < 3; ++d) {
      INDVAR = 11 + d;
      VAL = 11 + d;
      IXF = IYF = 1, IXL = IYL = 2;
      BFCVCM(vector[0], vector[1], vector[2]);
    }
  }
  slab(1);
  ASSERT_NE(F[uc + 1], 0.0f);
  mb_lsg[3] = true;
  mb_volume = L0B[VOLUME];
  mb_cartesian[0][0] = ux, mb_cartesian[0][1] = uy, mb_cartesian[0][2] = uz;
  CARGRD(true);
  for (int32_t iz = 1; iz <= 2; ++iz) {
    for (int32_t i = 1; i <= 4; ++i) {
      const int64_t s = int64_t{iz - 1} * NFM + i;
      EXPECT_NEAR(F[ux + s], vector[0], 2e-5f);
      EXPECT_NEAR(F[uy + s], vector[1], 2e-5f);
      EXPECT_NEAR(F[uz + s], vector[2], 2e-5f);
    }
  }
  // A solid cell gets zero targets.
  set_flag(1, 1, 1, 13);
  CARGRD(true);
  EXPECT_EQ(F[ux + 1], 0.0f);
}

TEST_F(CellGeometry, FramesAreInverse) {
  const float a[3] = {1.0f, 0.2f, -0.3f}, b[3] = {0.4f, 1.1f, 0.5f}, v[3] = {0.3f, -2.0f, 1.5f};
  float w[3], back[3];
  LOCFR1(a, b, v, w);
  LOCFR2(a, b, w, back);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(back[k], v[k], 1e-5f);
  const float x[3] = {2, 0, 0}, y[3] = {0, 3, 0};
  LOCFR1(x, y, v, w);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(w[k], v[k], 1e-6f);
  LOCFR2(x, x, w, back);  // parallel edges: no frame, no Inf
  for (float c : back) EXPECT_EQ(c, 0.0f);
}

TEST_F(CellGeometry, GhostCellsOfAStraightChannel) {
  grid_with_patches(3, 2, 1);
  body_fitted({0, 1, 2, 3}, {0, 1, 2}, {0, 1}, kIdentity, false);
  for (int32_t c = 1; c <= 3; ++c) KXCYC[c] = words((2 * NY + 2) * (NZ + 1));
  XCYGEO();
  for (int32_t k = 1; k <= 2; ++k) {
    for (int32_t j = 1; j <= 3; ++j) {
      const int64_t at = int64_t{k - 1} * 2 * (NY + 1) + j;
      const int64_t c1 = int64_t{k - 1} * 4 * 3 + j, c4 = c1 + 3 * 3;
      EXPECT_NEAR(F[KXCYC[1] + at], F[L0B[XCORNR] + c1] - 1.0f, 1e-6f);
      EXPECT_NEAR(F[KXCYC[2] + at], F[L0B[YCORNR] + c1], 1e-6f);
      EXPECT_NEAR(F[KXCYC[1] + at + NY + 1], F[L0B[XCORNR] + c4] + 1.0f, 1e-6f);
    }
  }
  // The ghost cell west of IX = 1 has the shape of cell NX.
  float n[3], area;
  SNOR(0, 1, 1, 3, n[0], n[1], n[2], area);
  EXPECT_NEAR(area, 1.0f, 1e-6f);
}

// An annular sector of three 20-degree cells: the ghost corners are those of the cells beyond
// its ends, turned about the axis.
TEST_F(CellGeometry, GhostCellsOfAnAnnularSector) {
  grid_with_patches(3, 2, 1);
  BFC = true;
  const int32_t corners = 4 * 3 * 2;
  L0B[XCORNR] = words(corners), L0B[YCORNR] = words(corners), L0B[ZCORNR] = words(corners);
  const float r[3] = {1.0f, 1.5f, 2.2f}, step = 20.0f * kPi / 180.0f;
  for (int32_t k = 0; k <= 1; ++k) {
    for (int32_t i = 0; i <= 3; ++i) {
      for (int32_t j = 0; j <= 2; ++j) {
        const int64_t e = k * 12 + i * 3 + j + 1;
        F[L0B[XCORNR] + e] = r[j] * std::cos(i * step);
        F[L0B[YCORNR] + e] = r[j] * std::sin(i * step);
        F[L0B[ZCORNR] + e] = 0.4f * k;
      }
    }
  }
  for (int32_t c = 1; c <= 3; ++c) KXCYC[c] = words((2 * NY + 2) * (NZ + 1));
  XCYGEO();
  for (int32_t k = 1; k <= 2; ++k) {
    for (int32_t j = 1; j <= 3; ++j) {
      const int64_t at = int64_t{k - 1} * 2 * (NY + 1) + j;
      EXPECT_NEAR(F[KXCYC[1] + at], r[j - 1] * std::cos(-step), 2e-6f);
      EXPECT_NEAR(F[KXCYC[2] + at], r[j - 1] * std::sin(-step), 2e-6f);
      EXPECT_NEAR(F[KXCYC[3] + at], 0.4f * (k - 1), 2e-6f);
      EXPECT_NEAR(F[KXCYC[1] + at + NY + 1], r[j - 1] * std::cos(4 * step), 2e-6f);
      EXPECT_NEAR(F[KXCYC[2] + at + NY + 1], r[j - 1] * std::sin(4 * step), 2e-6f);
    }
  }
}

// Two cubes of side 0.5 joined across their common face: cosine 1, distance 0.5; a face with
// four far cells returns the marker.
TEST_F(CellGeometry, LinkFaceGeometry) {
  grid_with_patches(4, 1, 1);
  body_fitted({0, 0.5f, 1.0f, 1.5f, 2.0f}, {0, 0.5f}, {0, 0.5f}, rotation_z(30.0f), false);
  L0B[XP] = words(4), L0B[YP] = words(4), L0B[ZP] = words(4);
  for (int32_t ix = 1; ix <= 4; ++ix) {
    const auto c = centre(ix, 1, 1);
    F[L0B[XP] + ix] = c.x, F[L0B[YP] + ix] = c.y, F[L0B[ZP] + ix] = c.z;
  }
  patch("MBD1", 8, 1, 2, 1, 1, 1, 1);
  patch("MBD2", 8, 3, 4, 1, 1, 1, 1);
  patch("MBL1-2", 2, 2, 2, 1, 1, 1, 1);
  patch("MBL2-1", 3, 3, 3, 1, 1, 1, 1);
  build_links(2);
  float cosn, dist;
  PRARIN(2, 1, 1, 3, 2, cosn, dist);
  EXPECT_NEAR(cosn, 1.0f, 1e-6f);
  EXPECT_NEAR(dist, 0.5f, 1e-6f);
  PRARIN(3, 1, 1, 4, 3, cosn, dist);
  EXPECT_NEAR(cosn, 1.0f, 1e-6f);
  EXPECT_NEAR(dist, 0.5f, 1e-6f);
}

TEST_F(CellGeometry, OneToManyLinkFace) {
  grid_with_patches(4, 4, 3);
  body_fitted({0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}, {0, 1, 2, 3}, kIdentity, false);
  const int32_t n = 48;
  L0B[XP] = words(n), L0B[YP] = words(n), L0B[ZP] = words(n);
  for (int32_t iz = 1; iz <= 3; ++iz) {
    for (int32_t ix = 1; ix <= 4; ++ix) {
      for (int32_t iy = 1; iy <= 4; ++iy) {
        const auto c = centre(ix, iy, iz);
        const int32_t l = cell_index(ix, iy, iz);
        F[L0B[XP] + l] = c.x, F[L0B[YP] + l] = c.y, F[L0B[ZP] + l] = c.z;
      }
    }
  }
  patch("MBD1", 8, 1, 2, 1, 2, 1, 2);
  patch("MBD2", 8, 1, 4, 1, 4, 3, 3);
  patch("MBL1-2", 6, 1, 2, 1, 2, 2, 2);
  patch("MBL2-1", 7, 1, 4, 1, 4, 3, 3);
  build_links(2);
  float cosn, dist;
  PRARIN(1, 1, 2, 5, cell_index(1, 1, 2), cosn, dist);
  EXPECT_EQ(cosn, 303030.0f);
  // Mean centre of cells (1..2, 1..2, 3) less the centre of (1, 1, 2): (0.5, 0.5, 1).
  EXPECT_NEAR(dist, std::sqrt(0.25f + 0.25f + 1.0f), 1e-5f);
}

// The non-orthogonality coefficients: the identity on an orthogonal grid, and on a grid sheared
// by x' = x + y/2 the inverse metric of the face bases: a = 1/sqrt(5) between the IX direction
// and the IY edge, so the own component is 1/(1 - a^2) = 1.25 and the cross one -a*1.25.
TEST_F(CellGeometry, NonOrthogonalityCoefficients) {
  for (const float shear : {0.0f, 0.5f}) {
    grid_with_patches(3, 3, 1);
    const Mat3 m = {{{1, shear, 0}, {0, 1, 0}, {0, 0, 1}}};
    body_fitted({0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1}, m, false);
    LDIR[1] = LDIR[2] = LDIR[3] = LDIR[4] = true;
    L0B[APROJE] = words(9), L0B[APROJN] = words(9);
    for (int32_t l = 1; l <= 9; ++l) F[L0B[APROJE] + l] = F[L0B[APROJN] + l] = 1.0f;
    for (int32_t i = 1; i <= 3; ++i) {
      for (int32_t j = 1; j <= 3; ++j) CNO[i][j] = words(9);
    }
    F[CNO[1][1] + 9] = 7.0f;  // cell (3, 3): its east face has no neighbour and is not treated
    UNNTCF();
    const float a = shear / std::sqrt(1.0f + shear * shear), own = 1.0f / (1.0f - a * a);
    const int32_t l = cell_index(2, 2, 1);
    EXPECT_NEAR(F[CNO[1][1] + l], own, 1e-5f);
    EXPECT_NEAR(F[CNO[1][2] + l], -a * own, 1e-5f);
    EXPECT_NEAR(F[CNO[1][3] + l], 0.0f, 1e-6f);
    EXPECT_NEAR(F[CNO[2][1] + l], -a * own, 1e-5f);
    EXPECT_NEAR(F[CNO[2][2] + l], own, 1e-5f);
    EXPECT_EQ(F[CNO[3][3] + l], 0.0f);  // NZ = 1: no z face
    EXPECT_EQ(F[CNO[1][1] + 9], 7.0f);
  }
  // Dependent directions give no coefficients rather than infinite ones.
  CNO[1][1] = words(2);
  CFNRT(1, 1.0f, 0.0f, 0.0f, 3, 0.0f, 0.0f);
  EXPECT_EQ(F[CNO[1][1] + 1], 0.0f);
}

}  // namespace
}  // namespace braxo
