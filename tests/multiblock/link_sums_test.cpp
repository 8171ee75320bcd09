// The link sums and the face-velocity hand-over on a coarse block whose high face meets a 2 x 2
// box of cells of a second block (1:4 from below, 1:1 from above).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "block_grid.hpp"
#include "multiblock/cell_geometry_kernel.hpp"
#include "multiblock/link_sums.hpp"
#include "multiblock/unstructured_models.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"

namespace braxo {
namespace {

using testing_support::BlockGrid;
using testing_support::Mat3;

const Mat3 kIdentity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

class LinkSums : public BlockGrid {
 protected:
  // Block 1: cells (1..2, 1..2, 1..2); block 2: the slab z = 3; the high face of (1, 1, 2)
  // meets the box (1..2, 1..2, 3), slots 1..4 in order (1,1) (1,2) (2,1) (2,2).
  void two_blocks() {
    twice_finer_above();
    K3AH = words(48), K3AL = words(48);
    coarse = cell_index(1, 1, 2);
    fine = cell_index(1, 1, 3);
    const int32_t p0 = LNKPOS(LSUBPT[1][5], coarse, 5);
    for (int32_t k = 1; k <= 4; ++k) F[p0 + k] = static_cast<float>(k);
    F[K3AL + fine] = 2.5f;
  }
  int32_t far(int32_t k) const {  // the k-th far cell of the coarse cell
    const int32_t xy[5][2] = {{0, 0}, {1, 1}, {1, 2}, {2, 1}, {2, 2}};
    return cell_index(xy[k][0], xy[k][1], 3);
  }
  // A store of one word per cell at the linear index, holding value(l).
  template <class V>
  int32_t per_cell(V value) {
    const int32_t s = words(48);
    for (int32_t l = 1; l <= 48; ++l) F[s + l] = value(l);
    return s;
  }
  int32_t coarse = 0, fine = 0;
};

// LV 0 sums every slot; LV > 0 skips the vacant and porous far cells but not the solid one; a
// negated pointer takes differences, 0 over a uniform field; one far cell alike.
TEST_F(LinkSums, LinkSumForms) {
  two_blocks();
  const int32_t g = per_cell([](int32_t l) { return 0.5f * l; });
  lay_out({{20, "C1", field()}});
  const int32_t phi = L0WF(20);
  for (int32_t l = 1; l <= 48; ++l) {
    int32_t ix, iy, iz;
    IJKCEL(l, ix, iy, iz);
    F[at(phi, ix, iy, iz)] = 7.0f;
  }
  EXPECT_FLOAT_EQ(LNKSUM(-phi, 5, coarse), 0.0f);
  EXPECT_FLOAT_EQ(LNKSUM(-phi, 6, fine), 0.0f);
  F[at(phi, 2, 2, 3)] = 9.0f;  // slot 4
  set_flag(1, 2, 3, 14);        // slot 2 vacant
  set_flag(2, 1, 3, 15);        // slot 3 porous
  set_flag(2, 2, 3, 13);        // slot 4 solid: still summed
  EXPECT_FLOAT_EQ(LNKSUM(0, 5, coarse), 10.0f);
  EXPECT_FLOAT_EQ(LNKSUM(g, 5, coarse), 1.0f * 0.5f * far(1) + 4.0f * 0.5f * far(4));
  EXPECT_FLOAT_EQ(LNKSUM(-phi, 5, coarse), 4.0f * 2.0f);
  EXPECT_FLOAT_EQ(LNKSUM(g, 6, fine), 2.5f * 0.5f * coarse);
  set_flag(1, 1, 2, 14);  // the single far cell vacant: only the coefficient sum sees it
  EXPECT_FLOAT_EQ(LNKSUM(0, 6, fine), 2.5f);
  EXPECT_EQ(LNKSUM(g, 6, fine), 0.0f);
  EXPECT_EQ(LNKSUM(-phi, 6, fine), 0.0f);
  // The phase-2 store is read while a second-phase variable is solved.
  KSUBF[2] = 1;  // any non-zero: the records were laid out in stores 0 and 1 only
  LSUBPT[2][5] = LSUBPT[0][5];
  const int32_t p0 = LNKPOS(LSUBPT[0][5], coarse, 5);
  for (int32_t k = 1; k <= 4; ++k) F[p0 + k] = 100.0f;
  mb_first_phase = false;
  EXPECT_FLOAT_EQ(LNKSUM(0, 5, coarse), 400.0f);
  mb_first_phase = true;
  EXPECT_FLOAT_EQ(LNKSUM(0, 5, coarse), 10.0f);
}

// The velocity forms skip only solid far cells: a vacant one is summed; one solid far cell
// gives 0.
TEST_F(LinkSums, VelocityForms) {
  two_blocks();
  body_fitted({0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}, {0, 1, 2, 3}, kIdentity, false);
  const int32_t u = field(), v = field(), w = field(), ref = field();
  for (int32_t l = 1; l <= 48; ++l) {
    int32_t ix, iy, iz;
    IJKCEL(l, ix, iy, iz);
    F[at(w, ix, iy, iz)] = 1.0f + l;
    F[at(ref, ix, iy, iz)] = 0.25f * l;
  }
  mb_velocity_vector[0] = u, mb_velocity_vector[1] = v, mb_velocity_vector[2] = w;
  auto w_at = [&](int32_t l) { return 1.0f + l - 0.25f * l; };  // w - ref at cell l
  set_flag(1, 2, 3, 14);  // slot 2 vacant: summed
  set_flag(2, 2, 3, 13);  // slot 4 solid: skipped
  EXPECT_FLOAT_EQ(LNKVP(ref, 5, coarse, 99.0f, 0, 0, 2.0f, 2.0f),
                  1 * w_at(far(1)) + 2 * w_at(far(2)) + 3 * w_at(far(3)));
  // Across the 1:1 face the far cell lies straight below: the velocity along the face is w.
  const int32_t me[3] = {1, 1, 3};
  EXPECT_FLOAT_EQ(LNKVD(1, 1, 3, ref, 6, fine, 2.0f), 2.0f * w_at(coarse));
  EXPECT_FLOAT_EQ(LNKVP(ref, 6, fine, 2.0f, 0, 0, 1.0f, 1.0f), 2.0f * w_at(coarse));
  const int32_t own[3] = {1, 1, 2};
  float expected = 0.0f;
  for (int32_t k = 1; k <= 3; ++k) {
    int32_t j[3];
    IJKCEL(far(k), j[0], j[1], j[2]);
    expected += k * (VELFC2(own, 6, j) - 0.25f * far(k));
  }
  EXPECT_FLOAT_EQ(LNKVD(1, 1, 2, ref, 5, coarse, 99.0f), expected);
  set_flag(1, 1, 2, 13);
  EXPECT_EQ(LNKVD(me[0], me[1], me[2], ref, 6, fine, 2.0f), 0.0f);
  EXPECT_EQ(LNKVP(ref, 6, fine, 2.0f, 0, 0, 1.0f, 1.0f), 0.0f);
}

// MBSTEP hands the pair stores over: W1 only for N 7, W1 and W2 for N 8, zero at the faces
// with several far cells (all of block 1's top slab); nothing before CARTSV is set; U is skipped on a grid with NX = 1.
TEST_F(LinkSums, FaceVelocityHandover) {
  two_blocks();
  lay_out({{stdvar::U1, "U1", field()}, {stdvar::W1, "W1", field()}, {stdvar::W2, "W2", field()}});
  KSUFV[5] = per_cell([](int32_t l) { return 1.0f * l; });
  KDFACE[5] = per_cell([](int32_t l) { return -1.0f * l; });
  KSUFV[6] = per_cell([](int32_t l) { return 100.0f + l; });
  KDFACE[6] = per_cell([](int32_t) { return 0.5f; });
  KDW = slab_store(), KDW2 = slab_store();
  const int32_t w1 = L0WF(stdvar::W1), w2 = L0WF(stdvar::W2);
  for (int32_t i = 1; i <= 16; ++i) F[KDW + i] = F[KDW2 + i] = -9.0f;
  CARTSV = false;
  MBSTEP(8, 2);
  EXPECT_EQ(F[KDW + 2], -9.0f);
  CARTSV = true;
  MBSTEP(7, 2);
  const int32_t l = cell_index(3, 1, 2), i = cell(3, 1);  // beside the linked cells
  EXPECT_EQ(F[at(w1, 3, 1, 2)], 1.0f * l);
  EXPECT_EQ(F[KDW + i], -1.0f * l);
  EXPECT_EQ(F[KDW2 + i], -9.0f);
  EXPECT_EQ(F[at(w2, 3, 1, 2)], 0.0f);
  MBSTEP(8, 2);
  EXPECT_EQ(F[at(w2, 3, 1, 2)], 100.0f + l);
  EXPECT_EQ(F[KDW2 + i], 0.5f);
  for (const int32_t linked : {cell(1, 1), cell(1, 2), cell(2, 1), cell(2, 2)}) {
    EXPECT_EQ(F[at(w1, 1, 1, 2) + linked - 1], 0.0f);
    EXPECT_EQ(F[at(w2, 1, 1, 2) + linked - 1], 0.0f);
    EXPECT_EQ(F[KDW + linked], 0.0f);
    EXPECT_EQ(F[KDW2 + linked], 0.0f);
  }
  EXPECT_EQ(F[at(w1, 1, 1, 1)], 0.0f);  // other slabs untouched
  // The fine side's low face has one far cell: copied.
  MBSTEP(7, 3);
  EXPECT_EQ(F[at(w1, 1, 1, 3)], 1.0f * fine);
}

// U: N 3 copies phase 1 only, N 4 both phases; a grid with NX = 1 has no U faces to hand over,
// while V is copied there.
TEST_F(LinkSums, HandoverOfU) {
  for (const int32_t nx : {2, 1}) {
    SCOPED_TRACE(testing::Message() << "NX " << nx);
    grid_with_patches(nx, 3, 1);
    lay_out({{stdvar::U1, "U1", field()}, {stdvar::U2, "U2", field()}, {stdvar::V1, "V1", field()}});
    const int32_t n = nx * 3;
    for (int32_t c = 1; c <= 3; ++c) {
      KSUFV[c] = words(n), KDFACE[c] = words(n);
      for (int32_t l = 1; l <= n; ++l) F[KSUFV[c] + l] = 10.0f * c, F[KDFACE[c] + l] = 1.0f * c;
    }
    KDU = slab_store(), KDU2 = slab_store(), KDV = slab_store();
    CARTSV = true;
    const int32_t u1 = L0WF(stdvar::U1), u2 = L0WF(stdvar::U2);
    MBSTEP(stdvar::U1, 1);
    EXPECT_EQ(F[at(u1, 1, 2)], nx == 2 ? 10.0f : 0.0f);
    EXPECT_EQ(F[KDU + 2], nx == 2 ? 1.0f : 0.0f);
    EXPECT_EQ(F[at(u2, 1, 2)], 0.0f);
    MBSTEP(stdvar::U2, 1);
    EXPECT_EQ(F[at(u2, 1, 2)], nx == 2 ? 20.0f : 0.0f);
    EXPECT_EQ(F[KDU2 + 2], nx == 2 ? 2.0f : 0.0f);
    MBSTEP(stdvar::V1, 1);
    EXPECT_EQ(F[at(L0WF(stdvar::V1), 1, 2)], 30.0f);
    EXPECT_EQ(F[KDV + 2], 3.0f);
  }
}

}  // namespace
}  // namespace braxo
