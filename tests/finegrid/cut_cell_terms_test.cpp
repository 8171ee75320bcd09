// Cut-cell corrections of the slab: geometry of cut cells, face-patch values scaled by the open
// face, and the swept-volume flux of a sliding domain.
#include "finegrid/cut_cell_terms.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "assembly/assembly_words.hpp"
#include "finegrid/cut_cell_case.hpp"
#include "rundata/standard_variables.hpp"
#include "util/scoped_word.hpp"

namespace braxo {
namespace {

using testing_support::Cut;

class CutTerms : public testing_support::CutCellCase {
 protected:
  // A slab store of domain 1 (6 cells) filled with v.
  static int32_t slab_store(float v) {
    const int32_t l = block(NXNYD[1]);
    for (int32_t j = 1; j <= NXNYD[1]; ++j) F[l + j] = v;
    return l;
  }
  static int32_t j_of(int32_t ix, int32_t iy) { return iy + (ix - 1) * NYDOM[1]; }
};

TEST_F(CutTerms, GeometryOfCutCells) {
  const ScopedWord<int32_t> var(INDVAR, stdvar::U1);
  KXYVOL = slab_store(1.0f);
  KXYDX = slab_store(1.0f), KXYDY = slab_store(1.0f), KXYDZ = slab_store(1.0f);
  KXYDXG = slab_store(1.0f), KXYDYG = 0, KXYDZG = slab_store(1.0f);
  const int32_t l = add(1, {2, 1, 1, 0.25f, {1.0f, 0.0f, 0.0f}, 4});
  F[l + 7] = 1.1f;  // fluid centroid 0.1 of the width above the west face
  const int32_t last = add(1, {3, 2, 1, 0.5f, {1.0f, 0.0f, 0.0f}, 4});
  F[last + 7] = 2.9f;
  set_bit(1, cell(1, 3, 1, 1), 13);  // solid east neighbour of the cut cell
  FGPBGM(1);
  const int32_t j = j_of(2, 1);
  EXPECT_EQ(F[KXYVOL + j], 0.25f);
  EXPECT_FLOAT_EQ(F[KXYDX + j], 0.2f);
  EXPECT_FLOAT_EQ(F[KXYDXG + j], 2.5f - 1.1f);  // the solid neighbour's centre less the centroid
  EXPECT_FLOAT_EQ(F[KXYDY + j], 0.6f);          // centroid y 0.7 in a cell 0..1
  EXPECT_FLOAT_EQ(F[KXYDZ + j], 0.4f);          // centroid z 0.8
  // The node distances to fluid neighbours are measured from the cut cell's centroid too: the
  // fluid cell above (centre 1.5) is 0.7 from the centroid at z 0.8; the west cell (centre 0.5)
  // keeps its grid width, and its east node, the cut cell's centroid at x 1.1, lies 0.6 away.
  EXPECT_FLOAT_EQ(F[KXYDZG + j], 0.7f);
  EXPECT_EQ(F[KXYDX + j_of(1, 1)], 1.0f);
  EXPECT_FLOAT_EQ(F[KXYDXG + j_of(1, 1)], 0.6f);
  // The domain's last cell along x is not adjusted in x, even when cut.
  EXPECT_EQ(F[KXYDX + j_of(3, 2)], 1.0f);
  EXPECT_EQ(F[KXYVOL + j_of(3, 2)], 0.5f);
  // Enthalpy is left alone.
  F[KXYVOL + j] = 1.0f;
  INDVAR = stdvar::H1;
  FGPBGM(1);
  EXPECT_EQ(F[KXYVOL + j], 1.0f);
}

// U1 in a 3 x 2 slab with a solid cell at (3, 1): which cells lose the diffusion of the face of
// the assembly's direction.
TEST_F(CutTerms, DiffusionRemovedNextToSolidCells) {
  set_bit(1, cell(1, 3, 1, 1), 13);
  const ScopedWord<int32_t> slab(IZSTEP, 1);
  struct Row {
    int32_t var, direction;
    std::vector<float> kd11;  // by slab index: (1,1) (1,2) (2,1) (2,2) (3,1) (3,2)
  };
  const std::vector<Row> rows = {
      {stdvar::U1, 3, {0, 1, 0, 1, 0, 1}},  // own: east solid, or the one two cells on
      {stdvar::U1, 1, {1, 1, 0, 1, 0, 1}},  // cross: the velocity's east neighbour solid
      {stdvar::V1, 3, {1, 1, 0, 1, 0, 1}},  // cross for V: east solid, or north's east
      {stdvar::H1, 3, {1, 1, 1, 1, 1, 1}},  // a scalar: no effect
      {stdvar::P1, 1, {1, 1, 1, 1, 1, 1}},
  };
  for (const Row& r : rows) {
    const ScopedWord<int32_t> var(INDVAR, r.var), dir(NDIREC, r.direction);
    KD11 = slab_store(1.0f);
    FGZRDF(KD11);
    std::vector<float> got;
    for (int32_t j = 1; j <= 6; ++j) got.push_back(F[KD11 + j]);
    EXPECT_EQ(got, r.kd11) << r.var << " in direction " << r.direction;
  }
}

// The convection fluxes of the north, east and high faces are zeroed where the face touches a
// cut cell, in the main grid and in the embedded domain alike; the other faces keep theirs.
TEST_F(CutTerms, ConvectionFluxesOfFacesTouchingCutCellsAreZeroed) {
  add(1, {2, 1, 1, 0.5f, {1.0f, 0.0f, 0.0f}, 4});
  add(2, {5, 2, 2, 0.5f, {0.0f, 1.0f, 0.0f}, 4});
  for (int32_t d = 1; d <= 2; ++d)
    for (const int32_t f : {1, 3, 5}) {
      L0QDF[d][f] = block(NCELLD[d]);
      for (int32_t c = 1; c <= NCELLD[d]; ++c) F[L0QDF[d][f] + c] = 1.0f;
    }
  SCLCNV();
  // Domain 1 (3 x 2 x 2): the cut cell (2,1,1) shuts its own north, east and high faces and the
  // east face of (1,1,1); nothing lies below it in y or z.
  const auto zeroed = [&](int32_t d, int32_t f, int32_t ix, int32_t iy, int32_t iz) {
    return F[L0QDF[d][f] + cell(d, ix, iy, iz)] == 0.0f;
  };
  for (int32_t iz = 1; iz <= 2; ++iz)
    for (int32_t ix = 1; ix <= 3; ++ix)
      for (int32_t iy = 1; iy <= 2; ++iy) {
        const bool own = ix == 2 && iy == 1 && iz == 1;
        EXPECT_EQ(zeroed(1, 1, ix, iy, iz), own) << ix << iy << iz;
        EXPECT_EQ(zeroed(1, 3, ix, iy, iz), own || (ix == 1 && iy == 1 && iz == 1)) << ix << iy << iz;
        EXPECT_EQ(zeroed(1, 5, ix, iy, iz), own) << ix << iy << iz;
      }
  // Domain 2 (5 x 2 x 2): the cut cell (5,2,2) is the last along every direction; the faces below
  // it are those of (4,2,2) east, (5,1,2) north and (5,2,1) high.
  EXPECT_TRUE(zeroed(2, 3, 4, 2, 2) && zeroed(2, 1, 5, 1, 2) && zeroed(2, 5, 5, 2, 1));
  EXPECT_TRUE(zeroed(2, 1, 5, 2, 2) && zeroed(2, 3, 5, 2, 2) && zeroed(2, 5, 5, 2, 2));
  int32_t shut = 0;
  for (const int32_t f : {1, 3, 5})
    for (int32_t c = 1; c <= NCELLD[2]; ++c) shut += F[L0QDF[2][f] + c] == 0.0f;
  EXPECT_EQ(shut, 6);
  for (const int32_t f : {1, 3, 5}) L0QDF[1][f] = L0QDF[2][f] = 0;
}

// A low face (codes 2, 4, 6) of a cell is the high face of the cell below along that direction:
// with solid cells in both slabs, every velocity loses the diffusion of a low face exactly where
// the cell below loses that of its high face.
TEST_F(CutTerms, LowFacesLoseDiffusionWhereTheCellBelowLosesItsHighFace) {
  set_bit(1, cell(1, 3, 1, 1), 13);
  set_bit(1, cell(1, 1, 2, 2), 13);
  set_bit(1, cell(1, 2, 1, 2), 13);
  // kd11(var, direction, slab), by slab index.
  auto kd11 = [&](int32_t var, int32_t direction, int32_t iz) {
    const ScopedWord<int32_t> v(INDVAR, var), dir(NDIREC, direction), slab(IZSTEP, iz);
    KD11 = slab_store(1.0f);
    FGZRDF(KD11);
    return std::vector<float>(&F[KD11 + 1], &F[KD11 + 7]);
  };
  for (int32_t var : {stdvar::U1, stdvar::V1, stdvar::W1}) {
    // High face of slab 1 against the low face of slab 2.
    EXPECT_EQ(kd11(var, 6, 2), kd11(var, 5, 1)) << var;
    // East face of column ix against the west face of column ix + 1 (NY = 2 cells apart), and
    // north of row 1 against south of row 2, in both slabs.
    for (int32_t iz = 1; iz <= 2; ++iz) {
      const std::vector<float> east = kd11(var, 3, iz), west = kd11(var, 4, iz);
      const std::vector<float> north = kd11(var, 1, iz), south = kd11(var, 2, iz);
      for (int32_t j = 1; j <= 4; ++j) EXPECT_EQ(west[j + 1], east[j - 1]) << var << " " << j;
      for (int32_t j = 1; j <= 6; j += 2) EXPECT_EQ(south[j], north[j - 1]) << var << " " << j;
    }
  }
  // W1's own low face in slab 2 (the last along z): between W of the cell below and W of the
  // cell, removed where the cell or the cell below is solid: (1,2) and (2,1) are, (3,1) has a
  // solid cell below.
  EXPECT_EQ(kd11(stdvar::W1, 6, 2), (std::vector<float>{1, 0, 0, 1, 0, 1}));
}

TEST_F(CutTerms, FacePatchValuesScaledByTheOpenFace) {
  const int32_t l = add(1, {2, 1, 1, 0.25f, {1.0f, 0.0f, 0.0f}, 4});
  F[l + 15] = 0.5f;  // east face half open
  F[l + 18] = 0.25f;  // low face a quarter open
  set_bit(1, cell(1, 1, 2, 1), 13);
  struct Row {
    int32_t type;
    float cut, solid;
  };
  for (const Row r : {Row{2, 2.0f, 0.0f}, Row{17, 2.0f, 0.0f}, Row{22, 1.0f, 0.0f},
                      Row{1, 4.0f, 4.0f}, Row{8, 4.0f, 4.0f}}) {
    const int32_t lv = slab_store(4.0f), la = slab_store(1.0f);
    PBFACS(lv, la, r.type, 1, 3, 1, 2, 1);
    EXPECT_EQ(F[lv + j_of(2, 1)], r.cut) << r.type;
    EXPECT_EQ(F[lv + j_of(1, 2)], r.solid) << r.type;
    EXPECT_EQ(F[lv + j_of(3, 2)], 4.0f) << r.type;
  }
  // A face of no area has no open share: the value stays, rather than 0/0.
  const int32_t lv = slab_store(4.0f), la = slab_store(0.0f);
  PBFACS(lv, la, 2, 1, 3, 1, 2, 1);
  EXPECT_EQ(F[lv + j_of(2, 1)], 4.0f);
}

TEST_F(CutTerms, SweptVolumeOfASlidingDomain) {
  KSU = slab_store(0.0f);
  KRHO1 = slab_store(1.5f);
  const ScopedWord<int32_t> slab(IZSTEP, 1);
  FGFLXB();
  for (int32_t j = 1; j <= NXNYD[1]; ++j) EXPECT_EQ(F[KSU + j], 0.0f) << "at rest";
  VSLIDE[1][3] = VSLIDE[1][4] = 2.0f;
  set_bit(1, cell(1, 2, 1, 1), 13);
  add(1, {2, 2, 1, 0.5f, {3.0f, 4.0f, 0.0f}, 4});
  FGFLXB();
  EXPECT_EQ(F[KSU + j_of(1, 1)], -2.0f * 1.5f);  // solid east neighbour: -A u
  EXPECT_EQ(F[KSU + j_of(3, 1)], 2.0f * 1.5f);   // solid west neighbour: +A u
  EXPECT_EQ(F[KSU + j_of(2, 1)], 0.0f);          // solid itself
  EXPECT_EQ(F[KSU + j_of(2, 2)], 6.0f * 1.5f);   // cut: u Ax only, its solid south not counted
  EXPECT_EQ(F[KSU + j_of(1, 2)], 0.0f);
}

}  // namespace
}  // namespace braxo
