/*
 * Checks how a storage number becomes a location in the work array, and what is printed when there
 * is no usable location. L0F does the central lookup for variables, their copies, K-pointer words,
 * property codes and negated locations; the later tests cover helpers that give cells, neighbours,
 * slabs and old values. The inherited fixture lays out the tables, and tests then alter globals
 * such as IGSH or KPTR before a call. Failures mostly surface as RunStop, with their text read
 * back from the window or from a recorded unit.
 */
#include "util/access/storage_access.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "access_fixture.hpp"
#include "util/messages/stop.hpp"
#include "rundata/layout/property_selectors.hpp"
#include "window/console/recorded_unit.hpp"

namespace braxo {
namespace {

using testing_support::RecordedUnit;

class StorageAccess : public testing_support::AccessRun {};

TEST_F(StorageAccess, L0fOfEveryKindOfStorageNumber) {
  struct Case {
    int32_t n;
    int32_t current;  // IGSH = 0
    int32_t high;     // IGSH = 1
  };
  // Numbers up to 4 * kNphi belong to the variables and their three copies, so K-pointer word k
  // has the number nphi4 + k. With kNphi = 10, number 41 is word 1 and gives 1001.
  const int32_t nphi4 = 4 * kNphi;
  // For variable 1 the copies are numbers 11, 21 and 31. Setting IGSH moves these locations up by
  // kNfm, whereas a property code switches to a second pointer where it has one, as code -1 goes
  // from 1138 to 1139.
  const Case cases[] = {
      {1, 100, 100 + kNfm},        // variable
      {5, 140, 140 + kNfm},
      {kNphi + 1, 40, 40 + kNfm},  // its low-slab, high-slab and previous-time copies
      {2 * kNphi + 1, 160, 160 + kNfm},
      {3 * kNphi + 1, 300, 300 + kNfm},
      {nphi4 + 1, 1001, 1001},     // K-pointer words: the high-slab switch does not apply
      {nphi4 + 302, 1302, 1302},   // KDVO2
      {-1, 1138, 1139},            // KRHO1, KRHO1H
      {-2, 1299, 1299},            // KDRH1: one pointer only
      {-3, 1141, 1142},
      {-4, 1300, 1300},
      {-5, 1060, 1061},
      {-6, 1052, 1096},
      {-10, 1170, 1171},
      {-11, 1173, 1174},           // phase-2 temperature: words 173 and 174
      {-12, 1176, 1177},
      {-13, 1179, 1180},
      {-14, 1137, 1169},
      {-15, 1140, 1172},           // phase-2 specific heat: words 140 and 172
      {-16, 1301, 1301},
      {-17, 1302, 1302},
      {-18, 2018, 2018},
      {-19, 2019, 2019},
      {-21, 1092, 1297},
      {-22, 1091, 1298},
      {-23, 2023, 2123},
      {-24, 2024, 2124},
      {-25, 25, 25},               // negated locations, no check
      {-29999999, 29999999, 29999999},
  };
  for (const Case& c : cases) {
    // IGSH is global and keeps the 1 set at the end of the previous case, so it has to be cleared
    // again here.
    IGSH = 0;
    EXPECT_EQ(L0F(c.n), c.current) << "storage number " << c.n;
    IGSH = 1;
    EXPECT_EQ(L0F(c.n), c.high) << "storage number " << c.n << " with IGSH set";
  }
  EXPECT_TRUE(window_lines().empty());
}

TEST_F(StorageAccess, PropertySelectorsReachTheirProperty) {
  EXPECT_EQ(L0F(IDRH1), KDRH1);
  EXPECT_EQ(L0F(IDVO2), KDVO2);
  EXPECT_EQ(L0F(IEMISS), KEMISS);
  EXPECT_EQ(L0F(IH02), KH02);
  // A selector is an ordinary storage number held in a variable. Once it is 5, L0F follows
  // variable 5 to 140 and no longer uses the KDRH1 pointer.
  IDRH1 = 5;  // the property kept as a stored variable
  EXPECT_EQ(L0F(IDRH1), 140);
}

// The whole dump of a storage number without storage, printed output on a file.
TEST_F(StorageAccess, DumpOfAVariableWithoutStorage) {
  RecordedUnit printed(40);
  RecordedUnit result(14);
  // The dump is split: the state of the call and the stored variables go to the LUPRT unit, and
  // the property list goes to unit 14.
  LUPRT = printed.unit();
  runs_left();
  NAMSUB = "GXTEST";
  NAMFUN = "FNTEST";
  // The numbers set from here on reappear in the dump, and they differ from one another so that
  // swapped fields would show.
  INDVAR = 3;
  IGR = 19;
  ISC = 6;
  ISWEEP = 12;
  ISTEP = 1;
  IZSTEP = 2;

  EXPECT_THROW(L0F(3), RunStop);

  const std::vector<std::string> expected_printed = {
      message_line("H1   is not stored"),
      message_line("l0f is zero when called from "),
      " in namsub = GXTEST & namfun = FNTEST",
      message_line("No storage is provided for the variable "),
      " inslab  =    T",
      " indvar  =       3 igr     =      19 isc     =       6",
      " isweep  =      12 istep   =       1 izstep  =       2",
      " l0f     =       0 k       =       3 igsh    =       0",
      "",
      " Variables with storage are:",
      " name, indvar, l0f   P1             1         100",
      " name, indvar, l0f   U1             2         120",
      " name, indvar, l0f   EP             5         140",
      " error stop",
  };
  std::vector<std::string> lines = printed.records();
  // For a record of blanks alone the search returns npos, and npos + 1 wraps to 0, so the line
  // becomes empty and matches the "" expected above.
  for (std::string& line : lines) line.erase(line.find_last_not_of(' ') + 1);
  EXPECT_EQ(lines, expected_printed);

  const std::vector<std::string> expected_result = {
      " Other L0F values are ...",
      " phase 1 density                  1138",
      " phase 2 density                  1141",
      " laminar viscosity                1052",
      " total viscosity                  1060",
      " phase 1 temperature              1170",
      " phase 2 temperature              1173",
      " phase 1 length                   1176",
      " phase 2 length                   1179",
      " inter-phase mass transfer        1091",
      " interphase friction              1092",
      " phase 1 specific heat            1137",
      " phase 2 specific heat            1140",
  };
  EXPECT_EQ(result.records(), expected_result);
}

TEST_F(StorageAccess, DumpListsHighSlabLocationsWhileTheyAreSelected) {
  RecordedUnit result(14);
  runs_left();
  IGSH = 1;
  // Code -17 reads this word, so zeroing it forces the failure. As the code names no variable, the
  // dump opens without an "is not stored" line.
  KPTR[302] = 0;  // KDVO2 not stored
  EXPECT_THROW(L0F(-17), RunStop);

  const std::vector<std::string> lines = window_lines();
  ASSERT_GE(lines.size(), 12u);
  EXPECT_EQ(lines[0], message_line("l0f is zero when called from "));
  EXPECT_EQ(lines[3], " inslab  =    F");
  EXPECT_EQ(lines[6], " l0f     =       0 k       =     -17 igsh    =       1");
  // Variable 1 is listed at its high-slab place, 100 + kNfm = 160.
  EXPECT_EQ(lines[9], " name, indvar, l0f   P1             1         160");

  const std::vector<std::string> records = result.records();
  // One heading and twelve properties; the fixed size also makes the indexing below valid.
  ASSERT_EQ(records.size(), 13u);
  EXPECT_EQ(records[1], " phase 1 density                  1139");
  EXPECT_EQ(records[6], " phase 2 temperature              1174");
  // The inter-phase stores are listed by their current-slab pointers whatever IGSH holds.
  EXPECT_EQ(records[9], " inter-phase mass transfer        1091");
  EXPECT_EQ(records[10], " interphase friction              1092");
  EXPECT_EQ(records[12], " phase 2 specific heat            1172");
}

// The hint of how to store the radiation properties goes with their stores alone.
TEST_F(StorageAccess, OnlyTheRadiationPropertiesGetTheirStoringHint) {
  const std::string hint = message_line("To make EMISS or SCATT non-uniform, put ");
  for (const int32_t code : {-18, -19, -17}) {
    SCOPED_TRACE(code);
    // Run by hand so that each code starts from a fresh layout, without the zeroed pointers and
    // window lines of the round before.
    SetUp();
    runs_left();
    KPTR[302] = 0;  // KDVO2 not stored
    KEMISS = 0;
    KSCATT = 0;
    EXPECT_THROW(L0F(code), RunStop);
    const std::vector<std::string> lines = window_lines();
    // Codes -18 and -19 must show the hint. Code -17 fails in the same way but must not, which
    // makes it the control case.
    EXPECT_EQ(std::find(lines.begin(), lines.end(), hint) != lines.end(), code != -17);
  }
}

TEST_F(StorageAccess, FailuresNameTheirCause) {
  struct Case {
    const char* what;
    int32_t n;
    std::vector<std::string> first_lines;
    std::string found_line;  // the WRNI3 line with the location found
  };
  const int32_t nphi4 = 4 * kNphi;
  const std::vector<Case> cases = {
      {"code -20", -20, {message_line("Unknown l0f argument ")},
       " l0f     =       0 k       =     -20 igsh    =       0"},
      {"code 0", 0, {message_line("Unknown l0f argument ")},
       " l0f     =       0 k       =       0 igsh    =       0"},
      {"code -7", -7, {message_line("Unknown l0f argument ")},
       " l0f     =       0 k       =      -7 igsh    =       0"},
      {"copy without storage", 2 * kNphi + 2, {message_line("U1   is not stored"), message_line("l0f is zero when called from ")},
       " l0f     =       0 k       =      22 igsh    =       0"},
      {"K-pointer on a scratch file", nphi4 + 5, {message_line("l0f is zero when called from ")},
       " l0f     =     -70 k       =      45 igsh    =       0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    runs_left();
    // A negative pointer word counts as no usable location. Number 45 is word 5, and the dump
    // reports the -70 it found there although its message speaks of zero.
    KPTR[5] = -70;
    EXPECT_THROW(L0F(c.n), RunStop);
    const std::vector<std::string> lines = window_lines();
    ASSERT_GT(lines.size(), c.first_lines.size() + 6);
    for (std::size_t i = 0; i < c.first_lines.size(); ++i) EXPECT_EQ(lines[i], c.first_lines[i]);
    // The line with the location comes five lines after the last opening line, so its index
    // depends on whether the case also has a line naming a variable.
    EXPECT_EQ(lines[c.first_lines.size() + 5], c.found_line);
    EXPECT_EQ(lines.back(), " error stop");
  }
}

TEST_F(StorageAccess, NumberBeyondTheKPointerBlock) {
  runs_left();
  NAMSUB = "GXTEST";
  // Word 302 is the last one accepted. The next number, 343, stops with a short message of its own
  // and not the full dump.
  EXPECT_EQ(L0F(4 * kNphi + 302), 1302);
  EXPECT_THROW(L0F(4 * kNphi + 303), RunStop);
  const std::vector<std::string> expected = {
      " lb index=     343",
      "   nphi4 =      40",
      message_line("block-location index too big in GXTEST"),
      message_line("execution aborted"),
      " " + std::string(60, '*'),
      " Error stop. See message in RESULT.",
      " error stop",
  };
  EXPECT_EQ(window_lines(), expected);
}

TEST_F(StorageAccess, VariableNineMayLackStorage) {
  runs_left();
  // Variable 9 is an exception among those without storage: the call prints its message and
  // returns 0, and the run goes on.
  EXPECT_EQ(L0F(9), 0);
  IGSH = 1;
  EXPECT_EQ(L0F(9), 0);  // not NFM: the zero entry is not moved to a high slab
  const std::vector<std::string> expected = {message_line("R2   is not stored"), message_line("R2   is not stored")};
  EXPECT_EQ(window_lines(), expected);
}

TEST_F(StorageAccess, TablesOfStoredAndSolvedVariables) {
  // Variable 5 is the third stored and the second solved one, and NSTVAR and NSLVAR lead back from
  // those numbers. ISOLF may be negative, so a table lookup has to use its magnitude.
  EXPECT_EQ(ISTOF(5), 3);
  EXPECT_EQ(ISTOF(3), 0);
  EXPECT_EQ(ISOLF(5), -2);
  EXPECT_EQ(NSTVAR(3), 5);
  EXPECT_EQ(NSLVAR(2), 5);

  // Whole-field locations are exact integer words: 2^24 + 1 has no float of its own.
  set_word_int(L0ST + NSTO + 3, 16777217);
  EXPECT_EQ(L0WF(5), 16777217);
  // Slab 3 lies two steps of kNfm beyond the first slab.
  EXPECT_EQ(L0WFZ(5, 3), 16777217 + 2 * kNfm);

  F[L0STRS + 2] = 0.25f;
  F[L0TTRS + 2] = 0.5f;
  EXPECT_EQ(STRSOF(5), 0.25f);  // by the magnitude of the solved number
  EXPECT_EQ(TTRSOF(5), 0.5f);
  EXPECT_EQ(IVALF(-7), -7);
}

TEST_F(StorageAccess, ValueAndLocationOfOneCell) {
  // Cells run along IY first: (2 - 1) * 4 + 3 = 7, so this is the same word, F[107], that the next
  // line sets by its cell index.
  F[100 + (2 - 1) * kNy + 3] = 42.5f;  // variable 1, IX = 2, IY = 3
  F[100 + 7] = 42.5f;
  EXPECT_EQ(LOCXY(1, 3, 2), 107);
  EXPECT_EQ(FVALXY(1, 3, 2), 42.5f);
  EXPECT_EQ(LOCI(1, 7), 107);
  EXPECT_EQ(FVALI(1, 7), 42.5f);
  // LOCC and FVALC take no indices and read the cell from these two globals, which must be set
  // first.
  user_cell_ix = 2;
  user_cell_iy = 3;
  EXPECT_EQ(LOCC(1), 107);
  EXPECT_EQ(FVALC(1), 42.5f);
  EXPECT_EQ(FVALI(LNEG(1), 7), 42.5f);  // a negated location reaches the same cell
}

TEST_F(StorageAccess, NegatedLocationsOfNeighboursAndSlabs) {
  struct Case {
    const char* what;
    int32_t result;
    int32_t expected;
  };
  // The helpers run while the table is being built, so the current slab must be set before it.
  // From slab 2, LNEGZ(1, 4) moves two slabs up and LNEGZ(1, 1) one slab down, giving -(100 - 60)
  // = -40.
  IZSTEP = 2;
  const Case cases[] = {
      {"LNEG", LNEG(1), -100},
      {"LNEGN", LNEGN(1), -101},
      {"LNEGS", LNEGS(1), -99},
      {"LNEGE", LNEGE(1), -(100 + kNy)},
      {"LNEGW", LNEGW(1), -(100 - kNy)},
      {"LNEGK", LNEGK(1, 3), -(100 + 2 * kNxny)},
      {"LNEGK2", LNEGK2(1, 3), -(100 + 2 * kNxny)},
      {"LOCSLB", LOCSLB(1, 3), 100 + 2 * kNxny},
      {"LNEGH", LNEGH(1), -(100 + kNfm)},
      {"LNEGH twice", LNEGH(LNEGH(1)), -(100 + kNfm) - kNxny * kNj},
      {"LNEGL", LNEGL(1), kNfm - 100},
      {"LNEGL of a negated location", LNEGL(-150), -150 + kNxny * kNj},
      {"LNEGH of a location beyond M0F(NPHI4)", LNEGH(-2000), -(2000 + kNfm)},
      {"LNEGZ", LNEGZ(1, 4), -(100 + 2 * kNfm)},
      {"LNEGZ of a negated location", LNEGZ(-150, 4), -150 - 2 * kNj * kNxny},
      {"LNEGZ backwards", LNEGZ(1, 1), -(100 - kNfm)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;

  IGSH = 1;
  EXPECT_EQ(LNEGZ(1, 4), -(100 + 2 * kNfm)) << "LNEGZ reads M0F as it stands";
  // LNEGH starts from the location L0F gives, which IGSH has already moved to 160, and adds
  // another kNfm: -(100 + 120) = -220. LNEGZ ignores the switch.
  EXPECT_EQ(LNEGH(1), -(100 + 2 * kNfm));
}

TEST_F(StorageAccess, OldValueOfAVariable) {
  ITERMS[1] = 2 * 3 * 7;
  // The result is the negated location of the previous-time copy, the 300 that number 3 * kNphi +
  // 1 gives in the first test.
  EXPECT_EQ(LOLDF(1), -300);

  runs_left();
  ITERMS[2] = 2 * 3 * 5;
  EXPECT_THROW(LOLDF(2), RunStop);
  const std::vector<std::string> lines = window_lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], " I       =       2");
  EXPECT_EQ(lines[1], message_line("OLD USED FOR PHI WITH TERMS( ,,,,N,,)   "));
}

TEST_F(StorageAccess, OnlyifIsWithdrawn) {
  RecordedUnit result(14);
  runs_left();
  // The arguments play no part in the expected text: the call writes the four lines to unit 14 and
  // stops the run.
  EXPECT_THROW(ONLYIF(1, 2, 3), RunStop);
  const std::vector<std::string> expected = {
      " Subroutine ONLYIF has been withdrawn from use",
      " required the user to remember the numerical values",
      " of the block-location indices of the variables.",
      " Use of LBNAME is recommended instead.",
  };
  EXPECT_EQ(result.records(), expected);
}

}  // namespace
}  // namespace braxo
