// Blocked-cell marking: the per-slab feature word, porosity and material blockage, and the
// solid-neighbour marks of the staggered velocities.
#include <gtest/gtest.h>

#include <set>

#include "rundata/input/materials_table.hpp"
#include "support/slab_run.hpp"
#include "util/slab/blocked_cells.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo {
namespace {

constexpr int kSolid = 13;
constexpr int kVacant = 14;

class BlockedCells : public testing_support::SlabRun {
 protected:
  const int32_t L = store(1);
  const int32_t zwise = store(20);  // the per-slab feature words

  void SetUp() override {
    SlabRun::SetUp();
    use_flag_words();
    KZBLK = zwise;
    fill(L, [](int) { return 1.0f; });
  }

  // The cells of L that hold v.
  std::set<int> cells_holding(float v) const {
    std::set<int> s;
    for (int i = 1; i <= kNxny; ++i)
      if (F[L + i] == v) s.insert(i);
    return s;
  }
  static int cell(int ix, int iy) { return iy + (ix - 1) * kNy; }
};

TEST_F(BlockedCells, FeatureWordIsRoundedThenTestedForThePrime) {
  F[zwise + 1] = 142.6f;  // 143 = 11*13
  F[zwise + 2] = 12.5f;   // 13
  EXPECT_TRUE(SLBHAS(1, 11));
  EXPECT_TRUE(SLBHAS(1, 13));
  EXPECT_FALSE(SLBHAS(2, 11));
  EXPECT_TRUE(SLBHAS(2, 13));
  EXPECT_FALSE(SLBHAS(4, 13));  // no slab 4
  KZBLK = 0;
  EXPECT_FALSE(SLBHAS(1, 13));
}

TEST_F(BlockedCells, PorosityBlockageMarksCellsBelowTheLimitOfTheCurrentOrNextSlab) {
  const int32_t wf = store(10);
  lay_out({{12, "VPOR", wf, false}});
  VPOR = 12;
  for (int i = 1; i <= 3 * kNfm; ++i) F[wf + i] = 1.0f;
  F[wf + kNfm + 2] = 0.0f;         // slab 2, cell 2
  F[wf + kNfm + 3] = 1.0E-7f;      // exactly the limit: not blocked
  F[wf + 2 * kNfm + 5] = 1.0E-9f;  // slab 3, cell 5
  F[zwise + 2] = 13.0f;
  F[zwise + 3] = 13.0f;

  BLKSET(L, 0.0f, false);
  EXPECT_EQ(cells_holding(0.0f), std::set<int>{2});
  fill(L, [](int) { return 1.0f; });
  BLKSET(L, -5.0f, true);
  EXPECT_EQ(cells_holding(-5.0f), std::set<int>{5});

  // Without feature words nothing is marked.
  fill(L, [](int) { return 1.0f; });
  KZBLK = 0;
  BLKSET(L, 0.0f, false);
  EXPECT_TRUE(cells_holding(0.0f).empty());
}

TEST_F(BlockedCells, MaterialBlockageByIndexOrForcedSolidAndVacantValues) {
  const int32_t wf = store(10);
  lay_out({{13, "PRPS", wf, false}});
  IPRPS = 13;
  SOLPRP = 100.0f;
  F[wf + kNfm + 4] = 150.0f;  // slab 2: a solid material
  F[wf + kNfm + 6] = -100.0f; // magnitude at the threshold
  F[zwise + 2] = 11.0f;

  PRPSET(L, 3.0f, false);
  EXPECT_EQ(cells_holding(3.0f), (std::set<int>{4, 6}));

  fill(L, [](int) { return 1.0f; });
  set_flag(2, 7, kVacant);
  set_flag(2, 8, kSolid);
  PRPSET(L, 1.0E10f, false);
  EXPECT_EQ(F[L + 7], 1.0E-10f);
  EXPECT_EQ(F[L + 8], 1.0E10f);
  EXPECT_EQ(cells_holding(1.0f).size(), static_cast<std::size_t>(kNxny - 2));

  // A slab without the factor 11 is left alone.
  fill(L, [](int) { return 1.0f; });
  F[zwise + 2] = 13.0f;
  PRPSET(L, 3.0f, false);
  EXPECT_TRUE(cells_holding(3.0f).empty());
}

TEST_F(BlockedCells, NorthVelocityMarksOnlyNeighboursInsideTheColumn) {
  set_flag(2, cell(2, 1), kSolid);  // the north neighbour of (2, 3) would be (3, 1) in storage
  set_flag(2, cell(3, 2), kSolid);
  MRKSOL(5, L);
  EXPECT_EQ(cells_holding(SOLID_MARKER), (std::set<int>{cell(2, 1), cell(3, 1), cell(3, 2)}));
}

TEST_F(BlockedCells, EastVelocityTestsTheNextColumnCyclicallyOnlyUnderXCycle) {
  set_flag(2, cell(1, 2), kSolid);
  MRKSOL(3, L);
  EXPECT_EQ(cells_holding(SOLID_MARKER), std::set<int>{cell(1, 2)});
  fill(L, [](int) { return 1.0f; });
  XCYCLE = true;
  MRKSOL(3, L);
  EXPECT_EQ(cells_holding(SOLID_MARKER), (std::set<int>{cell(1, 2), cell(kNx, 2)}));
}

TEST_F(BlockedCells, HighVelocityReadsTheNextSlabsFlagsNfmWordsOnInTheVariablesLayout) {
  set_flag(2, 4, kSolid);
  set_flag(3, 9, kSolid);
  MRKSOL(7, L);
  EXPECT_EQ(cells_holding(SOLID_MARKER), (std::set<int>{4, 9}));
}

TEST_F(BlockedCells, OnTheLastSlabCellsBeyondItAreNotSolid) {
  IZ = 3;
  use_flag_words();
  // Words after the last slab's flags (another store) have the solid bit set.
  for (int i = 1; i <= kNxny; ++i) set_flag(4, i, kSolid);
  set_flag(3, 2, kSolid);
  MRKSOL(7, L);
  EXPECT_EQ(cells_holding(SOLID_MARKER), std::set<int>{2});
  fill(L, [](int) { return 1.0f; });
  MRKSLD(L, 5.0f, true, 0, 1);  // the next slab's flags: there are none
  EXPECT_TRUE(cells_holding(5.0f).empty());
}

TEST_F(BlockedCells, LowNeighbourPairsTakeThePreviousSlabsFlagsButTheCurrentOnTheFirstSlab) {
  set_flag(1, cell(2, 2), kSolid);
  set_flag(2, cell(3, 3), kSolid);
  MRKSLD(L, 5.0f, false, -kNfm, -kNfm + 1);  // y pair on the slab below
  EXPECT_EQ(cells_holding(5.0f), (std::set<int>{cell(2, 1), cell(2, 2)}));

  fill(L, [](int) { return 1.0f; });
  IZ = 1;
  use_flag_words();
  set_flag(1, cell(4, 1), kSolid);
  MRKSLD(L, 5.0f, false, -kNfm, -kNfm + kNy);  // x pair, first slab: its own flags
  EXPECT_EQ(cells_holding(5.0f), (std::set<int>{cell(1, 2), cell(2, 2), cell(3, 1), cell(4, 1)}));
}

}  // namespace
}  // namespace braxo
