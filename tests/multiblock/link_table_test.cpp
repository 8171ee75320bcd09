// The link build on hand-built grids of two and three blocks against hand-worked tables: codes,
// entries, run-length pairs and sub-face records; the look-ups over them; the link-patch reader
// and its stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "block_grid.hpp"
#include "util/messages/stop.hpp"
#include "window/console/recorded_unit.hpp"
#include "multiblock/link_lookup.hpp"
#include "multiblock/multiblock_data.hpp"

namespace braxo {
namespace {

using testing_support::BlockGrid;

class LinkTable : public BlockGrid {
 protected:
  // The entries of face d as (key, A, B, domain).
  std::vector<std::array<int32_t, 4>> entries(int32_t d) {
    std::vector<std::array<int32_t, 4>> e;
    for (int32_t j = 0; j < link_entries[d]; ++j) {
      std::array<int32_t, 4> w{};
      for (int32_t k = 0; k < 4; ++k) w[k] = static_cast<int32_t>(std::lround(F[LNKPTR[d] + 4 * j + k + 1]));
      e.push_back(w);
    }
    return e;
  }
  std::vector<std::array<int32_t, 2>> pairs(int32_t d) {
    std::vector<std::array<int32_t, 2>> p;
    for (int32_t j = 0; j < run_pairs[d]; ++j) {
      p.push_back({static_cast<int32_t>(F[LRUNPT[d] + 2 * j + 1]), static_cast<int32_t>(F[LRUNPT[d] + 2 * j + 2])});
    }
    return p;
  }
  static int32_t L(int32_t ix, int32_t iy, int32_t iz) { return cell_index(ix, iy, iz); }
};

// Two 3 x 2 x 2 blocks side by side, east face of block 1 to the west face of block 2.
TEST_F(LinkTable, EastToWestOneToOne) {
  grid_with_patches(6, 2, 2);
  patch("MBD1", 8, 1, 3, 1, 2, 1, 2);
  patch("MBD2", 8, 4, 6, 1, 2, 1, 2);
  patch("MBL1-2", 2, 3, 3, 1, 2, 1, 2);
  patch("MBL2-1", 3, 4, 4, 1, 2, 1, 2);
  build_links(2);
  EXPECT_EQ(NLKFAC, 8);
  EXPECT_EQ(NLKRUN, 1);
  for (int32_t iz = 1; iz <= 2; ++iz) {
    for (int32_t iy = 1; iy <= 2; ++iy) {
      EXPECT_EQ(code(3, iy, iz), 5);
      EXPECT_EQ(code(4, iy, iz), 7);
      EXPECT_EQ(link(3, 3, iy, iz), std::make_pair(L(4, iy, iz), L(4, iy, iz)));
      EXPECT_EQ(link(4, 4, iy, iz), std::make_pair(L(3, iy, iz), L(3, iy, iz)));
      EXPECT_EQ(LNKFAC(3, L(3, iy, iz), L(4, iy, iz), L(4, iy, iz)), 4);
      EXPECT_EQ(code(2, iy, iz), 1);
    }
  }
  // Entries in increasing cell order with the far domain; no sub-faces.
  const auto e = entries(3);
  ASSERT_EQ(e.size(), 4u);
  EXPECT_EQ(e[0], (std::array<int32_t, 4>{L(3, 1, 1), L(4, 1, 1), L(4, 1, 1), 2}));
  EXPECT_EQ(e[3], (std::array<int32_t, 4>{L(3, 2, 2), L(4, 2, 2), L(4, 2, 2), 2}));
  EXPECT_EQ(entries(4)[1], (std::array<int32_t, 4>{L(4, 2, 1), L(3, 2, 1), L(3, 2, 1), 1}));
  EXPECT_FALSE(link_face_present[1] || link_face_present[5]);
  EXPECT_EQ(run_pairs[3], 0);
}

// Block 2 is twice as fine in x and y across the high face of block 1: four far cells a face.
TEST_F(LinkTable, TwiceFinerAcrossTheHighFace) {
  twice_finer_above();
  EXPECT_EQ(NLKFAC, 20);
  EXPECT_EQ(code(3, 3, 1), 101);  // outside both blocks
  const auto e = entries(5);
  ASSERT_EQ(e.size(), 4u);
  const int32_t first[4][3] = {{17, 33, 38}, {18, 35, 40}, {21, 41, 46}, {22, 43, 48}};
  for (int32_t k = 0; k < 4; ++k) {
    EXPECT_EQ(e[k], (std::array<int32_t, 4>{first[k][0], first[k][1], first[k][2], 2}));
    EXPECT_EQ(cell_code(first[k][0]), 11);
    EXPECT_EQ(far_cell_count(first[k][1], first[k][2]), 4);
  }
  EXPECT_EQ(pairs(5), (std::vector<std::array<int32_t, 2>>{{4, 4}}));
  // Records of 1 + 4 words: keys at 1, 6, 11, 16 after the start of face 5's records.
  for (int32_t s = 0; s < 2; ++s) {
    EXPECT_EQ(LNKPOS(LSUBPT[s][5], 21, 5), LSUBPT[s][5] + 11);
    EXPECT_EQ(F[LSUBPT[s][5] + 16], 22.0f);
  }
  // The fine side: one coarse cell per face, low face, 2 x 2 fine cells on each coarse cell.
  EXPECT_EQ(link(6, 1, 1, 3), std::make_pair(L(1, 1, 2), L(1, 1, 2)));
  EXPECT_EQ(link(6, 2, 2, 3), std::make_pair(L(1, 1, 2), L(1, 1, 2)));
  EXPECT_EQ(link(6, 3, 2, 3), std::make_pair(L(2, 1, 2), L(2, 1, 2)));
  EXPECT_EQ(link(6, 4, 4, 3), std::make_pair(L(2, 2, 2), L(2, 2, 2)));
  EXPECT_EQ(code(4, 4, 3), 13);
}

// Three blocks one cell wide in a row, each joined east to west to the next: a block's first and
// last column are one, and its patches tell its east link from its west link (both once landed on
// the west face, where the first kept the face and the other was lost).
TEST_F(LinkTable, BlocksOneCellWideKeepBothLinks) {
  grid_with_patches(3, 2, 1);
  for (int32_t b = 1; b <= 3; ++b) patch("MBD" + std::to_string(b), 8, b, b, 1, 2, 1, 1);
  patch("MBL1-2", 2, 1, 1, 1, 2, 1, 1);
  patch("MBL2-1", 3, 2, 2, 1, 2, 1, 1);
  patch("MBL2-3", 2, 2, 2, 1, 2, 1, 1);
  patch("MBL3-2", 3, 3, 3, 1, 2, 1, 1);
  build_links(3);
  for (int32_t iy = 1; iy <= 2; ++iy) {
    EXPECT_EQ(code(1, iy, 1), 5);
    EXPECT_EQ(code(2, iy, 1), 5 * 7);
    EXPECT_EQ(code(3, iy, 1), 7);
    EXPECT_EQ(link(3, 1, iy, 1), std::make_pair(L(2, iy, 1), L(2, iy, 1)));
    EXPECT_EQ(link(4, 2, iy, 1), std::make_pair(L(1, iy, 1), L(1, iy, 1)));
    EXPECT_EQ(link(3, 2, iy, 1), std::make_pair(L(3, iy, 1), L(3, iy, 1)));
    EXPECT_EQ(link(4, 3, iy, 1), std::make_pair(L(2, iy, 1), L(2, iy, 1)));
  }
}

// The east face of block 1 meets the east face of block 2 (reversed), which is twice as fine in y.
TEST_F(LinkTable, ReversedFinerPartner) {
  grid_with_patches(6, 4, 1);
  patch("MBD1", 8, 1, 2, 1, 2, 1, 1);
  patch("MBD2", 8, 3, 6, 1, 4, 1, 1);
  patch("MBL1-2", 2, 2, 2, 1, 2, 1, 1);
  patch("MBL2-1", 2, 6, 6, 1, 4, 1, 1);
  build_links(2);
  EXPECT_EQ(code(2, 1, 1), 5 * 23);
  EXPECT_EQ(link(3, 2, 1, 1), std::make_pair(L(6, 3, 1), L(6, 4, 1)));
  EXPECT_EQ(link(3, 2, 2, 1), std::make_pair(L(6, 1, 1), L(6, 2, 1)));
  // The far face is the east face of block 2: the reversal prime turns W into E.
  EXPECT_EQ(LNKFAC(3, L(2, 1, 1), L(6, 3, 1), L(6, 4, 1)), 3);
  EXPECT_EQ(link(3, 6, 1, 1), std::make_pair(L(2, 2, 1), L(2, 2, 1)));
  EXPECT_EQ(link(3, 6, 4, 1), std::make_pair(L(2, 1, 1), L(2, 1, 1)));
  EXPECT_EQ(code(6, 3, 1), 5 * 23);
  EXPECT_EQ(pairs(3), (std::vector<std::array<int32_t, 2>>{{2, 2}}));
}

// The east face of block 1 joined to the south face of block 2.
TEST_F(LinkTable, EastFaceJoinedToSouthFace) {
  grid_with_patches(6, 4, 1);
  patch("MBD1", 8, 1, 2, 1, 2, 1, 1);
  patch("MBD2", 8, 3, 4, 3, 4, 1, 1);
  patch("MBL1-2", 2, 2, 2, 1, 2, 1, 1);
  patch("MBL2-1", 5, 3, 4, 3, 3, 1, 1);
  build_links(2);
  // A > 0, B < 0: the far face lies across the other axis, here the south face.
  EXPECT_EQ(link(3, 2, 1, 1), std::make_pair(L(4, 3, 1), -L(4, 3, 1)));
  EXPECT_EQ(link(3, 2, 2, 1), std::make_pair(L(3, 3, 1), -L(3, 3, 1)));
  EXPECT_EQ(code(2, 1, 1), 5);
  EXPECT_EQ(LNKFAC(3, L(2, 1, 1), L(4, 3, 1), -L(4, 3, 1)), 2);
  EXPECT_EQ(link(2, 3, 3, 1), std::make_pair(L(2, 2, 1), -L(2, 2, 1)));
  EXPECT_EQ(link(2, 4, 3, 1), std::make_pair(L(2, 1, 1), -L(2, 1, 1)));
  EXPECT_EQ(code(4, 3, 1), 3);
  EXPECT_EQ(LNKFAC(2, L(4, 3, 1), L(2, 1, 1), -L(2, 1, 1)), 3);
}

// A 2 x 2 x 2 block refines the coarse cell (3, 2, 2), which lies on the coarse block's east
// boundary: every fine cell links to the coarse cells around the region except across that
// boundary, and the coarse cells around it link to the fine block's boundary layer.
TEST_F(LinkTable, FineBlockInsideCoarseBlock) {
  grid_with_patches(6, 4, 3);
  patch("MBD1", 8, 1, 3, 1, 3, 1, 3);
  patch("MBD2", 8, 5, 6, 1, 2, 1, 2);
  patch("MBL1-2", 8, 3, 3, 2, 2, 2, 2);
  patch("MBL2-1", 8, 5, 6, 1, 2, 1, 2);
  build_links(2);
  EXPECT_EQ(NLKFAC, 25);
  EXPECT_EQ(NLKRUN, 6);
  EXPECT_EQ(code(3, 2, 2), 101);
  // A corner cell: south, west and low links.
  EXPECT_EQ(code(5, 1, 1), 3 * 7 * 13);
  EXPECT_EQ(link(2, 5, 1, 1), std::make_pair(L(3, 1, 2), L(3, 1, 2)));
  EXPECT_EQ(link(4, 5, 1, 1), std::make_pair(L(2, 2, 2), L(2, 2, 2)));
  EXPECT_EQ(link(6, 5, 1, 1), std::make_pair(L(3, 2, 1), L(3, 2, 1)));
  // On the coarse block's east boundary: no east link.
  EXPECT_EQ(code(6, 2, 2), 2 * 11);
  EXPECT_EQ(link(1, 6, 2, 2), std::make_pair(L(3, 3, 2), L(3, 3, 2)));
  EXPECT_EQ(link(5, 6, 2, 2), std::make_pair(L(3, 2, 3), L(3, 2, 3)));
  // The coarse side: four fine cells each.
  EXPECT_EQ(link(3, 2, 2, 2), std::make_pair(L(5, 1, 1), L(5, 2, 2)));
  EXPECT_EQ(link(1, 3, 1, 2), std::make_pair(L(5, 1, 1), L(6, 1, 2)));
  EXPECT_EQ(link(2, 3, 3, 2), std::make_pair(L(5, 2, 1), L(6, 2, 2)));
  EXPECT_EQ(link(5, 3, 2, 1), std::make_pair(L(5, 1, 1), L(6, 2, 1)));
  EXPECT_EQ(link(6, 3, 2, 3), std::make_pair(L(5, 1, 2), L(6, 2, 2)));
  EXPECT_EQ(code(4, 2, 2), 101);
  EXPECT_FALSE(linked(4, 4, 2, 2));
  for (int32_t d : {1, 2, 3, 5, 6}) EXPECT_EQ(pairs(d), (std::vector<std::array<int32_t, 2>>{{4, 1}}));
  EXPECT_EQ(pairs(4), (std::vector<std::array<int32_t, 2>>{}));
}

// The east face of block 1 joined to the low face of block 2, which is twice as fine along the
// far axis and faces the other way: the far cells of each face are the two cells of block 2 that
// it covers (x 3..4), never a cell beyond block 2's face.
TEST_F(LinkTable, EastFaceJoinedToReversedFinerLowFace) {
  grid_with_patches(4, 2, 3);
  patch("MBD1", 8, 1, 2, 1, 2, 1, 1);
  patch("MBD2", 8, 3, 4, 1, 2, 2, 3);
  patch("MBL1-2", 2, 2, 2, 1, 2, 1, 1);
  patch("MBL2-1", 7, 3, 4, 1, 2, 2, 2);
  build_links(2);
  for (int32_t iy = 1; iy <= 2; ++iy) {
    EXPECT_EQ(link(3, 2, iy, 1), std::make_pair(-L(3, iy, 2), L(4, iy, 2)));
    EXPECT_EQ(far_cell_count(-L(3, iy, 2), L(4, iy, 2)), 2);
    EXPECT_EQ(link(6, 3, iy, 2), std::make_pair(L(2, iy, 1), -L(2, iy, 1)));
    EXPECT_EQ(link(6, 4, iy, 2), std::make_pair(L(2, iy, 1), -L(2, iy, 1)));
  }
  EXPECT_EQ(LNKFAC(3, L(2, 1, 1), -L(3, 1, 2), L(4, 1, 2)), 6);
  EXPECT_EQ(pairs(3), (std::vector<std::array<int32_t, 2>>{{2, 2}}));
}

// The first link found for a face is kept; a later patch over the same face changes nothing.
TEST_F(LinkTable, FirstLinkOfAFaceWins) {
  grid_with_patches(6, 2, 1);
  patch("MBD1", 8, 1, 3, 1, 2, 1, 1);
  patch("MBD2", 8, 4, 6, 1, 2, 1, 1);
  patch("MBL1-2", 2, 3, 3, 1, 2, 1, 1);
  patch("MBL2-1", 3, 4, 4, 1, 2, 1, 1);
  patch("MBL1-2", 2, 3, 3, 1, 1, 1, 1);  // a second link on cell (3, 1)
  patch("MBL2-1", 3, 6, 6, 1, 1, 1, 1);
  build_links(2);
  EXPECT_EQ(code(3, 1, 1), 5);
  EXPECT_EQ(link(3, 3, 1, 1), std::make_pair(L(4, 1, 1), L(4, 1, 1)));
}

// ---- Look-ups ----------------------------------------------------------------------------------

TEST_F(LinkTable, IndexRoundTripAndBoxPositions) {
  grid_with_patches(3, 4, 5);
  for (int32_t l = 1; l <= 60; ++l) {
    int32_t ix, iy, iz;
    IJKCEL(l, ix, iy, iz);
    EXPECT_EQ(cell_index(ix, iy, iz), l);
    EXPECT_TRUE(ix >= 1 && ix <= 3 && iy >= 1 && iy <= 4 && iz >= 1 && iz <= 5);
  }
  int32_t ix, iy, iz;
  IJKCEL(12, ix, iy, iz);
  EXPECT_EQ(std::vector<int32_t>({ix, iy, iz}), std::vector<int32_t>({3, 4, 1}));
  IJKCEL(13, ix, iy, iz);
  EXPECT_EQ(std::vector<int32_t>({ix, iy, iz}), std::vector<int32_t>({1, 1, 2}));
  IJKCEL(60, ix, iy, iz);
  EXPECT_EQ(std::vector<int32_t>({ix, iy, iz}), std::vector<int32_t>({3, 4, 5}));
  EXPECT_EQ(ICLCNT(cell_index(2, 2, 2), 2, 2, 2, 3, 3, 3), 1);
  EXPECT_EQ(ICLCNT(cell_index(3, 3, 3), 2, 2, 2, 3, 3, 3), 8);
  EXPECT_EQ(ICLCNT(cell_index(3, 2, 2), 2, 2, 2, 3, 3, 3), 3);
}

TEST_F(LinkTable, CodeTests) {
  grid_with_patches(2, 2, 1);
  KCTYP = words(4);
  F[KCTYP + 1] = 1.0f, F[KCTYP + 2] = 101.0f, F[KCTYP + 3] = 2.0f * 17.0f * 41.0f, F[KCTYP + 4] = 202.0f;
  EXPECT_FALSE(CSTATP(1, 3));  // MBON off: never
  EXPECT_FALSE(CELLOK(0, 1, 1));
  EXPECT_TRUE(CELLOK(1, 2, 1));  // the code of 101 is not read without MBON
  MBON = true;
  EXPECT_TRUE(CSTATP(1, 3));
  EXPECT_TRUE(CSTATP(7, 3));
  EXPECT_FALSE(CSTATP(2, 3));
  EXPECT_FALSE(CELLOK(1, 2, 1));
  EXPECT_TRUE(CELLOK(2, 2, 1));
  EXPECT_EQ(std::vector<bool>({CSTATS(1), CSTATS(2), CSTATS(3), CSTATS(4)}),
            std::vector<bool>({false, false, true, true}));
  EXPECT_TRUE(CSTP41(3));
  EXPECT_FALSE(CSTP41(4));
  // LNKFAC: the table, then the reversal attribute turns the result within its pair.
  F[KCTYP + 1] = 2.0f;
  EXPECT_EQ(LNKFAC(1, 1, 5, 6), 2);
  EXPECT_EQ(LNKFAC(1, 1, 5, -6), 4);
  EXPECT_EQ(LNKFAC(1, 1, -5, 6), 6);
  F[KCTYP + 1] = 2.0f * 17.0f;
  EXPECT_EQ(LNKFAC(1, 1, 5, 6), 1);
  F[KCTYP + 1] = 7.0f * 29.0f;
  EXPECT_EQ(LNKFAC(4, 1, 5, 6), 4);
}

// A list and a sub-face store written by hand: the first matching key wins; pairs (2, 3),
// (1, 5) put the keys at offsets 1, 4, 7, 10, 12, 14, ...; an absent key stops.
TEST_F(LinkTable, SearchesStopAtTheirEnds) {
  grid_with_patches(4, 4, 1);
  KCTYP = words(16 + 4 * 3);
  NLKFAC = 3;
  MBON = true;
  LNKPTR[3] = KCTYP + 16;
  link_face_present[3] = true;
  link_entries[3] = 3;
  const float list[12] = {5, 9, 9, 1, 6, 10, 11, 2, 5, 12, 12, 3};
  for (int32_t k = 0; k < 12; ++k) F[LNKPTR[3] + k + 1] = list[k];
  int32_t a, b, c;
  LNKFND(LNKPTR[3], 5, a, b, c);
  EXPECT_EQ(std::vector<int32_t>({a, b, c}), std::vector<int32_t>({9, 9, 1}));
  LNKAB(3, 6, a, b);
  EXPECT_EQ(std::vector<int32_t>({a, b}), std::vector<int32_t>({10, 11}));
  EXPECT_THROW(LNKAB(3, 7, a, b), ProgramStop);
  EXPECT_THROW(LNKAB(1, 5, a, b), ProgramStop);

  const int32_t store = words(40), runs = words(4);
  F[runs + 1] = 2, F[runs + 2] = 3, F[runs + 3] = 1, F[runs + 4] = 5;
  LRUNPT[3] = runs;
  run_pairs[3] = 2;
  const int32_t keys[8] = {1, 4, 7, 10, 12, 14, 16, 18};
  for (int32_t k = 0; k < 8; ++k) F[store + keys[k]] = static_cast<float>(100 + k);
  for (int32_t k = 0; k < 8; ++k) EXPECT_EQ(LNKPOS(store, 100 + k, 3), store + keys[k]);
  EXPECT_THROW(LNKPOS(store, 99, 3), ProgramStop);
}

// NBRVAL's four variants over a one-to-two link with NFM differing from NX*NY: the sign of L
// picks the storage or the linear index, the sign of LV the volume weights, the sign of K
// whether vacant and porous cells count.
TEST_F(LinkTable, NeighbourValueVariants) {
  grid_with_patches(4, 2, 1);
  patch("MBD1", 8, 1, 2, 1, 1, 1, 1);
  patch("MBD2", 8, 3, 4, 1, 2, 1, 1);
  patch("MBL1-2", 2, 2, 2, 1, 1, 1, 1);
  patch("MBL2-1", 3, 3, 3, 1, 2, 1, 1);
  build_links(2);
  cartesian({0, 1, 2, 3, 5}, {0, 1, 3}, {0, 1});
  ASSERT_NE(NFM, NXNYST);
  ASSERT_EQ(link(3, 2, 1, 1), std::make_pair(L(3, 1, 1), L(3, 2, 1)));
  const int32_t field = words(NFM + 16), linear = words(16);
  F[field + storage_index(3, 1, 1)] = 2.0f, F[field + storage_index(3, 2, 1)] = 8.0f;
  F[linear + L(3, 1, 1)] = 4.0f, F[linear + L(3, 2, 1)] = 10.0f;
  const int32_t l = L(2, 1, 1);
  // Volumes 1 and 2 (DY 1 and 2).
  EXPECT_FLOAT_EQ(NBRVAL(3, l, -field), 5.0f);
  EXPECT_FLOAT_EQ(NBRVAL(3, -l, -linear), 7.0f);
  EXPECT_FLOAT_EQ(NBRVAL(3, l, field), (2.0f + 2.0f * 8.0f) / 3.0f);
  EXPECT_FLOAT_EQ(NBRVAL(3, -l, linear), (4.0f + 2.0f * 10.0f) / 3.0f);
  set_flag(3, 2, 1, 15);  // the POR bit of the far cell (3, 2)
  EXPECT_FLOAT_EQ(NBRVAL(3, l, -field), 2.0f);
  EXPECT_FLOAT_EQ(NBRVAL(-3, l, -field), 5.0f);
  set_flag(3, 1, 1, 14);  // and the VAC bit of (3, 1): nothing left
  EXPECT_EQ(NBRVAL(3, l, -field), 0.0f);
  EXPECT_EQ(NBRVAL(3, l, field), 0.0f);
}

// ---- The link-patch reader ---------------------------------------------------------------------

TEST_F(LinkTable, PatchReaderCountsAndSlots) {
  grid_with_patches(6, 4, 3);
  patch("MBD1", 8, 1, 4, 1, 3, 1, 2);
  patch("MBL1-2", 6, 1, 4, 1, 3, 2, 2);        // a face of 4 x 3 cells: 12
  patch("MBL12-1", 8, 1, 4, 1, 3, 1, 2);       // equal to MBD1: extents 0; a volume: 52
  patch("MBL1-2", 8, 1, 4, 1, 2, 1, 2);        // one cell short in y: keeps its extents
  NUMBLK = 2;
  EXPECT_THROW(UNPATR(), ProgramStop);        // own domain 12 > NUMBLK
  NAMPAT[3] = "MBL1-12";
  EXPECT_THROW(UNPATR(), ProgramStop);        // partner 12 outside 1..NUMDOM
  NAMPAT[3] = "MBL1-1";
  UNPATR();
  EXPECT_EQ(NLKFAC, 12 + 52 + 2 * (2 * 2 + 4 * 2 + 4 * 2));
  EXPECT_EQ(NLKRUN, 2 * 3 + 1 / 2);
  const LinkSlot& face = link_slot(1, 1);
  EXPECT_EQ(std::vector<int32_t>({face.partner, face.izf, face.nx, face.ny, face.nz}),
            std::vector<int32_t>({2, 2, 4, 3, 0}));
  EXPECT_EQ(std::vector<int32_t>({link_slot(1, 2).nx, link_slot(1, 2).ny, link_slot(1, 2).nz}),
            std::vector<int32_t>({0, 0, 0}));
  EXPECT_EQ(std::vector<int32_t>({link_slot(1, 3).nx, link_slot(1, 3).ny, link_slot(1, 3).nz}),
            std::vector<int32_t>({4, 2, 2}));
  EXPECT_EQ(DOMBOX_MB[1][2], 4);
  // Domain characters that are not digits stop instead of indexing the tables.
  NAMPAT[2] = "MBLX-2";
  EXPECT_THROW(UNPATR(), ProgramStop);
}

TEST_F(LinkTable, PatchReaderStops) {
  grid_with_patches(6, 4, 1);
  patch("MBD1", 8, 1, 3, 1, 4, 1, 1);
  patch("MBD2", 8, 4, 6, 1, 4, 1, 1);
  patch("MBS1-2", 4, 1, 3, 4, 4, 1, 1);
  patch("MBS2-1", 5, 4, 6, 1, 1, 1, 1);
  NUMBLK = 2;
  UNPATR();
  EXPECT_TRUE(SLIDE);
  EXPECT_EQ(SLDPAT[2], 4);
  patch("MBS1-2", 2, 3, 3, 1, 4, 1, 1);
  try {
    UNPATR();
    FAIL();
  } catch (const ProgramStop&) {
    const auto lines = printed();
    EXPECT_NE(std::find(lines.begin(), lines.end(), " NOTE !!! Only ONE sliding LINK is"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), " permitted.       Aborted from UNPATR !!!"), lines.end());
  }
  // A sixth link of one domain.
  grid_with_patches(6, 4, 1);
  patch("MBD1", 8, 1, 3, 1, 4, 1, 1);
  for (int32_t k = 1; k <= 6; ++k) patch("MBL1-2", 2, 3, 3, k <= 4 ? k : 1, k <= 4 ? k : 1, 1, 1);
  EXPECT_THROW(UNPATR(), ProgramStop);
  // A link patch outside the grid.
  grid_with_patches(6, 4, 1);
  patch("MBL1-2", 2, 3, 3, 1, 5, 1, 1);
  EXPECT_THROW(UNPATR(), ProgramStop);
}

// The link table and the sub-face stores hold what the link patches counted; a table that
// would need more stops naming a patch instead of writing past its store.
TEST_F(LinkTable, TableLongerThanCountedStops) {
  grid_with_patches(4, 4, 3);
  patch("MBD1", 8, 1, 2, 1, 2, 1, 2);
  patch("MBD2", 8, 1, 4, 1, 4, 3, 3);
  patch("MBL1-2", 6, 1, 2, 1, 2, 2, 2);
  patch("MBL2-1", 7, 1, 4, 1, 4, 3, 3);
  NUMBLK = 2;
  UNPATR();
  ASSERT_EQ(NLKFAC, 20);
  // As the layout made the stores, but with the count of one patch fewer.
  NLKFAC = 16;
  const int32_t guard = NX * NY * NZ + 4 * 16;
  MBON = true;
  KCTYP = words(guard + 8);
  F[KCTYP + guard + 1] = 12345.0f;
  KRUNLN = words(4);
  KSUBF[0] = words(20);
  for (int32_t d = 1; d <= 6; ++d) LNKA[d] = words(48), LNKB[d] = words(48);
  for (int32_t l = 1; l <= 48; ++l) F[KCTYP + l] = 1.0f;
  for (int32_t iz = 1; iz <= 3; ++iz) {
    for (int32_t ix = 1; ix <= 4; ++ix) {
      for (int32_t iy = 1; iy <= 4; ++iy) {
        int32_t dom = 0;
        bool inside = false;
        FNDDOM(ix, iy, iz, dom, inside);
        if (inside) LNKSET(dom, ix, iy, iz, false);
      }
    }
  }
  EXPECT_THROW(LNKPAK(), ProgramStop);
  EXPECT_EQ(F[KCTYP + guard + 1], 12345.0f) << "nothing written past the table";
}

// ICLCNT of a cell outside its box: the line on unit 6, the units closed, the program stops.
TEST_F(LinkTable, CellOutsideTheBoxStopsAtOnce) {
  grid_with_patches(3, 3, 1);
  testing_support::RecordedUnit six(6);
  EXPECT_THROW(ICLCNT(cell_index(3, 3, 1), 1, 1, 1, 2, 2, 1), ProgramStop);
  EXPECT_EQ(six.records(), (std::vector<std::string>{" RUN terminated from ICLCNT !"}));
}

// A link whose partner domain names no slot back would build from a free slot: it stops.
TEST_F(LinkTable, PartnerSlotMustNameTheDomain) {
  grid_with_patches(6, 2, 1);
  patch("MBD1", 8, 1, 2, 1, 2, 1, 1);
  patch("MBD2", 8, 3, 4, 1, 2, 1, 1);
  patch("MBD3", 8, 5, 6, 1, 2, 1, 1);
  patch("MBL1-2", 2, 2, 2, 1, 2, 1, 1);
  patch("MBL2-3", 2, 4, 4, 1, 2, 1, 1);
  patch("MBL3-2", 3, 5, 5, 1, 2, 1, 1);
  EXPECT_THROW(build_links_unchecked(3), ProgramStop);
}

}  // namespace
}  // namespace braxo
