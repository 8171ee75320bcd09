// The named words are the block words themselves, and the name tables say which word is which.
#include "rundata/blocks.hpp"

#include <gtest/gtest.h>

#include <set>

namespace braxo {
namespace {

// Addresses are compared rather than values, because a name that merely held a copy of its block
// word would still pass a value check until one of the two was changed.
TEST(NamedWords, AreReferencesIntoTheirBlocks) {
  EXPECT_EQ(&LSWEEP, &IDAT[27]);
  EXPECT_EQ(&STEADY, &LDAT[19]);
  EXPECT_EQ(&TINY, &RDAT[1]);
  EXPECT_EQ(&FIXVAL, &RDAT[62]);
  EXPECT_EQ(&NAMXYZ, &NHDAT[29]);
  EXPECT_EQ(&NFMAX, &IDEB[11]);
  EXPECT_EQ(&STRA, &LSG[100]);
  EXPECT_EQ(&DZW1, &RSG[150]);
  EXPECT_EQ(&NXNY, &ISTATE[1]);
  EXPECT_EQ(&NFTOT, &ISTATE[43]);
  EXPECT_EQ(&KCP1l, &KPTR[108]);
  EXPECT_EQ(&KDVO2, &KPTR[302]);
  // TLPXN counts from 1, so TLPXN(1) is TLPX1 itself and TLPXN(10) lies nine words further on, at
  // RDAT[58].
  EXPECT_EQ(&TLPXN(1), &TLPX1);
  EXPECT_EQ(&TLPXN(10), &RDAT[58]);

  // The link is tried in both directions: a write to the block must show through the name, and a
  // write through the name must show in the block.
  IDAT[27] = 12;
  EXPECT_EQ(LSWEEP, 12);
  LSWEEP = -999;
  EXPECT_EQ(IDAT[27], -999);
}

TEST(NamedWords, NameTablesServePrintOutsByPosition) {
  struct Case { const char* block; int index; const char* name; };
  // An empty name is the expected answer for a word that has none, such as LDAT 27.
  const Case cases[] = {
      {"LDAT", 1, "CARTES"}, {"LDAT", 27, ""},      {"IDAT", 120, "NPHI"},
      {"IDAT", 5, ""},       {"RDAT", 49, "TLPX1"}, {"RDAT", 58, "TLPX10"},
      {"RDAT", 84, "CONDFILE"}, {"NHDAT", 12, "NAMTLX"}, {"CSG", 2, "CSG2"},
      {"ISTATE", 60, "IVFOL"},  {"KPTR", 1, "KXDX"},     {"KPTR", 158, "XYGR10"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(word_name(c.block, c.index), c.name) << c.block << "(" << c.index << ")";

  const NamedWord* w = find_named_word("LENREC");
  // The fatal form stops the test here, so a missing name never leads to a null pointer being read
  // below.
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->block, "IDAT");
  EXPECT_EQ(w->index, 101);
  EXPECT_EQ(find_named_word("NOSUCH"), nullptr);
}

TEST(NamedWords, StorageAndPointerBlocksAreNamedWordForWord) {
  // The index print-out writes every word of these two blocks beside its name.
  for (int k = 1; k <= NSTATE; ++k) EXPECT_FALSE(word_name("ISTATE", k).empty()) << k;
  for (int k = 1; k <= NKPTR; ++k) EXPECT_FALSE(word_name("KPTR", k).empty()) << k;
  std::set<std::string_view> names;
  for (const NamedWord& w : named_words())
    EXPECT_TRUE(names.insert(w.name).second) << "name used twice: " << w.name;
}

TEST(WordTypes, LogicalIsTestedOnBitZero) {
  EXPECT_TRUE(Logical::from_word(-1));
  EXPECT_TRUE(Logical::from_word(1));
  // The value 2 is nonzero but has bit zero clear, so it counts as false; a plain test against
  // zero would get this case wrong.
  EXPECT_FALSE(Logical::from_word(2));
  EXPECT_FALSE(Logical::from_word(0));
  Logical l = true;
  EXPECT_EQ(l.word, -1);
  l = false;
  EXPECT_EQ(l.word, 0);
}

TEST(WordTypes, FixedTextPadsCutsAndComparesWithBlanks) {
  Text4 t = "P1";
  EXPECT_EQ(t.view(), "P1  ");
  EXPECT_TRUE(t == "P1");
  // Blanks beyond the four stored characters do not spoil equality, while the extra 1 in "P11"
  // does.
  EXPECT_TRUE(t == "P1      ");
  EXPECT_FALSE(t == "P11");
  t = "TEMPERATURE";
  EXPECT_EQ(t.view(), "TEMP");
  EXPECT_TRUE(Text4().is_blank());
  EXPECT_EQ(Text8("ab").trimmed(), "ab");
}

}  // namespace
}  // namespace braxo
