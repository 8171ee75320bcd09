// Next-cell copies of slab stores and the products, gathers and scatters through cell numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "util/slab/slab_routines.hpp"
#include "util/messages/stop.hpp"
#include "rundata/patches/neighbour_indexes.hpp"
#include "support/slab_run.hpp"

namespace braxo {
namespace {

using testing_support::has_line;

class SlabRoutines : public testing_support::SlabRun {
 protected:
  const int32_t A = store(2);  // the current slab of a whole-field store; slabs NFM apart
  const int32_t L = store(6);

  void SetUp() override {
    SlabRun::SetUp();
    for (int slab = 1; slab <= 3; ++slab)
      for (int i = 1; i <= kNxny; ++i) F[A + (slab - 2) * kNfm + i] = 1000.0f * slab + i;
    fill(L, [](int) { return -1.0f; });
  }
  static float current(int i) { return 2000.0f + i; }
};

TEST_F(SlabRoutines, NextCellCopiesEachDirectionWithTheSlabWrapAndTheLayoutsSlabDistance) {
  // Cell i of the 4 x 3 slab takes the cell given by `from`; lateral and diagonal directions
  // wrap over the slab, so the east neighbour of the last column is the first column.
  struct Case {
    int ndir;
    const char* name;
    int (*from)(int);
    float base;
  };
  const Case cases[] = {
      {1, "north", [](int i) { return (i - 1 + 1 + 24) % 12 + 1; }, 2000.0f},
      {0, "0 as north", [](int i) { return (i - 1 + 1 + 24) % 12 + 1; }, 2000.0f},
      {11, "11 as north", [](int i) { return (i - 1 + 1 + 24) % 12 + 1; }, 2000.0f},
      {2, "south", [](int i) { return (i - 1 - 1 + 24) % 12 + 1; }, 2000.0f},
      {3, "east", [](int i) { return (i - 1 + 3 + 24) % 12 + 1; }, 2000.0f},
      {4, "west", [](int i) { return (i - 1 - 3 + 24) % 12 + 1; }, 2000.0f},
      {5, "high", [](int i) { return i; }, 3000.0f},
      {6, "low", [](int i) { return i; }, 1000.0f},
      {7, "north-east", [](int i) { return (i - 1 + 4 + 24) % 12 + 1; }, 2000.0f},
      {8, "south-east", [](int i) { return (i - 1 + 2 + 24) % 12 + 1; }, 2000.0f},
      {9, "north-west", [](int i) { return (i - 1 - 2 + 24) % 12 + 1; }, 2000.0f},
      {10, "south-west", [](int i) { return (i - 1 - 4 + 24) % 12 + 1; }, 2000.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fill(L, [](int) { return -1.0f; });
    NEXTXY(c.ndir, L, A);
    for (int i = 1; i <= kNxny; ++i) EXPECT_EQ(F[L + i], c.base + c.from(i)) << "cell " << i;
    EXPECT_TRUE(sentinels_intact(L));
  }
  // The x-cyclic neighbours named: column 4's east is column 1, column 1's west is column 4.
  NEXTXY(3, L, A);
  EXPECT_EQ(F[L + 10], current(1));
  NEXTXY(4, L, A);
  EXPECT_EQ(F[L + 2], current(11));
}

TEST_F(SlabRoutines, AStorePassedAsItsOwnNeighbourIsReportedAndStopsTheRun) {
  runs_left();
  for (int ndir : {1, 5, 9}) EXPECT_THROW(NEXTXY(ndir, A, A), RunStop);
  const auto lines = printed();
  EXPECT_TRUE(has_line(lines, "        illegal use of subroutine nextxy"));
  EXPECT_TRUE(has_line(lines, "    ndir=       1    knext=    2400   kfirst=    2400"));
  EXPECT_TRUE(has_line(lines, "  GENI COMMON SETTINGS *********"));  // the storage index table
  EXPECT_TRUE(has_line(lines, "   IGE COMMON SETTINGS **********"));
}

TEST_F(SlabRoutines, NextCellWithZeroingOfTheCellsWhoseNeighbourIsNotPositive) {
  const int32_t M = store(7);
  fill(M, [](int) { return 8.0f; });
  F[A + 2] = -3.0f;  // north of cell 1
  NXYZER(1, L, A, M);
  EXPECT_EQ(F[L + 1], -3.0f);
  EXPECT_EQ(F[M + 1], 0.0f);
  EXPECT_EQ(F[M + 2], 8.0f);
}

TEST_F(SlabRoutines, ProductsThroughCellNumbersHeldAsExactIntegers) {
  const int32_t T = store(7), B = store(8);
  fill(T, [](int i) { return -0.5f * i; });
  for (int i = 1; i <= kNxny; ++i) set_word_int(B + i, i);
  set_word_int(B + 1, 5);
  set_word_int(B + 2, 4);
  fill(L, [](int) { return 2.0f; });
  SLBRND(L, T, B, 0);
  EXPECT_EQ(F[L + 1], 2.0f * -2.5f);
  EXPECT_EQ(F[L + 2], 2.0f * -2.0f);
  for (int i = 3; i <= kNxny; ++i) EXPECT_EQ(F[L + i], 2.0f * -0.5f * i);
  fill(L, [](int) { return 2.0f; });
  SLBRN2(L, T, B, 0);
  EXPECT_EQ(F[L + 3], 2.0f * 1.5f);

  // K = NFM doubles the distance held: cell i + 2 for a held i + 1.
  for (int i = 1; i <= kNxny; ++i) set_word_int(B + i, i + 1);
  fill(L, [](int) { return 1.0f; });
  SLBRND(L, T, B, kNfm);
  for (int i = 1; i <= kNxny - 2; ++i) EXPECT_EQ(F[L + i], -0.5f * (i + 2)) << i;

  // A high-slab store far from the current one: the held next-slab cell i + NFM is moved by the
  // stores' distance, exactly, however large it is.
  const int32_t far = 20000000;
  for (int i = 1; i <= kNxny; ++i) {
    set_word_int(B + i, i + kNfm);
    F[T + far + i] = 3.0f * i;
  }
  fill(L, [](int) { return 1.0f; });
  SLBRND(L, T, B, far - kNfm);
  for (int i = 1; i <= kNxny; ++i) EXPECT_EQ(F[L + i], 3.0f * i) << i;
  for (int i = 1; i <= kNxny; ++i) F[T + far + i] = 0.0f;
}

TEST_F(SlabRoutines, MaximumScatterAndGather) {
  const int32_t B = store(7);
  fill(B, [](int i) { return i - 6.0f; });
  SLBMAX(L, B, 1.5f);
  for (int i = 1; i <= kNxny; ++i) EXPECT_EQ(F[L + i], std::max(1.5f, i - 6.0f));

  // East neighbours, wrapping over the slab.
  INE = store(9);
  for (int i = 1; i <= kNxny; ++i) set_word_int(INE + i, (i - 1 + kNy) % kNxny + 1);
  fill(L, [](int) { return 0.0f; });
  fill(B, [](int i) { return static_cast<float>(i); });
  SLBSCA(L, B, 3);
  for (int i = 1; i <= kNxny; ++i) EXPECT_EQ(F[L + i], static_cast<float>((i - 1 - kNy + kNxny) % kNxny + 1));

  fill(L, [](int) { return 2.0f; });
  SLBGAT(L, B, 3);  // times F(B + east neighbour)
  for (int i = 1; i <= kNxny; ++i) EXPECT_EQ(F[L + i], 2.0f * ((i - 1 + kNy) % kNxny + 1));

  // No table: nothing happens.
  fill(L, [](int) { return 2.0f; });
  SLBGAT(L, B, 1);
  EXPECT_EQ(F[L + 1], 2.0f);
}

}  // namespace
}  // namespace braxo
