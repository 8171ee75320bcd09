// MGREST and MGPROL between successive levels.
#include <gtest/gtest.h>

#include <vector>

#include "amg/grid_transfers.hpp"

namespace braxo {
namespace {

using V = std::vector<float>;

TEST(GridTransfers, RestrictionOfALine) {
  const V rf = {0, 4, 0, 0, 0};
  for (int itype : {0, 1}) {
    V bc(3, 9.0f), xc(3, 9.0f);
    MGREST(rf.data(), xc.data(), bc.data(), itype, 5, 1, 1, 3, 1, 1, 1, 1);
    EXPECT_EQ(bc, (itype == 0 ? V{0, 0, 0} : V{0, 1, 0})) << itype;
    EXPECT_EQ(xc, (V{0, 0, 0}));
  }
  // Along y the interior coarse cell averages its fine cell's south and north neighbours.
  V bc(3), xc(3);
  MGREST(rf.data(), xc.data(), bc.data(), 1, 1, 5, 1, 1, 3, 1, 1, 1);
  EXPECT_EQ(bc, (V{0, 1, 0}));
}

// Interior coarse cells of a plane and of a block take 0.5 of their fine cell and 1/8 or 1/12
// of the face neighbours' sum; boundary cells keep the injected value; two components.
TEST(GridTransfers, WeightedRestrictionOfPlaneAndBlock) {
  // 5 x 5 plane -> 3 x 3; fine cell (3,3) carries (8, 16), its neighbours (2, 0) each.
  V rf(2 * 25, 0.0f);
  auto fine = [](int i, int j) { return 2 * ((i - 1) + 5 * (j - 1)); };
  rf[fine(3, 3)] = 8.0f, rf[fine(3, 3) + 1] = 16.0f;
  for (auto [i, j] : {std::pair{2, 3}, {4, 3}, {3, 2}, {3, 4}}) rf[fine(i, j)] = 2.0f;
  rf[fine(5, 5)] = 7.0f;
  V bc(2 * 9), xc(2 * 9);
  MGREST(rf.data(), xc.data(), bc.data(), 1, 5, 5, 1, 3, 3, 1, 2, 1);
  EXPECT_FLOAT_EQ(bc[2 * 4], 0.5f * 8.0f + 0.125f * 8.0f);
  EXPECT_FLOAT_EQ(bc[2 * 4 + 1], 8.0f);
  EXPECT_FLOAT_EQ(bc[2 * 8], 7.0f);
  // 3 x 3 x 3 coarse from 5 x 5 x 5: only the centre is averaged, six neighbours at 1/12.
  V r3(125, 0.0f);
  auto f3 = [](int i, int j, int k) { return (i - 1) + 5 * ((j - 1) + 5 * (k - 1)); };
  r3[f3(3, 3, 3)] = 6.0f;
  for (auto [i, j, k] : {std::tuple{2, 3, 3}, {4, 3, 3}, {3, 2, 3}, {3, 4, 3}, {3, 3, 2}, {3, 3, 4}})
    r3[f3(i, j, k)] = 1.0f;
  r3[f3(1, 1, 1)] = 5.0f;
  V b3(27), x3(27);
  MGREST(r3.data(), x3.data(), b3.data(), 1, 5, 5, 5, 3, 3, 3, 1, 1);
  EXPECT_FLOAT_EQ(b3[13], 3.0f + 6.0f * (1.0f / 12.0f));
  EXPECT_EQ(b3[0], 5.0f);
  // A coarse plane 2 x 5 has no interior cell: injection only.
  V rp(4 * 9, 1.0f), bp(2 * 5), xp(2 * 5);
  rp[0] = 3.0f;
  MGREST(rp.data(), xp.data(), bp.data(), 1, 2, 9, 1, 2, 5, 1, 1, 1);
  EXPECT_EQ(bp, (V{3, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
}

// Fine cells between coarse cells take the plain mean of their 1, 2, 4 or 8 coarse cells; an
// even line keeps its uneven interval at the side the level's parity gives.
TEST(GridTransfers, ProlongationOfALineAndABlock) {
  {
    V xf(5, 0.0f);
    const V xc = {0, 1, 0};
    MGPROL(xf.data(), xc.data(), 5, 1, 1, 3, 1, 1, 1, 1);
    EXPECT_EQ(xf, (V{0, 0.5f, 1, 0.5f, 0}));
  }
  const V xc = {1, 2, 3, 4};
  V odd(6, 0.0f), even(6, 0.0f);
  MGPROL(odd.data(), xc.data(), 6, 1, 1, 4, 1, 1, 1, 1);
  MGPROL(even.data(), xc.data(), 6, 1, 1, 4, 1, 1, 1, 2);
  EXPECT_EQ(odd, (V{1, 2, 2.5f, 3, 3.5f, 4}));
  EXPECT_EQ(even, (V{1, 1.5f, 2, 2.5f, 3, 4}));
  // The added correction keeps what the fine unknowns held.
  V base(6, 10.0f);
  MGPROL(base.data(), xc.data(), 6, 1, 1, 4, 1, 1, 1, 2);
  EXPECT_EQ(base, (V{11, 11.5f, 12, 12.5f, 13, 14}));
  // 3 x 3 x 3 fine from 2 x 2 x 2 coarse (ratio 1: no coarsening of directions of 3): copy.
  // 5 x 5 x 5 from 3 x 3 x 3: the fine cell (2,2,2) lies between 8 coarse cells.
  V c3(27, 0.0f);
  for (int w = 0; w < 27; ++w) c3[w] = static_cast<float>(w);
  V f3(125, 0.0f);
  MGPROL(f3.data(), c3.data(), 5, 5, 5, 3, 3, 3, 1, 1);
  const float mean8 = (0 + 1 + 3 + 4 + 9 + 10 + 12 + 13) / 8.0f;
  EXPECT_FLOAT_EQ(f3[1 + 5 * (1 + 5 * 1)], mean8);
  EXPECT_FLOAT_EQ(f3[2 + 5 * (2 + 5 * 2)], 13.0f);
  EXPECT_FLOAT_EQ(f3[1 + 5 * (2 + 5 * 2)], (12.0f + 13.0f) / 2.0f);
}

}  // namespace
}  // namespace braxo
