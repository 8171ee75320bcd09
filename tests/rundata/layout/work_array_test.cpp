// Work-array blocks: guard words, allocation, out-of-core numbering, insertion and exact words.
#include "rundata/layout/work_array.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "util/messages/stop.hpp"
#include "rundata/run_state.hpp"
#include "support/global_state.hpp"
#include "util/messages/text_window.hpp"

namespace braxo {
namespace {

class WorkArray : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::reset_global_state();
    NXNYST = 100;
    NXNY = 100;
  }
  std::string stored_line(int n) const {
    return std::string(text_window.WINRNG[(n - 1) % WINRNG_LINES + 1].trimmed());
  }
};

TEST_F(WorkArray, GuardWordsAndTheirCheckSum) {
  fill_guard_words();
  for (int k = 1; k <= 9; ++k) EXPECT_EQ(F[k], -10101.0f);
  EXPECT_TRUE(guard_words_intact());

  F[4] = 0.0f;  // overwritten by a stray store
  EXPECT_FALSE(guard_words_intact());
  fill_guard_words();
  F[2] = -10100.0f;  // sum off by one only
  EXPECT_FALSE(guard_words_intact());
  fill_guard_words();
  F[9] = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(guard_words_intact());
}

TEST_F(WorkArray, BlocksFollowOneAnotherFromWordTen) {
  int32_t l1 = -5, l2 = -5, l3 = -5;
  ALLOC3(l1, l2, l3, false);
  EXPECT_EQ(l1, 0);
  EXPECT_EQ(l2, 0);
  EXPECT_EQ(l3, 0);
  EXPECT_EQ(NFTOT, 9);

  ALLOC3(l1, l2, l3, true);
  EXPECT_EQ(l1, 9);  // the block's data start at F[10]
  EXPECT_EQ(l2, 109);
  EXPECT_EQ(l3, 209);
  EXPECT_EQ(NFTOT, 309);

  int32_t a[6];
  NXNY = 7;
  ALLOC6(a[0], a[1], a[2], a[3], a[4], a[5], true);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(a[k], 309 + 7 * k);
}

TEST_F(WorkArray, OutOfCoreBlocksOnlyDuringTheBodyFittedStart) {
  LENREC = 30;  // four records per slab of 100
  NFMAX = 600;
  int32_t l0;
  NXNY = 500;
  ALLOC1(l0, true);  // fits
  EXPECT_EQ(l0, 9);
  ALLOC1(l0, true);  // beyond NFMAX but out-of-core allocation is off: not refused here
  EXPECT_EQ(l0, 509);
  EXPECT_EQ(NFTOT, 1009);

  NFTOT = 509;
  NFBFCS = 509;
  ALLOC1(l0, true);
  EXPECT_EQ(l0, -1);
  EXPECT_EQ(NFTOT, 509);
  ALLOC1(l0, true);
  EXPECT_EQ(l0, -1 - 5 * 4);
  EXPECT_EQ(NFXTRA, 1000);
}

TEST_F(WorkArray, OutOfCoreBlocksOfUnequalLengthsDoNotOverlapOnFile) {
  LENREC = 30;  // four records per slab of 100
  NFMAX = 100;
  NFTOT = 100;
  NFBFCS = 100;
  int32_t first, second, third;
  NXNY = 100;  // one slab: records 1..4
  ALLOC1(first, true);
  NXNY = 500;  // five slabs: records 5..24, after the first block's four
  ALLOC1(second, true);
  NXNY = 150;  // a slab and a half: two slabs' records, after the second block's twenty
  ALLOC1(third, true);
  EXPECT_EQ(first, -1);
  EXPECT_EQ(second, -5);
  EXPECT_EQ(third, -25);
  EXPECT_EQ(NFXTRA, 750);
  EXPECT_EQ(NFTOT, 100);
  int32_t none = 7;
  ALLOC1(none, false);  // a false request takes nothing, in core or out of it
  EXPECT_EQ(none, 0);
}

TEST_F(WorkArray, CounterStaysWithinTheIntegerRange) {
  NFTOT = INT32_MAX - 10;
  NXNY = 100;
  int32_t l0;
  ALLOC1(l0, true);
  EXPECT_EQ(l0, INT32_MAX - 10);
  EXPECT_EQ(NFTOT, INT32_MAX);
  EXPECT_GT(NFTOT, NFMAX);
}

TEST_F(WorkArray, NegativeBlockLengthEndsTheRun) {
  IMAIN = 1;
  NRUN = 2;  // a run is left, so the stop unwinds to the run loop
  NAMSUB = "INDX";
  NAMFUN = "GXMAKE";
  NXNY = -1;
  int32_t l0 = 77;
  try {
    ALLOC1(l0, true);
    FAIL() << "ALLOC1 went on with a negative length";
  } catch (const RunStop& stop) {
    EXPECT_EQ(stop.code, 2);
  }
  EXPECT_EQ(NFTOT, 9);
  // The report precedes the stop (printed output is the window here: LUPRT 0 = reference 6's unit 0).
  EXPECT_NE(stored_line(1).find("Negative number of storage elements"), std::string::npos);
  EXPECT_NE(stored_line(2).find("requested (in GXMAKE ? NFUSER ?)."), std::string::npos);
  EXPECT_NE(stored_line(3).find("namfun = GXMAKE namsub = INDX"), std::string::npos);
  EXPECT_NE(stored_line(4).find("Please check Q1 and/or TALPEX coding."), std::string::npos);
}

TEST_F(WorkArray, BlockOfItsOwnLengthLeavesTheBlockLengthAsItWas) {
  int32_t a = 0, b = 0;
  allocate_words(a, 30);
  allocate_words(b, 0);
  EXPECT_EQ(a, 9);
  EXPECT_EQ(b, 39);
  EXPECT_EQ(NFTOT, 39);
  EXPECT_EQ(NXNY, 100);
  IMAIN = 1;
  NRUN = 2;
  EXPECT_THROW(allocate_words(a, -5), RunStop);
  EXPECT_EQ(NXNY, 100);  // also when the allocation stops the run
}

TEST_F(WorkArray, ShiftMovesTheTailBothWays) {
  NFTOT = 20;
  for (int k = 10; k <= 20; ++k) F[k] = static_cast<float>(k);

  FSHIFT(5, 14);  // insert 5 words after F[14]
  EXPECT_EQ(NFTOT, 25);
  for (int k = 10; k <= 14; ++k) EXPECT_EQ(F[k], k);
  for (int k = 15; k <= 20; ++k) EXPECT_EQ(F[k + 5], k) << k;

  FSHIFT(-5, 19);  // and take them out again
  EXPECT_EQ(NFTOT, 20);
  for (int k = 10; k <= 20; ++k) EXPECT_EQ(F[k], k) << k;

  FSHIFT(10, NFTOT);  // at the top: nothing moves
  EXPECT_EQ(NFTOT, 30);
}

TEST_F(WorkArray, ShiftBeyondTheLimitChangesNothing) {
  IMAIN = 1;
  NRUN = 2;
  NFMAX = 100;
  NFTOT = 95;
  F[50] = 3.0f;
  EXPECT_THROW(FSHIFT(10, 40), RunStop);
  EXPECT_EQ(NFTOT, 95);
  EXPECT_EQ(F[50], 3.0f);
  EXPECT_NE(stored_line(1).find("Size of F-array is not enough to insert"), std::string::npos);
  EXPECT_NE(stored_line(2).find("the part requested form FSHIFT."), std::string::npos);
}

// A layout counted past the run's limit is arithmetic: F stays where it is, so a pointer taken
// into it before the count reads and writes the same word during and after it.
TEST_F(WorkArray, ACountPastTheLimitLeavesEveryPointerIntoFValid) {
  NFMAX = 1000;
  start_layout();
  int32_t table = 0;
  allocate_words(table, 100);
  float* const array = F;
  float* const held = &F[table + 1];
  *held = 42.0f;
  set_word_int(table + 2, 123456789);
  {
    const LayoutCount count;
    const int64_t past = int64_t{NFTOT} + 5000;
    ASSERT_TRUE(room_for_store(past));  // past the run's limit, within F: its maker may fill it
    EXPECT_TRUE(counting_past_work_array());
    EXPECT_EQ(run_in_core_limit(), 1000);
    int32_t store = 0;
    allocate_words(store, 5000);
    EXPECT_EQ(NFTOT, past);
    F[store + 5000] = -1.0f;
    // Past F a store filled at once cannot be had; one filled later is only counted.
    EXPECT_FALSE(room_for_store(int64_t{NFDIM} + 1));
    EXPECT_TRUE(room_for_store(int64_t{NFDIM} + 1, StoreFill::Later));
    set_words_taken(int64_t{NFDIM} + 7);
    EXPECT_EQ(words_taken(), int64_t{NFDIM} + 7);
    EXPECT_EQ(F, array);
    EXPECT_EQ(held, &F[table + 1]);
    EXPECT_EQ(*held, 42.0f);
  }
  EXPECT_FALSE(counting_past_work_array());
  EXPECT_EQ(NFMAX, 1000);
  EXPECT_EQ(F, array);
  EXPECT_EQ(*held, 42.0f);
  EXPECT_EQ(word_int(table + 2), 123456789);
  // Outside a layout nothing is counted past the limit.
  EXPECT_FALSE(room_for_store(1001));
  EXPECT_TRUE(room_for_store(1000));
}

TEST_F(WorkArray, InCoreLimitRule) {
  EXPECT_EQ(in_core_limit(0, 10, 10, 10), NFDIM);
  EXPECT_EQ(in_core_limit(12345, 10, 10, 10), NFDIM);
  EXPECT_EQ(in_core_limit(-1000, 10, 10, 10), 2000);
  EXPECT_EQ(in_core_limit(-NFDIM, 100, 100, 100), NFDIM);
}

TEST_F(WorkArray, LocationsAndBitPatternsSurviveExactly) {
  const int32_t beyond_float = (1 << 24) + 1;  // not representable as a float value
  set_word_int(500, beyond_float);
  EXPECT_EQ(word_int(500), beyond_float);
  set_word_int(501, NFDIM);
  EXPECT_EQ(word_int(501), NFDIM);
  set_word_int(502, -1);  // all bits set
  EXPECT_EQ(word_int(502), -1);

  // A copy of words moves bits: the pattern of a signalling NaN is kept.
  set_word_int(503, 0x7f800001);
  F[504] = F[503];
  EXPECT_EQ(word_int(504), 0x7f800001);

  F[505] = 2.5f;
  F[506] = -2.5f;
  F[507] = 2.4999f;
  EXPECT_EQ(word_nint(505), 3);
  EXPECT_EQ(word_nint(506), -3);
  EXPECT_EQ(word_nint(507), 2);
}

}  // namespace
}  // namespace braxo
