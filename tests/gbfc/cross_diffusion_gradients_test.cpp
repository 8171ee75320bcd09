// OCTGRD, RECBAS, GRDFAC: cell gradients from the directional derivatives along the grid lines,
// by octant reciprocal bases, and their face products.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

#include "util/messages/stop.hpp"
#include "gbfc/cartesian_velocity_words.hpp"
#include "gbfc/cross_diffusion_gradients.hpp"
#include "gbfc/gbfs_fixture.hpp"

namespace braxo {
namespace {

constexpr int32_t kBase = 2600000;  // the option's stores, 200 words each
constexpr float kUntouched = -777.0f;

using Vec = std::array<float, 3>;

class OctantGradient : public testing_support::Gbfs {
 protected:
  int32_t next_ = kBase;
  int32_t store() {
    const int32_t l = next_;
    next_ += 200;
    std::fill(&F[l], &F[l + 200], kUntouched);
    return l;
  }
  // An nx x ny x nz grid whose corner (i, j, k) lies at i a + j b + k c: every grid line runs
  // along a, b or c. The option's cross-diffusion stores, with the unit edge vectors filled.
  std::array<Vec, 3> edge_{};
  void make(int32_t nx, int32_t ny, int32_t nz, Vec a, Vec b, Vec c) {
    grid_with(nx, ny, nz, [=](int32_t i, int32_t j, int32_t k, float* p) {
      for (int q = 0; q < 3; ++q) p[q] = static_cast<float>(i) * a[q] + static_cast<float>(j) * b[q] + static_cast<float>(k) * c[q];
    });
    IZ = IZSTEP = 1;
    ccv = CcvWords{};
    ccv.active = {nx > 1, ny > 1, nz > 1};
    ccv.GSHAPE = {nx > 1 && ny > 1 && nz > 1, nz == 1 && nx > 1 && ny > 1,
                 ny == 1 && nx > 1 && nz > 1, nx == 1 && ny > 1 && nz > 1};
    next_ = kBase;
    CcvStores& s = ccv.store;
    edge_ = {a, b, c};
    for (auto& e : edge_) {
      const float len = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
      for (float& x : e) x /= len;
    }
    for (size_t j = 0; j < 3; ++j)
      for (size_t i = 0; i < 3; ++i) {
        s.unit_vector[j][i] = store();
        for (int32_t cc = 1; cc <= nx * ny * nz; ++cc) F[s.unit_vector[j][i] + cc] = edge_[j][i];
        s.reciprocal[j][i] = store();
        s.face_vector[j][i] = store();
        s.face_product[j][i] = store();
        for (int32_t cc = 1; cc <= nx * ny * nz; ++cc) F[s.face_vector[j][i] + cc] = 1.0f + i + 0.5f * j;
      }
    for (size_t i = 0; i < 3; ++i) s.gradient[i] = store(), s.derivative[i] = store();
  }
  // The derivative stores: res(i, ix, iy, iz) for the line leaving each cell in direction i.
  void derivatives(const std::function<float(int, int, int, int)>& res) {
    for (int32_t i = 0; i < 3; ++i)
      for (int32_t k = 1; k <= NZ; ++k)
        for (int32_t ix = 1; ix <= NX; ++ix)
          for (int32_t iy = 1; iy <= NY; ++iy)
            F[ccv.store.derivative[static_cast<size_t>(i)] + cell(ix, iy, k)] = res(i, ix, iy, k);
  }
  // The driver's call for face code `code` of slab iz.
  static void octgrd(int32_t code, int32_t iz) {
    const CcvStores& s = ccv.store;
    const int32_t off = (iz - 1) * NX * NY;
    const int32_t u = s.derivative[0] + off, v = s.derivative[1] + off, w = s.derivative[2] + off;
    const int32_t N = 1, E = NY, H = NX * NY;
    int32_t d[9];
    if (code == 1) {
      const int32_t t[9] = {v, w, u, w - H, u - E, w + N, u + N, w - H + N, u - E + N};
      std::copy(t, t + 9, d);
    } else if (code == 3) {
      const int32_t t[9] = {u, w, v, w - H, v - N, w + E, v + E, w - H + E, v - N + E};
      std::copy(t, t + 9, d);
    } else {
      const int32_t t[9] = {w, v, u, v - N, u - E, v + H, u + H, v - N + H, u - E + H};
      std::copy(t, t + 9, d);
    }
    IZ = IZSTEP = iz;
    OCTGRD(d, code, iz);
  }
  static int32_t cell(int32_t ix, int32_t iy, int32_t iz) { return (iz - 1) * NX * NY + (ix - 1) * NY + iy; }
  static float grad(int32_t i, int32_t ix, int32_t iy, int32_t iz) {
    return F[ccv.store.gradient[static_cast<size_t>(i)] + cell(ix, iy, iz)];
  }
};

// A linear field on a sheared grid: each line's derivative is g . e, and every cell of the slab
// (corners, edges, faces, inside) gets g back, for each face code; the face products are g_i B_i.
TEST_F(OctantGradient, LinearFieldIsExactOnAShearedGrid) {
  const Vec g = {1.5f, -2.0f, 0.75f};
  make(3, 4, 3, {1.0f, 0.2f, 0.1f}, {0.4f, 1.0f, -0.3f}, {0.3f, 0.2f, 1.1f});
  derivatives([&](int i, int, int, int) {
    const Vec& e = edge_[static_cast<size_t>(i)];
    return g[0] * e[0] + g[1] * e[1] + g[2] * e[2];
  });
  struct Case {
    int32_t code, iz;
    std::vector<int32_t> slabs;
  };
  const Case kCases[] = {{1, 1, {1}}, {3, 2, {2}}, {3, 3, {3}}, {5, 1, {1, 2}}, {5, 2, {2, 3}}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.code * 10 + c.iz);
    octgrd(c.code, c.iz);
    EXPECT_EQ(NAMSUB, "octgrd");
    for (const int32_t k : c.slabs)
      for (int32_t ix = 1; ix <= NX; ++ix)
        for (int32_t iy = 1; iy <= NY; ++iy)
          for (int32_t i = 0; i < 3; ++i) EXPECT_NEAR(grad(i, ix, iy, k), g[static_cast<size_t>(i)], 2e-5f) << ix << iy << k << i;
    const size_t f = c.code == 3 ? 0 : c.code == 1 ? 1 : 2;
    for (size_t i = 0; i < 3; ++i)
      EXPECT_NEAR(F[ccv.store.face_product[f][i] + 1], g[i] * (1.0f + i + 0.5f * f), 1e-4f);
  }
}

// On an orthogonal grid the bases are the edges themselves: a corner cell has one octant
// (weight 1), a cell inside the mean of the lines leaving and arriving, a cell on a boundary
// face four octants of weight 1/4.
TEST_F(OctantGradient, OctantWeightsOnAnOrthogonalGrid) {
  make(3, 3, 3, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  auto res = [](int i, int ix, int iy, int iz) { return static_cast<float>(i + 1) * (ix * ix + 3 * iy + 7 * iz * iz); };
  derivatives(res);
  octgrd(3, 1);
  EXPECT_FLOAT_EQ(grad(0, 1, 1, 1), res(0, 1, 1, 1));
  EXPECT_FLOAT_EQ(grad(1, 1, 1, 1), res(1, 1, 1, 1));
  EXPECT_FLOAT_EQ(grad(2, 1, 1, 1), res(2, 1, 1, 1));
  EXPECT_FLOAT_EQ(grad(0, 2, 2, 1), 0.5f * (res(0, 2, 2, 1) + res(0, 1, 2, 1)));
  EXPECT_FLOAT_EQ(grad(1, 2, 2, 1), 0.5f * (res(1, 2, 2, 1) + res(1, 2, 1, 1)));
  EXPECT_FLOAT_EQ(grad(2, 2, 2, 1), res(2, 2, 2, 1));  // slab 1: only the high lines
  octgrd(3, 2);
  EXPECT_FLOAT_EQ(grad(2, 2, 2, 2), 0.5f * (res(2, 2, 2, 2) + res(2, 2, 2, 1)));
  EXPECT_FLOAT_EQ(grad(0, 1, 2, 2), res(0, 1, 2, 2));  // the west boundary face
  for (size_t e = 0; e < 3; ++e)
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(F[ccv.store.reciprocal[e][i] + 5], e == i ? 1.0f : 0.0f);
}

// Nearly parallel edges: the Gram determinant is held at 1.0E-5, the reciprocals large but
// finite.
TEST_F(OctantGradient, ParallelEdgesGiveFiniteReciprocals) {
  make(2, 2, 2, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  const CcvStores& s = ccv.store;
  // e2 a thousandth of a radian off e1.
  F[s.unit_vector[1][0] + 1] = std::cos(1.0E-3f), F[s.unit_vector[1][1] + 1] = std::sin(1.0E-3f);
  octant::RECBAS(s.unit_vector[0][0], s.unit_vector[0][1], s.unit_vector[0][2], s.unit_vector[1][0],
         s.unit_vector[1][1], s.unit_vector[1][2], s.unit_vector[2][0], s.unit_vector[2][1],
         s.unit_vector[2][2]);
  for (size_t e = 0; e < 3; ++e)
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(std::isfinite(F[s.reciprocal[e][i] + 1]));
  // (e1 - cos e2)/1.0E-5: its y component -sin cos/1.0E-5, about -100.
  EXPECT_NEAR(F[s.reciprocal[0][1] + 1], -100.0f, 1.0f);
}

// Two-dimensional grids: the inactive component and its products are left alone; a single line
// of cells gives no gradient and zero products (no cross-diffusion source).
TEST_F(OctantGradient, TwoAndOneDimensionalGrids) {
  const Vec g = {0.5f, 2.0f, 9.0f};
  make(4, 3, 1, {1, 0.3f, 0}, {-0.2f, 1, 0}, {0, 0, 1});
  derivatives([&](int i, int, int, int) {
    const Vec& e = edge_[static_cast<size_t>(i)];
    return g[0] * e[0] + g[1] * e[1] + g[2] * e[2];
  });
  octgrd(1, 1);
  for (int32_t ix = 1; ix <= 4; ++ix)
    for (int32_t iy = 1; iy <= 3; ++iy) {
      EXPECT_NEAR(grad(0, ix, iy, 1), g[0], 1e-5f);
      EXPECT_NEAR(grad(1, ix, iy, 1), g[1], 1e-5f);
      EXPECT_EQ(grad(2, ix, iy, 1), kUntouched);
    }
  EXPECT_EQ(F[ccv.store.face_product[1][2] + 1], kUntouched);
  make(5, 1, 1, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  derivatives([](int, int, int, int) { return 3.0f; });
  octgrd(3, 1);
  for (int32_t c = 1; c <= 5; ++c)
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(F[ccv.store.face_product[0][i] + c], 0.0f);
}

// High faces at the top slab lie on the grid's boundary: nothing is computed or read.
TEST_F(OctantGradient, TopSlabHasNoHighFaces) {
  make(2, 2, 2, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  derivatives([](int, int, int, int) { return 1.0f; });
  octgrd(5, 2);
  EXPECT_EQ(grad(0, 1, 1, 2), kUntouched);
  EXPECT_EQ(F[ccv.store.face_product[2][0] + 1], kUntouched);
}

// Coinciding cell and face centres (a collapsed grid) stop the run naming the cell.
TEST_F(OctantGradient, CollapsedCellsStop) {
  make(2, 2, 2, {0, 0, 0}, {0, 0, 0}, {0, 0, 0});
  EXPECT_THROW(GRDFAC(3, 1), ProgramStop);
  EXPECT_TRUE(shown("IX=1 IY=1 IZ=1")) << shown_lines();
}

}  // namespace
}  // namespace braxo
