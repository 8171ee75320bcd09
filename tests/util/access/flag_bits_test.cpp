/*
 * Checks yes/no queries on packed bit words by writing integer words into global storage and
 * comparing the answers. A word sits at a base offset plus a cell or patch number, and the fixture
 * sets those bases after a global reset. One table covers queries on a single cell; smaller tests
 * tell the whole-field word from the slab word, tie two patch bits to run flags, and sum a slab
 * without its marked cells.
 */
#include "util/access/flag_bits.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/global_state.hpp"

namespace braxo {
namespace {

constexpr int32_t kWholeField = 600;
constexpr int32_t kSlab = 700;
constexpr int32_t kPatchInfo = 800;
constexpr int32_t kCells = 4;

// Repeated positions do no harm, since the bits are ORed: bits({1, 3}) is 2 + 8 = 10. The unsigned
// shift keeps position 31 well defined, and the cast then makes the word negative. Positions must
// stay within 0..31.
int32_t bits(std::initializer_list<int> positions) {
  uint32_t w = 0;
  for (int p : positions) w |= 1u << p;
  return static_cast<int32_t>(w);
}

class FlagBits : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::reset_global_state();
    L0FACE = kWholeField;
    L0FACZ = kSlab;
    INFPAT = kPatchInfo;
    NXNY = kCells;
  }
  void TearDown() override { testing_support::reset_global_state(); }

  // Cell 1 of the whole field and of the slab both hold `word`.
  static void cell_word(int32_t word) {
    set_word_int(kWholeField + 1, word);
    set_word_int(kSlab + 1, word);
  }
};

TEST_F(FlagBits, TestsOfOneCellWord) {
  struct Case {
    const char* what;
    int32_t word;
    // Held as a callable because it has to run after the case's word is stored; a plain bool would
    // be computed while the table is being built.
    std::function<bool()> test;
    bool expected;
  };
  const int32_t east_blocked = bits({9});
  // Directions 1..6 are north, south, east, west, high, low. For direction d the cases use bit d
  // for the face, 6 + d for blocked, 15 + d for F0 and 21 + d for WP, so east (3) has bits 3, 9,
  // 18 and 24. LZAXB instead shares one bit between two opposite directions.
  const std::vector<Case> cases = {
      {"LWSLD", bits({13}), [] { return LWSLD(1); }, true},
      {"LWSLD other bits", bits({12, 14}), [] { return LWSLD(1); }, false},
      {"LWVAC", bits({14}), [] { return LWVAC(1); }, true},
      {"LWPOR", bits({15}), [] { return LWPOR(1); }, true},
      {"LWBIT 31", bits({31}), [] { return LWBIT(1, 31); }, true},
      {"LWBIT 40", -1, [] { return LWBIT(1, 40); }, false},
      {"LWF0 east", bits({18}), [] { return LWF0(1, 3); }, true},
      {"LWF0 west", bits({18}), [] { return LWF0(1, 4); }, false},
      {"LWBO east", east_blocked, [] { return LWBO(1, 3); }, true},
      {"LWWP low", bits({27}), [] { return LWWP(1, 6); }, true},
      {"LWSHUT face", bits({3}), [] { return LWSHUT(1, 3); }, true},
      {"LWSHUT blocked", east_blocked, [] { return LWSHUT(1, 3); }, true},
      {"LWSHUT other side", east_blocked, [] { return LWSHUT(1, 4); }, false},
      {"LWSVP vacant", bits({14}), [] { return LWSVP(1, true); }, true},
      {"LWSVP porous", bits({15}), [] { return LWSVP(1, true); }, true},
      {"LWSVP solid asked, vacant", bits({14}), [] { return LWSVP(1, false); }, false},
      {"LWSVP solid", bits({13}), [] { return LWSVP(1, false); }, true},
      {"LWSHT2 blocked asked, face", bits({3}), [] { return LWSHT2(1, 3, true); }, false},
      {"LWSHT2 closed asked, face", bits({3}), [] { return LWSHT2(1, 3, false); }, true},
      {"LZNF..LZLF", bits({1, 3, 5}),
       [] { return LZNF(1) && !LZSF(1) && LZEF(1) && !LZWF(1) && LZHF(1) && !LZLF(1); }, true},
      {"LZNBO..LZLBO", bits({8, 10, 12}),
       [] { return !LZNBO(1) && LZSBO(1) && !LZEBO(1) && LZWBO(1) && !LZHBO(1) && LZLBO(1); },
       true},
      {"LZBO", east_blocked, [] { return LZBO(1, 3) && !LZBO(1, 1); }, true},
      {"LZSHT3 by F0", bits({20}), [] { return LZSHT3(1, 5); }, true},
      {"LZSHUT by F0", bits({20}), [] { return LZSHUT(1, 5); }, false},
      {"LZSHT2", east_blocked, [] { return LZSHT2(1, 3, true) && LZSHT2(1, 3, false); }, true},
      {"LZSLD LZVAC LZPOR", bits({13, 15}), [] { return LZSLD(1) && !LZVAC(1) && LZPOR(1); },
       true},
      {"LZSVP", bits({15}), [] { return LZSVP(1, true) && !LZSVP(1, false); }, true},
      {"LZNF0..LZLF0", bits({16, 19, 21}),
       [] { return LZNF0(1) && !LZSF0(1) && !LZEF0(1) && LZWF0(1) && !LZHF0(1) && LZLF0(1); },
       true},
      {"LZF0", bits({17}), [] { return LZF0(1, 2); }, true},
      {"LZNWP..LZLWP", bits({23, 24, 26}),
       [] { return !LZNWP(1) && LZSWP(1) && LZEWP(1) && !LZWWP(1) && LZHWP(1) && !LZLWP(1); },
       true},
      {"LZWP", bits({25}), [] { return LZWP(1, 4); }, true},
      {"LZANYWP bit 22", bits({22}), [] { return LZANYWP(1); }, true},
      {"LZANYWP bit 27", bits({27}), [] { return LZANYWP(1); }, true},
      {"LZANYWP bits 21 and 28", bits({21, 28}), [] { return LZANYWP(1); }, false},
      {"LZAXB north and south share bit 29", bits({29}),
       [] { return LZAXB(1, 1) && LZAXB(1, 2) && !LZAXB(1, 3) && !LZAXB(1, 5); }, true},
      {"LZAXB east and west share bit 28", bits({28}),
       [] { return LZAXB(1, 3) && LZAXB(1, 4) && !LZAXB(1, 1); }, true},
      {"LZAXB high and low share bit 30", bits({30}),
       [] { return LZAXB(1, 5) && LZAXB(1, 6); }, true},
      {"LZB31", bits({31}), [] { return LZB31(1) && !LZNB31(1) && LZNB31A(1) == 0; }, true},
      {"LZNB31", bits({30}), [] { return !LZB31(1) && LZNB31(1) && LZNB31A(1) == 1; }, true},
      {"LZB32 of a full word", -1, [] { return LZB32(1); }, false},
      {"LZBIT 32 of a full word", -1, [] { return LZBIT(1, 32); }, false},
      {"directions outside 1..6 name no bit", -1,
       [] { return LZBO(1, 0) || LZBO(1, 7) || LWF0(1, -1) || LZAXB(1, 7); }, false},
  };
  for (const Case& c : cases) {
    cell_word(c.word);
    EXPECT_EQ(c.test(), c.expected) << c.what;
  }
}

TEST_F(FlagBits, TheSlabWordIsTheOneAtL0facz) {
  // The two words of cell 2 differ, so a query that read the wrong base would give the opposite
  // answer in all four checks.
  set_word_int(kWholeField + 2, bits({13}));
  set_word_int(kSlab + 2, bits({14}));
  EXPECT_TRUE(LWSLD(2));
  EXPECT_FALSE(LWVAC(2));
  EXPECT_TRUE(LZVAC(2));
  EXPECT_FALSE(LZSLD(2));
}

TEST_F(FlagBits, PlateBitsCountOnlyInRunsWithPlates) {
  // Bits 3 and 4 are set from the start, so the later changes in LPBIT3 and LPBIT4 come from the
  // flags alone. LPBIT1 needs no flag.
  set_word_int(kPatchInfo + 3, bits({1, 3, 4}));
  EXPECT_TRUE(LPBIT1(3));
  EXPECT_FALSE(LPBIT3(3));
  EXPECT_FALSE(LPBIT4(3));
  LPLTPA = true;
  EXPECT_TRUE(LPBIT3(3));
  EXPECT_FALSE(LPBIT4(3));
  LPLTVL = true;
  EXPECT_TRUE(LPBIT4(3));
  set_word_int(kPatchInfo + 3, bits({2}));
  EXPECT_FALSE(LPBIT1(3));
  EXPECT_FALSE(LPBIT3(3));
  EXPECT_FALSE(LPBIT4(3));
}

TEST_F(FlagBits, SlabSumsLeaveOutCellsOfBit31) {
  constexpr int32_t values = 100;
  constexpr int32_t bounds = 200;
  const float v[kCells + 1] = {0.0f, 1.0f, -2.0f, 4.0f, -8.0f};
  const float m[kCells + 1] = {0.0f, 0.5f, 0.0f, 0.9f, 1.0f};
  for (int i = 1; i <= kCells; ++i) {
    F[values + i] = v[i];
    F[bounds + i] = m[i];
    // Only cell 2 carries bit 31. The others carry bit 30, which must not exclude them, so the
    // value -2 is the one missing from the sums.
    set_word_int(kSlab + i, i == 2 ? bits({31, 1}) : bits({30, 1}));
  }
  // The odd starting value shows that the sum is set afresh and not added to what s held.
  float s = -1.0f;
  SUMNB31(s, values);
  EXPECT_EQ(s, 1.0f + 4.0f - 8.0f);
  SABNB31(s, values);
  EXPECT_EQ(s, 1.0f + 4.0f + 8.0f);
  // Cell 4's bound equals X: only bounds strictly below X count.
  SABLNB31(s, values, bounds, 1.0f);
  EXPECT_EQ(s, 1.0f + 4.0f);

  // A word of -1 has bit 31 set, so no cell is left to sum. Resetting s before the next calls
  // keeps an earlier zero from passing for their result.
  for (int i = 1; i <= kCells; ++i) set_word_int(kSlab + i, -1);
  s = -1.0f;
  SUMNB31(s, values);
  EXPECT_EQ(s, 0.0f);
  s = -1.0f;
  SABNB31(s, values);
  EXPECT_EQ(s, 0.0f);
  s = -1.0f;
  SABLNB31(s, values, bounds, 10.0f);
  EXPECT_EQ(s, 0.0f);
}

}  // namespace
}  // namespace braxo
