// The generation function of the multi-block method on small body-fitted grids: a linear shear
// gives its square in every cell (closed faces and a rotated grid included), the same across a
// block link as on one block, and a uniform flow gives nothing across links and cyclic seams;
// GXGENF of a CCM run with blocks hands its work over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "assembly/cell_gradients.hpp"
#include "block_grid.hpp"
#include "multiblock/generation_function.hpp"
#include "multiblock/link_face_geometry.hpp"
#include "models/turbulence/velocity_derivatives.hpp"
#include "multiblock/multiblock_data.hpp"
#include "bfc/geometry_storage.hpp"
#include "rundata/run_state.hpp"
#include "util/access/storage_access.hpp"

namespace braxo {
namespace {

using testing_support::BlockGrid;
using testing_support::Mat3;

const Mat3 kIdentity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

class Generation : public BlockGrid {
 protected:
  using Velocity = std::function<P(P)>;
  // Unit cells mapped by a, the phase-1 Cartesian components as variables 21..23, unit widths,
  // the metric of every slab.
  void unit_cells(const Mat3& a) {
    unit_body_fitted(a);
    lay_out({{21, "UC1", field()}, {22, "VC1", field()}, {23, "WC1", field()}, {30, "GEN1", field()}});
    NUC1 = 21, NVC1 = 22, NWC1 = 23;
    out_ = slab_store();
  }
  void velocity(const Velocity& v) {
    for (int32_t iz = 1; iz <= NZ; ++iz) {
      for (int32_t ix = 1; ix <= NX; ++ix) {
        for (int32_t iy = 1; iy <= NY; ++iy) {
          const P u = v(centre(ix, iy, iz));
          F[at(L0WF(21), ix, iy, iz)] = u.x;
          F[at(L0WF(22), ix, iy, iz)] = u.y;
          F[at(L0WF(23), ix, iy, iz)] = u.z;
        }
      }
    }
  }
  // G of every cell of every slab, through UNGENB slab by slab.
  std::vector<float> generation() {
    std::vector<float> g;
    for (int32_t iz = 1; iz <= NZ; ++iz) {
      slab(iz);
      UNGENB(0, out_);
      for (int32_t ix = 1; ix <= NX; ++ix) {
        for (int32_t iy = 1; iy <= NY; ++iy) g.push_back(F[out_ + cell(ix, iy)]);
      }
    }
    slab(1);
    return g;
  }
  int32_t out_ = 0;
};

// UNDRV1 by hand: both sides open with width ratios 1 and 3, each side shut, both shut.
TEST_F(Generation, DifferencesAcrossACell) {
  EXPECT_FLOAT_EQ(UNDRV1(1.0f, 2.0f, 4.0f, 1.0f, 3.0f, false, false), 1.0f / 2 + 2.0f / 4);
  EXPECT_FLOAT_EQ(UNDRV1(1.0f, 2.0f, 4.0f, 1.0f, 3.0f, true, false), 2.0f * 2.0f / 4);
  EXPECT_FLOAT_EQ(UNDRV1(1.0f, 2.0f, 4.0f, 1.0f, 3.0f, false, true), 2.0f * 1.0f / 2);
  EXPECT_EQ(UNDRV1(1.0f, 2.0f, 4.0f, 1.0f, 3.0f, true, true), 0.0f);
  float du, dv, dw;
  UNDRV3(0, 1, 2, 5, 5, 5, 3, 2, 1, 1, 1, false, false, du, dv, dw);
  EXPECT_FLOAT_EQ(du, 1.0f);
  EXPECT_FLOAT_EQ(dv, 0.0f);
  EXPECT_FLOAT_EQ(dw, -1.0f);
}

// u = a y on a 4 x 4 x 2 grid, straight and rotated 30 degrees about z (u then along the
// rotated grid's own x): a^2 in every cell, beside closed faces too; a solid cell gets 0.
TEST_F(Generation, LinearShearGivesItsSquare) {
  const float a = 0.7f, c = std::cos(0.5235988f), s = std::sin(0.5235988f);
  const Mat3 rotated = {{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
  for (const Mat3& m : {kIdentity, rotated}) {
    grid_with_patches(4, 4, 2);
    unit_cells(m);
    close_boundaries();
    set_flag(2, 3, 1, 13);
    velocity([&](P p) { return P{a * p.y, 0.0f, 0.0f}; });
    const std::vector<float> g = generation();
    for (size_t k = 0; k < g.size(); ++k) {
      if (k == size_t(cell(2, 3) - 1)) {
        EXPECT_EQ(g[k], 0.0f);
        continue;
      }
      EXPECT_NEAR(g[k], a * a, 2e-5f) << k;
    }
  }
}

// A shear u = 0.4 y, v = 0.9 x + 0.3 z across two blocks linked 1:1 in x, and in an x-cyclic
// slab a uniform flow: the linked grid gives the single block's values cell by cell; the uniform
// flow gives 0 in every cell, seam and link rows included.
TEST_F(Generation, AcrossALinkAsOnOneBlock) {
  const auto shear = [](P p) { return P{0.4f * p.y, 0.9f * p.x + 0.3f * p.z, 0.0f}; };
  grid_with_patches(4, 3, 2);
  unit_cells(kIdentity);
  velocity(shear);
  const std::vector<float> single = generation();
  side_by_side(4, 3, 2, 2);
  ASSERT_TRUE(linked(3, 2, 2, 1));
  unit_cells(kIdentity);
  NUMBLK = 2;
  velocity(shear);
  const std::vector<float> linked_g = generation();
  ASSERT_EQ(single.size(), linked_g.size());
  for (size_t k = 0; k < single.size(); ++k) EXPECT_NEAR(linked_g[k], single[k], 2e-5f) << k;
  velocity([](P) { return P{1.0f, -2.0f, 0.5f}; });
  for (const float g : generation()) EXPECT_NEAR(g, 0.0f, 1e-6f);

  MBON = false;
  grid_with_patches(4, 3, 1);
  unit_cells(kIdentity);
  KZXCY = words(1);
  F[KZXCY + 1] = 1.0f;
  XCYCLE = true;
  for (int32_t k = 1; k <= 3; ++k) KXCYC[k] = words((2 * NY + 2) * (NZ + 1));
  XCYGEO();
  velocity([](P) { return P{1.0f, -2.0f, 0.5f}; });
  for (const float g : generation()) EXPECT_NEAR(g, 0.0f, 1e-6f);
  // A shear along y is seen across the seam as in the middle of the slab.
  velocity([](P p) { return P{0.0f, 0.0f, 0.5f * p.y}; });
  for (const float g : generation()) EXPECT_NEAR(g, 0.25f, 2e-5f);
}

// GXGENF of a CCM run with blocks hands its slab to UNGENB: the generation store holds a^2.
TEST_F(Generation, GxgenfHandsOver) {
  grid_with_patches(3, 3, 1);
  unit_cells(kIdentity);
  velocity([](P p) { return P{0.5f * p.y, 0.0f, 0.0f}; });
  CCM = true;
  NUMBLK = 2;
  IGR = 19;
  ISC = 4;
  INDVAR = 3;
  GXGENF(1, 30);
  for (int32_t i = 1; i <= 9; ++i) EXPECT_NEAR(F[L0F(30) + i], 0.25f, 1e-5f) << i;
}

// Across a sliding interface (block 2, the moving region, shifting at speed 2 along x): seen
// from the fixed block a far cell's x velocity gains the block's speed, seen from the moving block
// it loses it; the two far cells of a wider face are averaged by volume.
TEST_F(Generation, SlidingInterfaceVelocity) {
  grid_with_patches(2, 4, 1);
  patch("MBD1", 8, 1, 2, 1, 2, 1, 1);
  patch("MBD2", 8, 1, 2, 3, 4, 1, 1);
  patch("MBL1-2", 4, 1, 2, 2, 2, 1, 1);
  patch("MBL2-1", 5, 1, 2, 3, 3, 1, 1);
  build_links(2);
  unit_cells(kIdentity);
  velocity([](P p) { return P{1.0f + p.x, 3.0f, 0.0f}; });
  const int32_t box[7] = {0, 1, 2, 3, 4, 1, 1};
  std::copy(box, box + 7, RGNBOX);
  SLDSPD = 2.0f;
  float u, v, w;
  UNSLDV(0, 1, cell_index(1, 2, 1), u, v, w);
  EXPECT_NEAR(u, F[at(L0WF(21), 1, 3, 1)] + 2.0f, 1e-5f);
  EXPECT_NEAR(v, 3.0f, 1e-5f);
  EXPECT_NEAR(w, 0.0f, 1e-6f);
  UNSLDV(0, 2, cell_index(2, 3, 1), u, v, w);
  EXPECT_NEAR(u, F[at(L0WF(21), 2, 2, 1)] - 2.0f, 1e-5f);
  // Both cells of the region: nothing to convert.
  RGNBOX[3] = 1;
  UNSLDV(0, 1, cell_index(1, 2, 1), u, v, w);
  EXPECT_NEAR(u, F[at(L0WF(21), 1, 3, 1)], 1e-5f);
}

// A sector of an annulus (4 cells of 0.2 rad, periodic in x by rotation) in solid-body rotation
// u = -y, v = x: no strain, so G vanishes but for the small error of differences on curved cells.
// At the seam the partner row's velocity is turned into the ghost cell's frame; taken unturned
// it would show the sector's angle as a false shear.
TEST_F(Generation, RotatedCyclicSeamSeesTheTurnedVelocity) {
  grid_with_patches(4, 3, 1);
  unit_cells(kIdentity);
  const float dtheta = 0.2f;
  auto corner = [&](int32_t i, int32_t j, int32_t k) {
    const float r = 2.0f + 0.3f * j, t = dtheta * i;
    return P{r * std::cos(t), r * std::sin(t), float(k)};
  };
  for (int32_t k = 0; k <= NZ; ++k) {
    for (int32_t i = 0; i <= NX; ++i) {
      for (int32_t j = 0; j <= NY; ++j) {
        const int32_t e = k * (NX + 1) * (NY + 1) + i * (NY + 1) + j + 1;
        const P c = corner(i, j, k);
        F[L0B[XCORNR] + e] = c.x, F[L0B[YCORNR] + e] = c.y, F[L0B[ZCORNR] + e] = c.z;
      }
    }
  }
  L0B[VOLUME] = 0;  // the cells' own parallelepipeds
  GRDSET(1);
  KZXCY = words(1);
  F[KZXCY + 1] = 1.0f;
  XCYCLE = true;
  for (int32_t k = 1; k <= 3; ++k) KXCYC[k] = words((2 * NY + 2) * (NZ + 1));
  XCYGEO();
  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      P c{0, 0, 0};
      for (const int32_t di : {0, 1}) {
        for (const int32_t dj : {0, 1}) {
          const P q = corner(ix - 1 + di, iy - 1 + dj, 0);
          c.x += 0.25f * q.x, c.y += 0.25f * q.y;
        }
      }
      F[at(L0WF(21), ix, iy, 1)] = -c.y;
      F[at(L0WF(22), ix, iy, 1)] = c.x;
    }
  }
  const std::vector<float> g = generation();
  float inner = 0.0f, seam = 0.0f;
  for (int32_t ix = 1; ix <= NX; ++ix) {
    for (int32_t iy = 1; iy <= NY; ++iy) {
      float& worst = ix == 1 || ix == NX ? seam : inner;
      worst = std::max(worst, g[(ix - 1) * NY + iy - 1]);
    }
  }
  EXPECT_LT(inner, 0.01f);
  EXPECT_LT(seam, 0.01f);
}

}  // namespace
}  // namespace braxo
