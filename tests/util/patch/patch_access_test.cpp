// Patch data access on a patch table laid out by hand, and the mass-flow COVAL check.
#include "util/patch/patch_access.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "control/env/file_references.hpp"
#include "util/messages/stop.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "support/global_state.hpp"
#include "util/patch/mass_flow_check.hpp"
#include "window/console/recorded_unit.hpp"
#include "util/messages/text_window.hpp"

namespace braxo {
namespace {

using testing_support::RecordedUnit;

constexpr int32_t kArea = 200;
constexpr int kResultUnit = 14;

// The four words of one COVAL entry in F, in their stored order; the patch number is kept there as
// a float.
struct Entry {
  int32_t patch;
  float coef, val, w4;
};

class PatchAccess : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::reset_global_state();
    std::fill(&F[0], &F[2000], 0.0f);
    // Follows the clearing of F, which would wipe out any guard words in its first 2000 words.
    fill_guard_words();
    FREFTB[6].LU = 6;
    LUPRT = 6;
    NPHI = 10;
    I0PAT = kArea;
    // name, type, extents IXF..ITL
    add_patch("IN", 3, {1, 1, 1, 3, 1, 2, 1, 5});
    add_patch("EWALLA", 17, {2, 4, 1, 3, 2.95f, 2.95f, 1, 5});
    add_patch("INF", 23, {1, 1, 1, 3, 1, 1, 1, 5});
    add_patch("PRF", 24, {2, 2, 2, 2, 1, 2, 1, 5});
    add_patch("+IN", 3, {1, 1, 1, 3, 1, 1, 1, 5});
    // Entries by variable in ascending patch order.
    set_entries(1, {{3, 5.0f, 2.0f, 0.0f}, {3, 7.0f, 4.0f, 0.0f}});
    set_entries(9, {{1, 1.0f, 1.0f, 0.0f}, {2, 10.0f, 1.0f, 3.5f}, {5, 1.0f, 1.0f, 0.0f}});
  }
  void TearDown() override { testing_support::reset_global_state(); }

  // The count goes up first because the new count is the number of the new patch. The extent must
  // hold eight values, since the loop reads that many unchecked; they become words 3 to 10 of the
  // record.
  void add_patch(const char* name, float type, std::vector<float> extent) {
    ++NUMPAT;
    NAMPAT[NUMPAT] = name;
    patch_word(NUMPAT, 1) = static_cast<float>(NUMPAT);
    patch_word(NUMPAT, 2) = type;
    for (int k = 0; k < 8; ++k) patch_word(NUMPAT, 3 + k) = extent[static_cast<size_t>(k)];
  }
  // Variables are given their entries in increasing number; every other variable has none.
  void set_entries(int32_t v, std::vector<Entry> entries) {
    // q is the offset before the next free word, so an entry fills q + 1 to q + 4. The first call
    // starts at 250: two entries fill 251 to 258 and NPATCV becomes 258 - 200 = 58.
    int32_t q = next_entry_;
    I0PHCV[v] = q;
    for (const Entry& e : entries) {
      F[q + 1] = static_cast<float>(e.patch);
      F[q + 2] = e.coef;
      F[q + 3] = e.val;
      F[q + 4] = e.w4;
      q += 4;
    }
    I0PHCL[v] = 4 * static_cast<int32_t>(entries.size());
    next_entry_ = q;
    NPATCV = q - I0PAT;
    // Variables without entries point to the end of the list, which moves with each call, so their
    // pointers are renewed each time.
    for (int32_t w = 1; w <= NPHI; ++w) {
      if (I0PHCL[w] == 0) I0PHCV[w] = I0PAT + NPATCV;
    }
  }
  static std::vector<std::string> window_lines() {
    std::vector<std::string> lines;
    // The second bound keeps the loop inside WINRNG should the line counter run past the array.
    for (int32_t n = 1; n <= text_window.NWLINE && n <= WINRNG_LINES; ++n)
      lines.emplace_back(text_window.WINRNG[n].trimmed());
    return lines;
  }
  static int count_lines(std::string_view text) {
    const std::vector<std::string> lines = window_lines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [text](const std::string& l) {
      return l.find(text) != std::string::npos;
    }));
  }

  // The five patch records take ten words each, so the entries begin 50 words after the start of
  // the area. Another patch in SetUp needs 10 more here, or its record would be overwritten by
  // entries.
  int32_t next_entry_ = kArea + 50;
};

TEST_F(PatchAccess, CovalLookups) {
  struct Case {
    const char* what;
    int32_t ip, v;
    float coef, val;
  };
  // A coef of -999 says that no entry exists; the val of 0 beside it does not tell, as 0 can be a
  // real value. The wall looks up variable 1 under 9 and finds 10 and 1. Of the two entries for
  // patch 3 the first, 5 and 2, wins.
  const Case cases[] = {
      {"variable 1 of a wall is variable 9", 2, 1, 10.0f, 1.0f},
      {"variable 1 of an INFLO is its own, first of two", 3, 1, 5.0f, 2.0f},
      {"variable 1 of a PROFIL is its own", 4, 1, -999.0f, 0.0f},
      {"variable 0", 2, 0, -999.0f, 0.0f},
      {"no entries at all", 2, 4, -999.0f, 0.0f},
      {"patch without an entry", 4, 9, -999.0f, 0.0f},
  };
  for (const Case& c : cases) {
    float coef = 1.0f, val = 1.0f;
    GETCOV(c.ip, c.v, coef, val);
    EXPECT_EQ(coef, c.coef) << c.what;
    EXPECT_EQ(val, c.val) << c.what;
  }
  float w4 = 0.0f;
  // The change from variable 1 to 9 applies to the fourth word as well: 3.5 stands in the entry of
  // patch 2 for variable 9.
  GETCV4(2, 1, w4);
  EXPECT_EQ(w4, 3.5f);
  GETCVX("PRF", 9, w4);
  EXPECT_EQ(w4, -999.0f);
  float coef = 0.0f, val = 0.0f;
  GETCVN("INF", 1, coef, val);
  EXPECT_EQ(coef, 5.0f);
}

TEST_F(PatchAccess, RecordWordsAndRanges) {
  // The sign tells the two readers apart: GETPAT gives the extent without it, 1, while PATIXF
  // returns -1 as stored.
  patch_word(1, 3) = -1.0f;  // a marker
  int32_t w1, ixf, ixl, iyf, iyl, izf, izl, itf, itl;
  float type = 0.0f;
  GETPAT(1, w1, type, ixf, ixl, iyf, iyl, izf, izl, itf, itl);
  EXPECT_EQ(ixf, 1);
  EXPECT_EQ(PATIXF(1), -1);
  EXPECT_EQ(PATWD2(2), 17.0f);
  EXPECT_EQ(PATW02(3), 23);
  EXPECT_EQ(PATITL(4), 5);
  GETPAT(9, w1, type, ixf, ixl, iyf, iyl, izf, izl, itf, itl);
  EXPECT_EQ(std::vector<int32_t>({w1, ixf, ixl, iyf, iyl, izf, izl, itf, itl}),
            std::vector<int32_t>(9, 0));
  EXPECT_EQ(type, 0.0f);

  int32_t first = 0, last = 0;
  PATRNZ(2, first, last);
  EXPECT_EQ(first, 3);  // 2.95 + 0.1 truncated
  EXPECT_EQ(last, 3);
  PATRNX(2, first, last);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(last, 4);
  // For a patch number past the table PATRNY leaves its results as they were and writes a line,
  // whereas GETPAT above set its results to zero. The caller must preset first and last.
  first = last = -7;
  PATRNY(9, first, last);
  EXPECT_EQ(first, -7);
  EXPECT_EQ(last, -7);
  EXPECT_EQ(count_lines("not found"), 1);
}

TEST_F(PatchAccess, NamesAreComparedBlankPadded) {
  EXPECT_EQ(IRPAT("INF"), 3);
  // Only the first eight characters count, so the name is EWALLA with two blanks and TAIL is
  // ignored.
  EXPECT_EQ(IRPAT8("EWALLA  TAIL"), 2);
  int32_t ip = 0;
  PATNUM("+IN", ip);
  EXPECT_EQ(ip, 5);
}

TEST_F(PatchAccess, AnUnknownNameEndsTheProgram) {
  for (int32_t numpat : {5, 0}) {
    SCOPED_TRACE(numpat);
    NUMPAT = numpat;
    // A fresh recorder for each pass keeps the six records of one failure apart from those of the
    // other. They are read after the throw, so the message must be written before the program
    // ends.
    RecordedUnit result(kResultUnit);
    EXPECT_THROW(IRPAT("NOPE"), ProgramStop);
    const std::vector<std::string> lines = result.records();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], " Function irpat has been asked to find the number");
    EXPECT_NE(lines[1].find("NOPE"), std::string::npos);
    EXPECT_NE(lines[2].find(std::to_string(numpat)), std::string::npos);
  }
}

TEST_F(PatchAccess, MassFlowPatchesWithoutCovalsAreReported) {
  for (int v = 1; v <= NPHI; ++v) {  // nothing stored or solved, no term on
    ISLN[v] = 1;
    ITERMS[v] = 1;
  }
  ISLN[1] = 6;  // P1 solved
  ISLN[3] = 6;  // U1 solved and convected: every mass-flow patch wants its COVAL
  ITERMS[3] = 30030;
  NAME[3] = "U1";
  ONEPHS = true;
  CHKFLO(1);
  // IN and EWALLA lack it; +IN is excused by its name.
  EXPECT_EQ(count_lines("Mass flow for patch IN"), 1);
  EXPECT_EQ(count_lines("Mass flow for patch EWALLA"), 1);
  EXPECT_EQ(count_lines("Mass flow for patch +IN"), 0);
  EXPECT_EQ(count_lines(" but no coval for variable    3 U1"), 2);
  // The window still holds the lines of the first check. Without emptying it the count of zero
  // under STRA could not be met.
  text_window = TextWindowState{};
  STRA = true;
  CHKFLO(1);
  EXPECT_EQ(count_lines("Mass flow"), 0);
}

}  // namespace
}  // namespace braxo
