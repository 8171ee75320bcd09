// Interface links of embedded grids: the records of 2:1 and 3:1 boxes in x, y and z by hand,
// the rewrite in place, and the indices a staggered velocity reads.
#include "finegrid/interface_links.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "finegrid/embedded_case.hpp"

namespace braxo {
namespace {

using testing_support::EmbeddedCase;
using Record = std::vector<int32_t>;

std::vector<Record> records(int32_t ivar = 0) {
  std::vector<Record> out;
  for_each_link(ivar, [&](const LinkWords& o) { out.emplace_back(o + 1, o + LKRLEN + 1); });
  return out;
}

class InterfaceLinks : public EmbeddedCase {};

// A 4 x 4 main grid with a ratio-2 grid over parent cells x 2..3, y 3..3: interfaces on all
// four sides, fine cells x 1..8 (1, 2 and 7, 8 the interface cells), y 1..6.
TEST_F(InterfaceLinks, RatioTwoInXAndYOnATwoDimensionalGrid) {
  main_grid({1, 1, 1, 1}, {1, 1, 1, 1}, {1}, 2);
  embed(2, 1, 2, 3, 3, 3, 1, 1, 2, 2, 1);
  finish({{14, "H1  ", 0, true}});
  // parent, its face, parent IX IY IZ, domain, face, fine x, fine y, fine z: no z links.
  const std::vector<Record> expected = {
      {1, 2, 2, 4, 1, 2, 1, 3, 4, 4, 4, 1, 1},  // north of parent column 2
      {1, 1, 2, 2, 1, 2, 2, 3, 4, 3, 3, 1, 1},  // south
      {1, 3, 1, 3, 1, 2, 4, 3, 3, 3, 4, 1, 1},  // west: fine x 3
      {1, 2, 3, 4, 1, 2, 1, 5, 6, 4, 4, 1, 1},
      {1, 1, 3, 2, 1, 2, 2, 5, 6, 3, 3, 1, 1},
      {1, 4, 4, 3, 1, 2, 3, 6, 6, 3, 4, 1, 1},  // east: fine x 6
  };
  EXPECT_EQ(records(), expected);
  EXPECT_EQ(F[L0STLN[1] + 1], 6.0f);
  EXPECT_EQ(F[L0STLN[1] + 2], 13.0f);

  // The rewrite in place makes no store and keeps the count.
  F[link_list().at(4) + 3] = 99.0f;
  const int32_t made = NFTOT;
  SETLNK_F(1, true);
  EXPECT_EQ(NFTOT, made);
  EXPECT_EQ(F[L0STLN[1] + 1], 6.0f);
  EXPECT_EQ(records(), expected);

  // V (its own face north) on the south link reads every y index one back; on a face along it
  // only the first fine y index; on the north link nothing moves.
  const std::vector<Record> v = records(5);
  EXPECT_EQ(v[1], (Record{1, 1, 2, 1, 1, 2, 2, 3, 4, 2, 2, 1, 1}));
  EXPECT_EQ(v[2], (Record{1, 3, 1, 3, 1, 2, 4, 3, 3, 2, 4, 1, 1}));
  EXPECT_EQ(v[0], expected[0]);
  // U on the west link reads the x indices one back, on the north link the first fine x.
  const std::vector<Record> u = records(3);
  EXPECT_EQ(u[2], (Record{1, 3, 0, 3, 1, 2, 4, 2, 2, 3, 4, 1, 1}));
  EXPECT_EQ(u[0], (Record{1, 2, 2, 4, 1, 2, 1, 2, 4, 4, 4, 1, 1}));
}

// A 3 x 3 x 3 main grid with a grid of ratios 1, 3, 3 over x 1..3, y 2, z 2: the box spans x, so
// only the y and z faces link; the fine y and z cells are 1, 2 | 3..5 | 6, 7.
TEST_F(InterfaceLinks, RatioThreeInYAndZ) {
  main_grid({1, 1, 1}, {1, 1, 1}, {1, 1, 1}, 2);
  embed(2, 1, 1, 3, 2, 2, 2, 2, 1, 3, 3);
  finish({{14, "H1  ", 0, true}});
  const std::vector<Record> r = records();
  ASSERT_EQ(r.size(), 12u);
  EXPECT_EQ(r[0], (Record{1, 2, 1, 3, 2, 2, 1, 1, 1, 5, 5, 3, 5}));
  EXPECT_EQ(r[1], (Record{1, 1, 1, 1, 2, 2, 2, 1, 1, 3, 3, 3, 5}));
  EXPECT_EQ(r[2], (Record{1, 6, 1, 2, 3, 2, 5, 1, 1, 3, 5, 5, 5}));
  EXPECT_EQ(r[3], (Record{1, 5, 1, 2, 1, 2, 6, 1, 1, 3, 5, 3, 3}));
  EXPECT_EQ(r[11], (Record{1, 5, 3, 2, 1, 2, 6, 3, 3, 3, 5, 3, 3}));
}

// A box at the main grid's low corner (no interface cells on its south and west sides): only
// the north and east faces link, and the fine indices start at 1.
TEST_F(InterfaceLinks, BoxAtTheGridEdge) {
  main_grid({1, 1, 1}, {1, 1, 1}, {1}, 2);
  embed(2, 1, 1, 1, 1, 1, 1, 1, 2, 3, 1);
  finish({{14, "H1  ", 0, true}});
  EXPECT_EQ(records(), (std::vector<Record>{{1, 2, 1, 2, 1, 2, 1, 1, 2, 3, 3, 1, 1},
                                            {1, 4, 2, 1, 1, 2, 3, 2, 2, 1, 3, 1, 1}}));
}

TEST_F(InterfaceLinks, NoEmbeddedGridNoLinks) {
  main_grid({1, 1}, {1, 1}, {1}, 1);
  finish({{14, "H1  ", 0, true}});
  EXPECT_NE(L0STLN[1], 0);
  EXPECT_EQ(link_list().count, 0);
}

}  // namespace
}  // namespace braxo
