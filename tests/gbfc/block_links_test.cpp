// Blocks and block links of the collocated body-fitted method on small hand-built grids: the
// block and link tables, the orientation maps and signs, the maps of the link cells, every copy
// routine against a hand table, the index decoding, and the stops on data the tables cannot hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/messages/stop.hpp"
#include "control/storage_requests.hpp"
#include "gbfc/block_setup.hpp"
#include "gbfc/gbfs_fixture.hpp"
#include "gbfc/link_copies.hpp"
#include "support/named_entries.hpp"

namespace braxo {
namespace {

using testing_support::add_named;
using testing_support::box;

constexpr int32_t CELL = 1, EAST = 2, WEST = 3, NORTH = 4, SOUTH = 5;

class GbfsLinks : public testing_support::Gbfs {
 protected:
  // Blocks IX 1..3 and 4..6 of a 6 x 2 x 1 grid linked across x: side 1 on the east face of
  // block 1 at IX = 2, side 2 on the west face of block 2 at IX = 5. NFM is not NX*NY, so a map
  // in the wrong index form shows.
  void two_blocks() {
    grid_with(6, 2, 1, box(1, 1, 1));
    NFM = NXNYST + 5;
    flow_variables(false);
    patch("MBD1", CELL, {1, 3, 1, 2, 1, 1});
    patch("MBD2", CELL, {4, 6, 1, 2, 1, 1});
    patch("MBL1A", EAST, {2, 2, 1, 2, 1, 1});
    patch("MBL2B", WEST, {5, 5, 1, 2, 1, 1});
    IGR = 1;
    BFSTRT();
    BFINIT();
    gbfs_blocks_and_links();
  }
};

TEST_F(GbfsLinks, RunWithoutBlockPatchesHasOneBlockAndIgnoresItsLinks) {
  grid_with(3, 2, 2, box(1, 1, 1));
  flow_variables(false);
  patch("MBL1A", EAST, {1, 1, 1, 2, 1, 2});
  patch("MBL1B", WEST, {3, 3, 1, 2, 1, 2});
  start_method();
  EXPECT_EQ(gbbl.NBLK, 1);
  EXPECT_EQ(gbbl.NMBL, 0);
  EXPECT_FALSE(gbfs.GBLINK);
  const int32_t ext[7] = {0, 2, 1, 3, 1, 2, 1};
  for (int k = 1; k <= 6; ++k) {
    EXPECT_EQ(gbbl.extent[k][1], ext[k]);
    EXPECT_EQ(gbbl.solution[k][1], ext[k]);
  }
  EXPECT_EQ(gbbl.count[3][1], 3);
  EXPECT_EQ(gbbl.count[2][1], 2);
}

TEST_F(GbfsLinks, TwoBlocksLinkedAcrossX) {
  two_blocks();
  ASSERT_EQ(gbbl.NBLK, 2);
  ASSERT_EQ(gbbl.NMBL, 2);
  EXPECT_TRUE(gbfs.GBLINK);
  // Each linked face pulls its block in by one cell.
  EXPECT_EQ(gbbl.solution[FACE_E][1], 2);
  EXPECT_EQ(gbbl.extent[FACE_E][1], 3);
  EXPECT_EQ(gbbl.solution[FACE_W][2], 5);
  EXPECT_EQ(gbbl.extent[FACE_W][2], 4);
  EXPECT_EQ(gblk[1].face, FACE_E);
  EXPECT_EQ(gblk[2].face, FACE_W);
  EXPECT_EQ(gblk[1].partner, 2);
  EXPECT_EQ(gblk[1].block, 1);
  EXPECT_EQ(gblk[2].block, 2);
  // The opposite-face map and its parity signs.
  const int32_t map[7] = {0, 2, 1, 4, 3, 6, 5};
  for (int k = 1; k <= 6; ++k) {
    EXPECT_EQ(gblk[1].map[k], map[k]);
    EXPECT_EQ(gblk[1].sign[k], 1);
  }
  // Side 1's cells (2, iy) land in block 2's halo column 4; side 2's (5, iy) in column 3.
  for (int32_t i = 1; i <= 2; ++i) {
    EXPECT_EQ(LNKMP1(1, i, 1, 1), i + 3 * NY);
    EXPECT_EQ(LNKMP2(1, i, 1, 1), i + 3 * NY);
    EXPECT_EQ(LNKMP1(1, i, 1, 2), i + 2 * NY);
  }
}

TEST_F(GbfsLinks, OrientationWenMapsNorthToWestEastToEastHighToNorth) {
  grid_with(4, 4, 4, box(1, 1, 1));
  flow_variables(false);
  patch("MBD1", CELL, {1, 4, 1, 2, 1, 4});
  patch("MBD2", CELL, {1, 4, 3, 4, 1, 4});
  patch("MBL1A", NORTH, {1, 1, 2, 2, 1, 1});  // one cell each: any turn of the axes fits
  patch("MBL2B", SOUTH, {1, 1, 3, 3, 1, 1});
  add_named("GCV", "MBL2B", 'C', "WEN");
  BFSTRT();
  BFINIT();
  gbfs_blocks_and_links();
  const int32_t map_a[7] = {0, 4, 3, 3, 4, 1, 2};
  const int32_t sign_a[7] = {0, 1, 1, -1, -1, -1, -1};
  const int32_t map_b[7] = {0, 5, 6, 3, 4, 0, 0};
  for (int k = 1; k <= 6; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(gblk[1].map[k], map_a[k]);
    EXPECT_EQ(gblk[1].sign[k], sign_a[k]);
    if (map_b[k]) { EXPECT_EQ(gblk[2].map[k], map_b[k]); }
  }
}

TEST_F(GbfsLinks, ThreeLinkPatchesInARowAndTwoLinksOnOneFace) {
  grid_with(6, 4, 1, box(1, 1, 1));
  flow_variables(false);
  patch("MBD1", CELL, {1, 3, 1, 4, 1, 1});
  patch("MBD2", CELL, {4, 6, 1, 4, 1, 1});
  patch("MBL1A", EAST, {2, 2, 1, 2, 1, 1});
  patch("MBL2A", WEST, {5, 5, 1, 2, 1, 1});
  patch("MBL1B", EAST, {2, 2, 3, 4, 1, 1});  // the third starts a new link with the next patch
  patch("MBL2B", WEST, {5, 5, 3, 4, 1, 1});
  BFSTRT();
  BFINIT();
  gbfs_blocks_and_links();
  EXPECT_EQ(gbbl.NMBL, 4);
  EXPECT_EQ(gblk[1].patch, 3);
  EXPECT_EQ(gblk[2].patch, 4);
  EXPECT_EQ(gblk[3].patch, 5);
  EXPECT_EQ(gblk[4].patch, 6);
  // Two links on block 1's east face pull it in once.
  EXPECT_EQ(gbbl.solution[FACE_E][1], 2);
  EXPECT_EQ(gbbl.solution[FACE_W][2], 5);
}

TEST_F(GbfsLinks, LinkIndexRunsBackwardsForAnOddOrientationCode) {
  two_blocks();
  gblk[2].map[3] = 3;  // direction x of side 2 maps onto the other side's east: reversed
  // Partner range x 5..5, shift of face 4 (west) -1: local x position 1 gives 5 - 1 + 1 - 1.
  EXPECT_EQ(LNKIDX(2, 1, 1, 1, 3, FACE_W), 4);
  gblk[2].ext[3] = 6;  // a partner range 5..6: position 1 gives the last index
  EXPECT_EQ(LNKIDX(2, 1, 1, 1, 3, 0), 6);
  EXPECT_EQ(LNKIDX(2, 2, 1, 1, 3, 0), 5);
  gblk[2].map[3] = 4;  // even code: forward from the first index
  EXPECT_EQ(LNKIDX(2, 2, 1, 1, 3, 0), 6);
}

TEST_F(GbfsLinks, CopyRoutinesAgainstAHandTable) {
  two_blocks();
  const int32_t wf = 3000000, st = 3100000;
  auto k = [](int32_t ix, int32_t iy) { return gbfs_k(ix, iy, 1); };
  auto kp = [](int32_t ix, int32_t iy) { return gbfs_kp(ix, iy, 1); };
  for (int32_t i = 0; i <= 200; ++i) F[wf + i] = F[st + i] = static_cast<float>(i);
  LNKCPY(wf);
  BFFLVS(st);
  for (int32_t iy = 1; iy <= 2; ++iy) {
    EXPECT_EQ(F[wf + k(4, iy)], static_cast<float>(k(2, iy)));   // side 1: (2,iy) -> (4,iy)
    EXPECT_EQ(F[wf + k(3, iy)], static_cast<float>(k(5, iy)));   // side 2: (5,iy) -> (3,iy)
    EXPECT_EQ(F[st + kp(4, iy)], static_cast<float>(kp(2, iy)));
    EXPECT_EQ(F[st + kp(3, iy)], static_cast<float>(kp(5, iy)));
  }
  EXPECT_EQ(F[wf + k(1, 1)], static_cast<float>(k(1, 1)));  // other cells untouched
  // Direction tables: side 1's x direction maps onto face 3 with sign -1 after a turn.
  const int32_t t1 = 3200000, t2 = 3300000, t3 = 3400000;
  for (int32_t i = 0; i <= 20; ++i) F[t1 + i] = F[t2 + i] = F[t3 + i] = 10.0f + i;
  FaceLocations table{0, t1, t1, t2, t2, t3, 0};
  gblk[1].map[3] = 4;
  gblk[1].sign[3] = -1;
  LNKVEC(table);
  EXPECT_EQ(F[t2 + k(4, 1)], -(10.0f + k(2, 1)));  // sign applied, into V_4 = t2
  EXPECT_EQ(F[t1 + k(4, 1)], 10.0f + k(2, 1));     // y: code 2 -> t1, sign +1
  EXPECT_EQ(F[t3 + k(4, 1)], 10.0f + k(4, 1));     // z: entry 6 is 0, skipped
  LNKDIR(table);
  EXPECT_EQ(F[t2 + k(4, 1)], 10.0f + k(2, 1));     // no sign
}

TEST_F(GbfsLinks, LaterLinkWinsOnTheSameTarget) {
  two_blocks();
  gbbl.NMBL = 3;
  gblk[3] = gblk[1];
  gblk[3].ext = gblk[1].ext;
  const int32_t wf = 3000000;
  for (int32_t i = 0; i <= 40; ++i) F[wf + i] = static_cast<float>(i);
  // Side 3 writes the same targets as side 1 from a store that says 99 everywhere.
  GXMAKE(gblk[3].map1, 2, " ");
  set_word_int(gblk[3].map1 + 1, gbfs_k(6, 1, 1));
  set_word_int(gblk[3].map1 + 2, gbfs_k(6, 2, 1));
  LNKCPY(wf);
  EXPECT_EQ(F[wf + gbfs_k(6, 1, 1)], static_cast<float>(gbfs_k(2, 1, 1)));
  gbbl.NMBL = 0;
  F[wf + 1] = 77.0f;
  LNKCPY(wf);  // no links: nothing moves
  EXPECT_EQ(F[wf + 1], 77.0f);
}

TEST_F(GbfsLinks, IndexDecodingRoundTrip) {
  const struct {
    int32_t nx, ny, nz;
  } kGrids[] = {{3, 4, 2}, {1, 1, 5}, {3, 1, 2}, {1, 3, 2}};
  for (const auto& g : kGrids) {
    NX = g.nx, NY = g.ny, NZ = g.nz;
    NXNYST = NX * NY;
    for (int32_t iz = 1; iz <= NZ; ++iz)
      for (int32_t ix = 1; ix <= NX; ++ix)
        for (int32_t iy = 1; iy <= NY; ++iy) {
          int32_t a, b, c;
          IDXDEC(a, b, c, gbfs_k(ix, iy, iz));
          EXPECT_EQ(a, ix);
          EXPECT_EQ(b, iy);
          EXPECT_EQ(c, iz);
        }
  }
}

// ---- Data the tables cannot hold -------------------------------------------------------------

class GbfsLinkStops : public GbfsLinks {
 protected:
  void prepare() {
    grid_with(6, 2, 1, box(1, 1, 1));
    flow_variables(false);
    BFSTRT();
    BFINIT();
  }
};

TEST_F(GbfsLinkStops, BadLinkDataStopNamingThePatch) {
  struct Case {
    const char* what;
    std::vector<std::tuple<std::string, int32_t, std::array<int32_t, 6>>> patches;
    const char* named;
  };
  const Case kCases[] = {
      {"no partner after an odd link patch",
       {{"MBD1", CELL, {1, 3, 1, 2, 1, 1}}, {"MBD2", CELL, {4, 6, 1, 2, 1, 1}},
        {"MBL1A", EAST, {2, 2, 1, 2, 1, 1}}},
       "patch MBL1A"},
      {"block number not a digit",
       {{"MBD1", CELL, {1, 3, 1, 2, 1, 1}}, {"MBLXA", EAST, {2, 2, 1, 2, 1, 1}},
        {"MBL1B", WEST, {5, 5, 1, 2, 1, 1}}},
       "patch MBLXA"},
      {"block number beyond NBLK",
       {{"MBD1", CELL, {1, 3, 1, 2, 1, 1}}, {"MBL1A", EAST, {2, 2, 1, 2, 1, 1}},
        {"MBL2B", WEST, {5, 5, 1, 2, 1, 1}}},
       "patch MBL2B"},
      {"sides of unequal counts",
       {{"MBD1", CELL, {1, 3, 1, 2, 1, 1}}, {"MBD2", CELL, {4, 6, 1, 2, 1, 1}},
        {"MBL1A", EAST, {2, 2, 1, 2, 1, 1}}, {"MBL2B", WEST, {5, 5, 1, 1, 1, 1}}},
       "patch MBL2B"},
      {"blocks holding more cells than the grid",
       {{"MBD1", CELL, {1, 6, 1, 2, 1, 1}}, {"MBD2", CELL, {4, 6, 1, 2, 1, 1}}},
       "patch MBD2"},
      {"a map outside the grid",
       {{"MBD1", CELL, {1, 3, 1, 2, 1, 1}}, {"MBD2", CELL, {4, 6, 1, 2, 1, 1}},
        {"MBL1A", EAST, {2, 2, 1, 2, 1, 1}}, {"MBL2B", WEST, {1, 1, 1, 2, 1, 1}}},
       "outside the grid"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    prepare();
    NUMPAT = 0;
    for (const auto& [name, type, ext] : c.patches) patch(name, type, ext);
    EXPECT_THROW(gbfs_blocks_and_links(), ProgramStop);
    EXPECT_TRUE(shown(c.named)) << shown_lines();
  }
}

TEST_F(GbfsLinkStops, MoreThan200BlocksStop) {
  prepare();
  for (int b = 1; b <= 201; ++b) patch("MBD" + std::to_string(b), CELL, {1, 1, 1, 1, 1, 1});
  NX = NY = NZ = 1000;  // room for the cells, so that the count of blocks stops first
  EXPECT_THROW(gbfs_blocks_and_links(), ProgramStop);
  EXPECT_TRUE(shown("more than 200 block patches")) << shown_lines();
}

TEST_F(GbfsLinkStops, LinkDescriptionWithAnUnknownFaceEndsTheProgram) {
  prepare();
  patch("MBD1", CELL, {1, 3, 1, 2, 1, 1});
  patch("MBD2", CELL, {4, 6, 1, 2, 1, 1});
  patch("MBL1A", EAST, {2, 2, 1, 2, 1, 1});
  patch("MBL2B", WEST, {5, 5, 1, 2, 1, 1});
  add_named("GCV", "MBL2B", 'C', "WEX");
  EXPECT_THROW(gbfs_blocks_and_links(), ProgramStop);
  EXPECT_TRUE(shown("ERROR in LINK description.")) << shown_lines();
  EXPECT_TRUE(shown("RUN terminated !!!"));
}

}  // namespace
}  // namespace braxo
