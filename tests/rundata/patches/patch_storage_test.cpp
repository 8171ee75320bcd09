// The patch and COVAL storage built from a case-kit BRXDAT: groups, dropping, COVAL selection,
// the look-ups of the patch access routines on the result, and the refusal of bad input.
#include "rundata/patches/patch_storage.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "rundata/patches/patch_tables.hpp"
#include "rundata/patches/patch_case.hpp"
#include "util/patch/patch_access.hpp"
#include "window/console/recorded_unit.hpp"

namespace braxo::testing_support {
namespace {

const PatchExtent kWholeDomain{.ixf = 0, .ixl = 0, .iyf = 0, .iyl = 0, .izf = 0, .izl = 0};

// A two-phase run on 6 x 5 x 4 cells with patches of every group, names that the sort drops
// and keeps, and COVALs that it keeps and drops.
BrxdatRun mixed_run() {
  BrxdatRun run = new_run(6, 5, 4);
  run.set("ONEPHS", false);
  run.variable(1, "P1").set("ISLN", 6);
  run.variable(2, "P2").set("ISLN", 2);
  run.variable(3, "U1").set("ISLN", 6);
  run.variable(5, "V1").set("ISLN", 6);
  run.variable(7, "W1").set("ISLN", 2);
  run.variable(9, "R1");  // 9..11 are not stored
  run.variable(10, "R2");
  run.variable(11, "RS");
  run.variable(12, "KE").set("ISLN", 2);
  run.variable(13, "EP").set("ISLN", 2);
  run.variable(14, "H1").set("ISLN", 6);
  run.variable(16, "C1");  // not stored

  run.patch("IN1", "WEST", {.iyl = 5, .izl = 4});
  run.patch("SKIPME", "CELL");
  run.patch("INIT", "INIVAL", kWholeDomain);
  run.patch("WALLN", "NWALL", {.ixl = 6, .iyf = 5, .iyl = 5, .izl = 4});
  run.patch("PROF", "PROFIL", {.ixf = 3, .ixl = 3, .iyf = 3, .iyl = 3, .izf = 2, .izl = 2});
  run.patch("^OBJ1", "VOLUME", {.ixf = 2, .ixl = 3, .iyf = 2, .iyl = 3, .izf = 2, .izl = 3});
  run.patch("^SKIPOB", "CELL");
  run.patch("WMASS", "SWALL", {.ixl = 6, .izl = 4});
  run.patch("OUT", "EAST", {.ixf = 6, .ixl = 6, .iyl = 5, .izl = 4});
  run.patch("TOP-HW", "HWALL", {.ixl = 6, .iyl = 5, .izf = 4, .izl = 4});
  run.patch("MID-HW", "HWALL", {.ixl = 3, .iyl = 2, .izf = 2, .izl = 2});
  run.patch("CELLSKIP", "CELL");
  run.patch("^LID-HW", "HWALL", {.ixl = 6, .iyl = 5, .izf = 4, .izl = 4});
  run.patch("INF", "INFLO", {.iyl = 5});
  run.patch("CONT", "CONTUR", {.ixl = 6, .iyl = 5});
  run.patch("-HW", "HWALL", {.ixl = 6, .iyl = 5, .izf = 4, .izl = 4});

  run.coval("IN1", "R1", static_cast<float>(kFixflu), 1.5f);
  run.coval("IN1", "U1", static_cast<float>(kFixval), 2.0f);
  run.coval("IN1", "H1", -999.0f, 7.0f);
  run.coval("WMASS", "R2", 0.5f, 0.0f);
  run.coval("WALLN", "U1", 1.0f, 0.0f);
  run.coval("WALLN", "RS", 2.0f, 3.0f);
  run.coval("INF", "P1", 5.0f, 100.0f);
  run.coval("SKIPME", "H1", 1.0f, 1.0f);
  run.coval("OUT", "C1", 1.0f, 1.0f);
  run.coval("INIT", "H1", 0.0f, 300.0f);
  run.coval("PROF", "H1", 1.0f, 1.0f);
  run.coval("MID-HW", "EP", -999.0f, 0.0f);
  run.coval("WALLN", "EP", -999.0f, 1.0f);
  return run;
}

using PatchStorage = PatchCase;
constexpr int kPrintUnit = 43;

TEST_F(PatchStorage, PatchesStandInTheirGroupsWithTheirCovals) {
  read_run(mixed_run());
  INDPAT();

  // Initial-value, mass-flow (the mass-flow wall among them), wall, other, print-out; the SKIP
  // names and the boundary "-HW" wall are gone, the caret and the short names stay.
  const std::vector<std::pair<std::string, int>> expected = {
      {"INIT", 26},   {"IN1", 3},  {"WMASS", 20},    {"WALLN", 19}, {"MID-HW", 21},
      {"^LID-HW", 21}, {"-HW", 21}, {"^OBJ1", 8},    {"OUT", 2},    {"CELLSKIP", 1},
      {"INF", 23},    {"PROF", 24}, {"CONT", 25}};
  ASSERT_EQ(NUMPAT, static_cast<int32_t>(expected.size()));
  for (int32_t ip = 1; ip <= NUMPAT; ++ip) {
    EXPECT_EQ(NAMPAT[ip].trimmed(), expected[ip - 1].first) << ip;
    EXPECT_EQ(PATW02(ip), expected[ip - 1].second) << ip;
    EXPECT_EQ(PATW01(ip), ip) << ip;
    EXPECT_EQ(IRPAT(expected[ip - 1].first), ip);
  }
  EXPECT_EQ(NAMPAT[14].trimmed(), "");
  EXPECT_EQ(IR1, 2);
  EXPECT_EQ(IR2, 11);
  EXPECT_EQ(NMFPAT, 2);
  EXPECT_EQ(NMWALL, 4);
  for (int k = 1; k <= NMWALL; ++k) EXPECT_EQ(F[IRWALL + k], static_cast<float>(k + 3)) << k;

  // The area: 13 records, then the kept entries grouped by variable in ascending patch order.
  EXPECT_EQ(NPATCV, 130 + 4 * 8);
  const int32_t entries = I0PAT + 130;
  const struct {
    int v, first, words;
  } layout[] = {{1, 0, 4}, {3, 4, 8}, {9, 12, 4}, {10, 16, 4}, {11, 20, 4}, {14, 24, 8}};
  for (const auto& l : layout) {
    EXPECT_EQ(I0PHCV[l.v], entries + l.first) << l.v;
    EXPECT_EQ(I0PHCL[l.v], l.words) << l.v;
  }
  for (int v : {2, 5, 7, 12, 13, 15, 16}) {  // no entries: all -999.0, not stored, or none
    EXPECT_EQ(I0PHCV[v], I0PAT + NPATCV) << v;
    EXPECT_EQ(I0PHCL[v], 0) << v;
  }
  EXPECT_EQ(F[I0PHCV[14] + 1], 1.0f);   // INIT
  EXPECT_EQ(F[I0PHCV[14] + 5], 12.0f);  // PROF

  struct Lookup {
    const char* what;
    int32_t ip, ivar;
    float coef, val;
  };
  const float fixflu = FIXFLU, fixval = FIXVAL;
  const Lookup lookups[] = {
      {"P1 of a WEST patch is its R1", 2, 1, fixflu, 1.5f},
      {"P2 of an SWALL patch is its R2", 3, 2, 0.5f, 0.0f},
      {"P1 of an INFLO patch is its own", 11, 1, 5.0f, 100.0f},
      {"P1 of a PROFIL patch is its own", 12, 1, -999.0f, 0.0f},
      {"U1", 2, 3, fixval, 2.0f},
      {"RS survives unstored", 4, 11, 2.0f, 3.0f},
      {"-999.0 entry dropped", 2, 14, -999.0f, 0.0f},
      {"unstored variable dropped", 9, 16, -999.0f, 0.0f},
      {"initial value", 1, 14, 0.0f, 300.0f},
      {"variable 0", 2, 0, -999.0f, 0.0f},
  };
  for (const Lookup& l : lookups) {
    float coef = 1.0f, val = 1.0f;
    GETCOV(l.ip, l.ivar, coef, val);
    EXPECT_EQ(coef, l.coef) << l.what;
    EXPECT_EQ(val, l.val) << l.what;
  }
  float coef = 0.0f, val = 0.0f, w4 = 1.0f;
  GETCVN("WMASS", 2, coef, val);
  EXPECT_EQ(coef, 0.5f);
  GETCV4(2, 9, w4);
  EXPECT_EQ(w4, 0.0f);
  GETCVX("OUT", 16, w4);
  EXPECT_EQ(w4, -999.0f);

  // Extents: the whole domain completed and marked; mass sources marked, magnitudes kept.
  int32_t w1, ixf, ixl, iyf, iyl, izf, izl, itf, itl;
  float type = 0.0f;
  GETPAT(1, w1, type, ixf, ixl, iyf, iyl, izf, izl, itf, itl);
  EXPECT_EQ(std::vector<int32_t>({w1, ixf, ixl, iyf, iyl, izf, izl, itf, itl}),
            std::vector<int32_t>({1, 1, 6, 1, 5, 1, 4, 1, 1}));
  EXPECT_EQ(type, 26.0f);
  EXPECT_EQ(PATITF(1), -1);  // covers the whole domain
  EXPECT_EQ(PATIYF(2), -1);  // R1 mass source
  EXPECT_EQ(PATIZF(2), -1);  // ... equal to FIXFLU
  EXPECT_EQ(PATIYL(3), -1);  // R2 mass source
  EXPECT_EQ(PATIZL(3), 4);   // ... not FIXFLU
  GETPTN("IN1", type, ixf, ixl, iyf, iyl, izf, izl, itf, itl);
  EXPECT_EQ(std::vector<int32_t>({ixf, ixl, iyf, iyl, izf, izl}),
            std::vector<int32_t>({1, 1, 1, 5, 1, 4}));
  int32_t first = 0, last = 0;
  PATRNY(2, first, last);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(last, 5);

  // The mass-flow check: IN1 has U1 but neither V1 nor H1; WMASS's phase has nothing solved.
  EXPECT_TRUE(window_has("Mass flow for patch IN1"));
  EXPECT_TRUE(window_has("but no coval for variable    5 V1"));
  EXPECT_TRUE(window_has("but no coval for variable   14 H1"));
  EXPECT_FALSE(window_has("but no coval for variable    3"));
  EXPECT_FALSE(window_has("Mass flow for patch WMASS"));

  EXPECT_EQ(NXNY, NXNYST);
  EXPECT_TRUE(guard_words_intact());
}

TEST_F(PatchStorage, UnsortedModeKeepsTheFileOrder) {
  BrxdatRun run = mixed_run();
  run.set_word("LDAT", 27, true);
  read_run(run);
  INDPAT();

  EXPECT_EQ(NUMPAT, 16);
  EXPECT_EQ(NAMPAT[2].trimmed(), "SKIPME");
  EXPECT_EQ(word(1, 1), -1.0f);  // the mass-flow mark stays
  EXPECT_EQ(word(2, 1), 2.0f);
  EXPECT_EQ(NMFPAT, 0);
  EXPECT_EQ(NMWALL, 0);
  EXPECT_EQ(IR1, 2);  // INIT counted as initial-value
  EXPECT_EQ(IR2, 1 + 13);  // the SKIP names count: nothing is dropped
  EXPECT_EQ(IRWALL, 0);
  EXPECT_EQ(NDSKN, 0);
  // Entries as read, their pointers turned into lengths: H1 keeps its -999.0 entry.
  EXPECT_EQ(I0PHCL[14], 4 * 4);
  float coef = 0.0f, val = 0.0f;
  GETCOV(1, 14, coef, val);
  EXPECT_EQ(coef, -999.0f);
  EXPECT_EQ(val, 7.0f);
  GETCOV(2, 14, coef, val);  // SKIPME's entry is still there
  EXPECT_EQ(coef, 1.0f);
  EXPECT_TRUE(guard_words_intact());
}

TEST_F(PatchStorage, NoPatchAreaStillReadsTheFractions) {
  BrxdatRun run = new_run(3, 2, 1);
  run.fractions('X', {0.25f, 0.5f, 1.0f});
  read_run(run);
  INDPAT();
  EXPECT_EQ(NUMPAT, 0);
  EXPECT_EQ(I0PAT, 0);
  EXPECT_EQ(INFPAT, 0);
  EXPECT_EQ(L0SRCP, 0);
  EXPECT_EQ(F[XFRAC + 2], 0.5f);
  EXPECT_EQ(NFTOT, XFRAC + 3 + 2 + 1);  // fractions only
}

// Bad input: a message naming the patch, an orderly stop, nothing written outside the tables.
TEST_F(PatchStorage, BadPatchesStopInOrder) {
  struct Case {
    const char* what;
    void (*edit)(BrxdatRun&);
    const char* message;
    bool program_stop;
  };
  const Case cases[] = {
      {"type above VIEW", [](BrxdatRun& r) { r.patch("ODD", 40, {}); }, "ODD", true},
      {"type 0", [](BrxdatRun& r) { r.patch("NOTYPE", 0, {}); }, "NOTYPE", true},
      {"VIEW reaches the sort", [](BrxdatRun& r) { r.patch("LOOK", "VIEW"); },
       "TYPE too big in SORT", true},
      {"x beyond NX", [](BrxdatRun& r) { r.patch("WIDE", "CELL", {.ixl = 9}); }, "WIDE", false},
      {"first after last", [](BrxdatRun& r) { r.patch("BACK", "CELL", {.iyf = 2, .iyl = 1}); },
       "BACK", false},
      {"z below 1", [](BrxdatRun& r) { r.patch("LOW0", "LOW", {.izf = 0}); }, "LOW0", false},
      {"COVAL of patch 99",
       [](BrxdatRun& r) {
         r.patch("GOOD", "CELL");
         r.variable(1, "P1").set("ISLN", 2);
         r.coval(99, 1, 1.0f, 0.0f);
       },
       "PATCH number", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    BrxdatRun run = new_run(4, 3, 2);
    run.patch("FIRST", "CELL");
    c.edit(run);
    read_run(run);
    runs_left();
    // The printed output to a file: the program stop empties the window's store.
    RecordedUnit printed(kPrintUnit);
    LUPRT = kPrintUnit;
    if (c.program_stop) {
      EXPECT_THROW(INDPAT(), ProgramStop);
    } else {
      EXPECT_THROW(INDPAT(), RunStop);
    }
    const std::vector<std::string> lines = printed.records();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.find(c.message) != std::string::npos;
    }));
    EXPECT_TRUE(guard_words_intact());
    EXPECT_LE(NFTOT, NFMAX);
    TearDown();
  }
}

TEST_F(PatchStorage, DroppedPatchesAreNamedUnderTheLayoutDebug) {
  BrxdatRun run = new_run(2, 2, 1);
  run.set("DEBUG", true).set("DBINDX", true);
  run.patch("SKIPME", "CELL");
  run.patch("KEEP", "CELL");
  read_run(run);
  INDPAT();
  EXPECT_TRUE(window_has_line(" Warning! PATCH Name= SKIPME   is canceled in SORT."));
  EXPECT_EQ(NUMPAT, 1);
}

TEST(PatchNames, NamlenCountsUpToTheFirstBlank) {
  EXPECT_EQ(NAMLEN(Text8("ABCDEFGH")), 8);
  EXPECT_EQ(NAMLEN(Text8("AB CD")), 2);
  EXPECT_EQ(NAMLEN(Text8("")), 0);
  EXPECT_EQ(NAMLEN(Text8(" X")), 0);
}

}  // namespace
}  // namespace braxo::testing_support
