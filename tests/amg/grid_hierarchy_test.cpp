// Level counts and sizes, the work layout, the grid shape and the cell maps between levels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "amg/grid_levels.hpp"
#include "amg/grid_topology.hpp"
#include "amg/library_aliases.hpp"
#include "amg/library_messages.hpp"
#include "util/messages/stop.hpp"
#include "window/console/recorded_unit.hpp"

namespace braxo {
namespace {

using testing_support::RecordedUnit;

TEST(GridLevels, LevelCountsAndSizes) {
  struct Case {
    int ni, nj, nk, levels;
  } cases[] = {{3, 3, 3, 1}, {4, 1, 1, 2}, {5, 5, 5, 2}, {10, 1, 1, 4}, {2, 2, 2, 1},
               {17, 3, 1, 4}, {100, 1, 1, 7}, {1000, 1, 1, 10}, {9, 4, 1, 3}, {6, 9, 1, 3}};
  for (const Case& c : cases) {
    EXPECT_EQ(NLEVMX(c.ni, c.nj, c.nk), c.levels) << c.ni << "x" << c.nj << "x" << c.nk;
    EXPECT_EQ(MAXLEV(c.ni, c.nj, c.nk), c.levels);
  }
  // Per direction: 17 -> 9 -> 5 -> 3 -> 3, 16 -> 9, 10 -> 6 -> 4 -> 3, 3, 2 and 1 stay.
  const struct {
    int n;
    std::vector<int> sizes;
  } directions[] = {{17, {17, 9, 5, 3, 3}}, {16, {16, 9, 5, 3}}, {10, {10, 6, 4, 3, 3}},
                    {7, {7, 4, 3}},         {3, {3, 3, 3}},     {2, {2, 2}},
                    {1, {1, 1}}};
  for (const auto& d : directions) {
    for (size_t l = 0; l < d.sizes.size(); ++l) {
      EXPECT_EQ(NCOARS(static_cast<int>(l) + 1, d.n), d.sizes[l]) << d.n << " level " << l + 1;
      EXPECT_EQ(LEVDIM(static_cast<int>(l) + 1, d.n), d.sizes[l]);
    }
  }
  EXPECT_EQ(NCOARS(0, 17), 17);
}

TEST(GridLevels, WordsPerEntry) {
  const int expected[6] = {4, 7, 9, 10, 16, 4};
  for (int iar = 0; iar <= 5; ++iar) EXPECT_EQ(NCBLK(iar, 2), expected[iar]) << iar;
  EXPECT_EQ(NCOEFA(7, 3), 9);
}

// 9 x 4 x 1, NV 2, five points, IAR 0, three levels (9 x 4, 5 x 3, 3 x 3): 30 words per coarse
// cell; level 2 at word 1, its right-hand side at 301, level 3 at 451, length 720.
TEST(GridLevels, WorkLayoutOfThreeLevels) {
  auto at = [](int level, int item) { return LEVPTR(9, 4, 1, 2, 4, 5, 0, 4, level, item); };
  EXPECT_EQ(at(2, 1), 1);
  EXPECT_EQ(at(2, 4 * 5 + 1), 301);
  EXPECT_EQ(at(3, 1), 451);
  EXPECT_EQ(at(4, 1) - 1, 720);
  // A grid of one level needs no words at all for IAR 0 without GMRES.
  EXPECT_EQ(LEVPTR(3, 3, 3, 1, 1, 7, 0, 1, 2, 1) - 1, 0);
  // The finest level's area comes first, whatever the grid.
  EXPECT_EQ(LEVPTR(9, 4, 1, 2, 4, 5, 3, 4, 2, 1), 3 * 36 + 1);
  float w[1];
  const LevelItems items = level_items(w, 9, 4, 1, 2, 4, 5, 0, 4, 3);
  EXPECT_EQ(items.a - w, 450);
  EXPECT_EQ(items.b - w, 450 + 20 * 9);
  EXPECT_EQ(items.x - items.b, 2 * 9);
  EXPECT_EQ(items.r - items.x, 2 * 9);
  EXPECT_EQ(items.d - items.r, 2 * 9);
}

TEST(GridTopology, ShapeFlags) {
  struct Case {
    int ni, nj, nk, flag;
  } cases[] = {{4, 1, 1, 1}, {1, 4, 1, 2}, {1, 1, 4, 3}, {4, 4, 1, 4},
               {5, 1, 3, 5}, {1, 2, 2, 6}, {2, 2, 2, 7}};
  for (const Case& c : cases) {
    bool f[7];
    TOPOIN(c.ni, c.nj, c.nk, f[0], f[1], f[2], f[3], f[4], f[5], f[6]);
    for (int k = 0; k < 7; ++k) EXPECT_EQ(f[k], k + 1 == c.flag) << c.ni << c.nj << c.nk << k;
  }
}

// A grid of no shape writes its sizes on the library's unit and stops the program.
TEST(GridTopology, GridOfNoShapeStops) {
  struct Case {
    int ni, nj, nk;
    const char* line;
  } cases[] = {{1, 1, 1, " ERROR IN TOPOIN : (NI,NJ,NK)=    1    1    1"},
               {0, 4, 1, " ERROR IN TOPOIN : (NI,NJ,NK)=    0    4    1"}};
  for (const Case& c : cases) {
    RecordedUnit unit(71);
    multigrid_unit = unit.unit();
    bool f[7];
    EXPECT_THROW(TOPOIN(c.ni, c.nj, c.nk, f[0], f[1], f[2], f[3], f[4], f[5], f[6]), ProgramStop);
    EXPECT_EQ(unit.records(), std::vector<std::string>{c.line});
  }
}

TEST(GridTopology, EntryOffsets) {
  struct Case {
    int ni, nj, nk, npts, entry, di, dj, dk;
  } cases[] = {{4, 4, 1, 9, 6, -1, 1, 0},  {4, 4, 1, 9, 9, 1, -1, 0}, {1, 4, 4, 5, 2, 0, -1, 0},
               {1, 4, 4, 5, 1, 0, 0, 1},   {4, 1, 1, 3, 1, 1, 0, 0},  {4, 1, 1, 3, 3, 0, 0, 0},
               {3, 3, 3, 7, 6, 0, 0, 1},   {3, 3, 3, 27, 8, -1, 1, 1}, {3, 3, 3, 27, 27, 1, -1, -1},
               {5, 1, 3, 5, 5, 0, 0, -1}};
  for (const Case& c : cases) {
    int di = 9, dj = 9, dk = 9;
    L2NB(c.ni, c.nj, c.nk, c.npts, c.entry, di, dj, dk);
    EXPECT_EQ(di, c.di) << c.entry;
    EXPECT_EQ(dj, c.dj) << c.entry;
    EXPECT_EQ(dk, c.dk) << c.entry;
  }
}

TEST(GridTopology, EntryThatNoOffsetCarriesStops) {
  for (int entry : {0, 6}) {
    RecordedUnit unit(72);
    multigrid_unit = unit.unit();
    int di, dj, dk;
    EXPECT_THROW(L2NB(1, 4, 4, 5, entry, di, dj, dk), ProgramStop);
    EXPECT_EQ(unit.records(), std::vector<std::string>{" ERROR_IN_L2NB"});
  }
}

// Fine cells of the coarse cells and coarse cells of the fine cells, for N = 3, 6, 7 at both
// parities of the finer level's number.
TEST(GridTopology, CellMapsBetweenLevels) {
  struct Case {
    int n, level, offset, ratio;
    std::vector<int> fine_of_coarse;  // coarse 1..NC
    std::vector<int> coarse_of_fine;  // fine 1..N
    std::vector<bool> coincides;      // fine 1..N
  } cases[] = {
      {6, 2, -1, 2, {1, 3, 5, 6}, {1, 1, 2, 2, 3, 4}, {true, false, true, false, true, true}},
      {6, 1, -2, 2, {1, 2, 4, 6}, {1, 2, 2, 3, 3, 4}, {true, true, false, true, false, true}},
      {7, 2, -1, 2, {1, 3, 5, 7}, {1, 1, 2, 2, 3, 3, 4},
       {true, false, true, false, true, false, true}},
      {7, 1, -1, 2, {1, 3, 5, 7}, {1, 1, 2, 2, 3, 3, 4},
       {true, false, true, false, true, false, true}},
      {3, 1, 0, 1, {1, 2, 3}, {1, 2, 3}, {true, true, true}},
      {3, 2, 0, 1, {1, 2, 3}, {1, 2, 3}, {true, true, true}},
  };
  for (const Case& c : cases) {
    int offset, ratio;
    GRPAIR(c.level, c.n, offset, ratio);
    EXPECT_EQ(offset, c.offset) << c.n << " level " << c.level;
    EXPECT_EQ(ratio, c.ratio);
    int off2, ratio2;
    CRSDIR(c.level, c.n, off2, ratio2);
    EXPECT_EQ(off2, offset);
    for (size_t ic = 0; ic < c.fine_of_coarse.size(); ++ic)
      EXPECT_EQ(IC2IF(static_cast<int>(ic) + 1, offset, ratio, c.n), c.fine_of_coarse[ic]);
    for (int f = 1; f <= c.n; ++f) {
      const int ic = IF2IC(f, offset, ratio, c.n);
      EXPECT_EQ(ic, c.coarse_of_fine[f - 1]) << c.n << " fine " << f;
      EXPECT_EQ(IC2IF(ic, offset, ratio, c.n) == f, c.coincides[f - 1]) << c.n << " fine " << f;
    }
    // The indices a neighbour beyond the grid has are never coarse cells.
    for (int beyond : {0, c.n + 1})
      EXPECT_NE(IC2IF(IF2IC(beyond, offset, ratio, c.n), offset, ratio, c.n), beyond);
  }
}

}  // namespace
}  // namespace braxo
