// The reaction-database reader on CHEMIDAT files written from the column layout of its
// entries: look-up by number and phase, the stoichiometry, third bodies and auxiliary values,
// the deposited solid, and every failure the reader reports.
#include "models/cvd/reaction_database.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "models/cvd/cvd_files.hpp"

namespace braxo {
namespace {

using namespace cvd;
using testing_support::field;
using testing_support::record;
using testing_support::write_records;

using Entry = testing_support::ChemidatEntry;

// Entries go to the file in the order given, so a test decides what the reader meets before the
// entry it asks for. The strings in `before` are for records ahead of the first entry, and
// `end_mark` controls the closing record.
void write_chemidat(const std::vector<Entry>& entries, bool end_mark = true,
                    const std::vector<std::string>& before = {}) {
  write_records("CHEMIDAT", testing_support::chemidat_records(entries, end_mark, before));
}

// Fixture around GETCDB: a test writes CHEMIDAT, calls read(), then checks the tables, SPNAME,
// count_ and solid. The tables are subscripted from 1, first by the position of the reaction in
// the request and then by species position or parameter slot.
class ReactionDatabase : public testing_support::CvdFiles {
 protected:
  void SetUp() override {
    CvdFiles::SetUp();
    count_ = 0;
    // The order fixes the species subscripts in the expectations: SIH4 1, H2 2, SIH2 3, AR 4,
    // 1V(A) 5, 2H(A) 6. The pre-increment leaves entry 0 unused and count_ at 6, so reordering the
    // names would break the NU, TBEFF and APAR checks.
    for (const char* name : {"SIH4", "H2", "SIH2", "AR", "1V(A)", "2H(A)"}) SPNAME[++count_] = name;
  }
  // Reads the reactions `numbers` of the phase; true when no error was flagged.
  bool read(const char* phase, std::vector<int32_t> numbers, ReactionTables& t) {
    // The request list counts from 1, so a filler goes in front: {1, 7, 1} is passed as {0, 1, 7,
    // 1} with a count of 3, taken from `numbers` and not from the padded list.
    std::vector<int32_t> list = {0};
    list.insert(list.end(), numbers.begin(), numbers.end());
    bool error = false;
    GETCDB(phase, LUPRT, CHEMIDAT_UNIT, "CHEMIDAT", SPNAME, count_,
           static_cast<int32_t>(numbers.size()), list, t, solid, error);
    // Checked on each read, including those expected to fail, because an error exit must close the
    // unit as well; otherwise the next case would start with it still open.
    EXPECT_FALSE(recio::unit_is_open(CHEMIDAT_UNIT));
    return !error;
  }
  // Length of the species list in SPNAME. GETCDB changes it when a surface reaction brings in a
  // solid that is not yet listed, so it goes from 6 to 7 with SI.
  int32_t count_ = 0;
};

// Base gas entry that the tests copy and alter. Its fields count from 0 while the tables count
// from 1, so rate[2] is expected in RATEG[1][3] and values[5] in APARG[1][6].
Entry silane_decomposition() {
  Entry e;
  e.equation = "SIH4 = SIH2 + H2";
  e.rate[0] = 1.0E13f;
  e.rate[2] = 2.0E5f;
  e.species = {{"SIH4", -1}, {"SIH2", 1}, {"H2", 1}};
  e.third = {{"H2", 2.5f}};
  e.type = 203;
  e.values = {1.0E20f, -1.5f, 1.0E4f, 0.6f, 300.0f, 2000.0f};
  return e;
}

// Base surface entry. Its nine values are three for each species in the order listed here: 1 to 3
// for SIH4, 4 to 6 for H2, 7 to 9 for SI. SI is absent from the fixture's list, so reading this
// entry also exercises adding the solid.
Entry surface_silane(int32_t number = 1) {
  Entry e;
  e.phase = 'S';
  e.number = number;
  e.equation = "SIH4 => SI + 2H2";
  e.species = {{"SIH4", -1}, {"H2", 2}, {"SI", 1}};
  e.type = 101;
  e.values = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  e.solid = std::vector<float>{2330.0f, 0.02809f, 1.0E-5f};
  return e;
}

TEST_F(ReactionDatabase, GasReactionsByNumberAndPhase) {
  // It stands first in the file, so a look-up that compared the number without the phase would
  // return this surface entry for gas reaction 1.
  Entry shared = surface_silane(1);  // shares number 1 with the gas reaction
  Entry second = silane_decomposition();
  second.number = 7;
  // With no third bodies at all the efficiencies stay 0, unlike the first reaction, where one
  // listed body makes the unlisted species count as 1.
  second.third = {};
  second.type = 0;
  second.values = {};
  second.species = {{"SIH2", -2}, {"H2", 3}, {"SIH4", 1}};
  write_chemidat({shared, silane_decomposition(), second}, true, {"! a comment first"});

  // The result columns follow the request, not the file: column 1 is reaction 1, column 2 is
  // reaction 7, column 3 is reaction 1 again.
  ASSERT_TRUE(read("GAS", {1, 7, 1}, gas_reactions)) << testing::PrintToString(printed());
  EXPECT_EQ(EQNG[1], "SIH4 = SIH2 + H2");
  EXPECT_EQ(RATEG[1][1], 1.0E13f);
  EXPECT_EQ(RATEG[1][3], 2.0E5f);
  EXPECT_EQ(NUG[1][1], -1);
  EXPECT_EQ(NUG[1][2], 1);
  EXPECT_EQ(NUG[1][3], 1);
  EXPECT_EQ(NUG[1][4], 0);
  // Net change in moles, the sum of the coefficients: -1 + 1 + 1 = 1 here, and -2 + 3 + 1 = 2 for
  // the second reaction.
  EXPECT_EQ(DNUG[1], 1);
  EXPECT_EQ(ITYPG[1], 203);
  EXPECT_EQ(APARG[1][1], 1.0E20f);
  EXPECT_EQ(APARG[1][6], 2000.0f);
  EXPECT_EQ(TBEFF[1][2], 2.5f) << "a listed third body";
  EXPECT_EQ(TBEFF[1][1], 1.0f) << "every other species counts once";
  EXPECT_EQ(TBEFF[1][6], 1.0f);
  EXPECT_EQ(DNUG[2], 2);
  EXPECT_EQ(NUG[2][3], -2);
  for (int32_t k = 1; k <= count_; ++k) EXPECT_EQ(TBEFF[2][k], 0.0f) << "NT = 0, species " << k;
  EXPECT_EQ(NUG[3][1], -1) << "a reaction asked for twice fills two columns";
  EXPECT_EQ(count_, 6) << "the gas phase adds no species";
}

TEST_F(ReactionDatabase, RealsWithoutExponentReadAsWritten) {
  // The silane decomposition with fields rewritten as a user may write them: the header's rate
  // constants (1P,4E10.3 from column 41), the third body's efficiency (F5.2) and the auxiliary
  // values (1P,6E10.3 from column 10).
  std::vector<std::string> records = testing_support::chemidat_records({silane_decomposition()});
  ASSERT_EQ(records.size(), 6u);
  // Formatted Fortran input would scale these fields: under 1P a number without exponent is
  // divided by ten, giving 250 for "2500.0", and a missing point implies decimals, giving 0.02 for
  // "2" in F5.2. The reader must instead take the number as written. Offset 40 is the first rate
  // constant and 60 the third.
  records[0].replace(40, 10, "    2500.0");
  records[0].replace(60, 10, "         3");
  records[2].replace(records[2].size() - 5, 5, "    2");
  records[3].replace(9, 10, "      1E20");
  records[3].replace(19, 10, "      -1.5");
  // Left-justified on purpose: the trailing blanks must not be read as zeros, so the result is
  // 1.0E4.
  records[3].replace(29, 10, "10000     ");
  write_records("CHEMIDAT", records);
  ASSERT_TRUE(read("GAS", {1}, gas_reactions)) << testing::PrintToString(printed());
  EXPECT_EQ(RATEG[1][1], 2500.0f);
  EXPECT_EQ(RATEG[1][3], 3.0f);
  EXPECT_EQ(TBEFF[1][2], 2.0f);
  EXPECT_EQ(APARG[1][1], 1.0E20f);
  EXPECT_EQ(APARG[1][2], -1.5f);
  EXPECT_EQ(APARG[1][3], 1.0E4f);
  EXPECT_EQ(APARG[1][4], 0.6f) << "as the system writes it";
}

TEST_F(ReactionDatabase, LongListsContinueOnFurtherRecords) {
  Entry e = silane_decomposition();
  e.species.clear();
  // Odd positions become reactants and even ones products: -1, 2, -3, 4, -5, 6. Each coefficient
  // differs, so one stored under the wrong species shows up.
  for (int32_t k = 1; k <= 6; ++k) e.species.emplace_back(SPNAME[k].trimmed(), k % 2 == 0 ? k : -k);
  e.third.clear();
  for (int32_t k = 1; k <= 6; ++k) e.third.emplace_back(SPNAME[k].trimmed(), 0.5f * static_cast<float>(k));
  for (int32_t k = 1; k <= 6; ++k) e.third.emplace_back("H2", 9.0f);  // records 3 and 4: no lead
  e.values.clear();
  // Eighty values need several records yet stay below the 90 the table holds. Slot 81 is checked
  // afterwards to be 0, which shows that the reader stops at the stated count.
  for (int32_t m = 1; m <= 80; ++m) e.values.push_back(static_cast<float>(m));
  // A comment record inside the entry counts in NL, and the entry before it is skipped by NL.
  Entry skipped = silane_decomposition();
  skipped.number = 2;
  skipped.inside = {"! inside the entry"};
  write_chemidat({skipped, e});
  ASSERT_TRUE(read("G", {1}, gas_reactions)) << testing::PrintToString(printed());
  for (int32_t k = 1; k <= 6; ++k) EXPECT_EQ(NUG[1][k], k % 2 == 0 ? k : -k) << k;
  EXPECT_EQ(TBEFF[1][1], 0.5f);
  EXPECT_EQ(TBEFF[1][2], 9.0f) << "the later listing of H2 holds";
  EXPECT_EQ(TBEFF[1][6], 3.0f);
  for (int32_t m = 1; m <= 80; ++m) EXPECT_EQ(APARG[1][m], static_cast<float>(m)) << m;
  EXPECT_EQ(APARG[1][81], 0.0f);
}

TEST_F(ReactionDatabase, SurfaceReactionsAndTheDepositedSolid) {
  Entry kinetic = surface_silane(3);
  Entry site;
  site.phase = 'S';
  site.number = 5;
  site.equation = "SIH2 + 1V(A) => 2H(A)";
  site.species = {{"SIH2", -1}, {"1V(A)", -2}, {"2H(A)", 1}};
  site.type = -402;
  site.values = {0.5f, 0.25f};
  write_chemidat({kinetic, site});
  // A leftover density that the reader must replace with the 2330 of the database entry.
  solid.DEPDEN = 77.0f;
  ASSERT_TRUE(read("SURFACE", {3, 5}, surface_reactions)) << testing::PrintToString(printed());

  EXPECT_EQ(count_, 7) << "the solid joins the species list";
  EXPECT_EQ(SPNAME[7], "SI");
  EXPECT_EQ(solid.DEPNAM, "SI");
  EXPECT_EQ(solid.KDEP, 7);
  EXPECT_EQ(solid.DEPDEN, 2330.0f);
  EXPECT_EQ(solid.DEPMW, 0.02809f);
  EXPECT_EQ(solid.SDEN, 1.0E-5f);
  EXPECT_EQ(solid.DUFAC, 6.0E11f);
  EXPECT_EQ(NUB[1], 1);
  EXPECT_EQ(NU[1][1], -1);
  EXPECT_EQ(NU[1][2], 2);
  EXPECT_EQ(NU[1][7], 0) << "the solid has its own coefficient";
  EXPECT_EQ(KREAC[1], 1);
  // The class is the hundreds of the type without its sign: 101 gives 1, and -402 gives 4 below.
  EXPECT_EQ(ICLASS[1], 1);
  EXPECT_EQ(JDEP[1], 1);
  // Type 101: three values per species, in the slots of its list position.
  const float triples[][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  // List positions of SIH4, H2 and the added SI. Position k owns slots 3k-2 to 3k, so the triples
  // land in 1 to 3, 4 to 6 and 19 to 21. Slot 10 belongs to AR, which takes no part, and stays 0.
  const int32_t position[] = {1, 2, 7};
  for (int j = 0; j < 3; ++j) {
    for (int m = 0; m < 3; ++m) {
      EXPECT_EQ(APARS[1][3 * position[j] - 2 + m], triples[j][m]) << j << " " << m;
    }
  }
  EXPECT_EQ(APARS[1][4], 4.0f);
  EXPECT_EQ(APARS[1][10], 0.0f);
  EXPECT_EQ(ITYP[2], -402);
  EXPECT_EQ(ICLASS[2], 4);
  EXPECT_EQ(NUB[2], 0);
  EXPECT_EQ(KREAC[2], 5) << "the last reactant";
  EXPECT_EQ(APARS[2][1], 0.5f) << "a negative type takes its values in order";
  const auto lines = printed();
  EXPECT_TRUE(has(lines, "DEPOSITED SPECIES ADDED TO SPECIES LIST"));
  EXPECT_TRUE(has(lines, "    KDEP=       7"));
}

// The solid's name is written one past the end of the list even when the list already holds it,
// while KDEP points to the existing entry 7. SPNAME therefore needs a free entry beyond count_.
TEST_F(ReactionDatabase, ASolidAlreadyInTheListIsNamedAfterItToo) {
  SPNAME[++count_] = "SI";
  write_chemidat({surface_silane()});
  ASSERT_TRUE(read("S", {1}, surface_reactions));
  EXPECT_EQ(count_, 7) << "not added again";
  EXPECT_EQ(SPNAME[8], "SI") << "the entry after the list names the solid";
  EXPECT_EQ(solid.KDEP, 7);
  EXPECT_EQ(NUB[1], 1);
  EXPECT_FALSE(has(printed(), "ADDED TO SPECIES LIST"));
}

// ---- Failures ----------------------------------------------------------------------------------

class ReactionDatabaseFailures : public ReactionDatabase {
 protected:
  // Runs one case on a fresh species list and tables: true when the error was flagged.
  bool fails(const std::vector<std::string>& records, const char* phase,
             std::vector<int32_t> numbers) {
    write_records("CHEMIDAT", records);
    gas_reactions = ReactionTables{};
    surface_reactions = ReactionTables{};
    solid = DepositedSolid{};
    // An earlier surface case may have added its solid, so the list returns to the six fixture
    // names and everything from entry 7 on is blanked. This also overrides any count_ set by the
    // caller.
    count_ = 6;
    std::fill(std::begin(SPNAME) + 7, std::end(SPNAME), SpeciesName());
    return !read(phase, std::move(numbers), phase[0] == 'G' ? gas_reactions : surface_reactions);
  }
  // Builds the bare records, with the end mark as the last one, so that a case can edit or drop
  // them by index before they are written.
  static std::vector<std::string> records_of(const std::vector<Entry>& entries, bool end = true) {
    std::vector<std::string> r;
    for (const Entry& e : entries) {
      for (const std::string& x : e.records()) r.push_back(x);
    }
    if (end) r.push_back(" ENDCDB");
    return r;
  }
};

TEST_F(ReactionDatabaseFailures, ContentsTheTablesCannotHold) {
  struct Case {
    const char* what;
    std::function<void(std::vector<Entry>&)> change;
    const char* phase;
    std::vector<int32_t> numbers;
    std::vector<const char*> lines;
  };
  // The oversized cases exceed their limit by one: 3 + 28 species and 1 + 30 third bodies make 31,
  // and 91 values go past 90.
  const std::vector<Case> cases = {
      {"not there", [](auto&) {}, "G", {9}, {" ERROR READING REACTION - REACTION NOT FOUND"}},
      {"unknown species", [](auto& e) { e[0].species[1].first = "XE"; }, "G", {1},
       {" ERROR READING STOICH. CONST.S - SPECIES NOT STORED"}},
      {"unknown third body", [](auto& e) { e[0].third[0].first = "XE"; }, "G", {1},
       {" ERROR READING 3RD BODY FAC.S - SPECIES NOT STORED"}},
      {"too many species",
       [](auto& e) { for (int k = 0; k < 28; ++k) e[0].species.emplace_back("AR", 0); }, "G", {1},
       {" NOT ENOUGH CHAR. OR INTEGER WORK-SPACE: NEED >  31"}},
      {"too many third bodies",
       [](auto& e) { for (int k = 0; k < 30; ++k) e[0].third.emplace_back("AR", 1.0f); }, "G", {1},
       {" NOT ENOUGH CHAR. OR REAL WORK-SPACE: NEED >  31"}},
      {"too many values", [](auto& e) { e[0].values.resize(91, 1.0f); }, "G", {1},
       {" INSUFFICIENT SPACE FOR AUXILIARY PARAMETERS",
        " INCREASE THE FIRST DIMENSION OF APAR TO:   91"}},
      {"first surface reaction absent", [](auto&) {}, "S", {4}, {" FIRST REACTION NOT FOUND"}},
      {"another solid",
       [](auto& e) { e.push_back(surface_silane(2)); e.back().solid_name = "GE"; }, "S", {1, 2},
       {" DEPOSITED SPECIES IN DATA-BASE DOES NOT MATCH",
        " THAT REQUIRED: DATABASE = GE               REQUIRED = SI"}},
      {"inconsistent solid",
       [](auto& e) { e.push_back(surface_silane(2)); (*e.back().solid)[0] = 2300.0f; }, "S",
       {1, 2},
       {" INCONSISTENT PROPERTIES FOR THE DEPOSITED SPECIES: SI               FOR REACTION NO.   2",
        " DENSITIES        :  2.330E+03 2.300E+03", " MOLECULAR WEIGHTS:  2.809E-02 2.809E-02",
        " SURFACE CONCENTR.:  1.000E-05 1.000E-05"}},
  };
  for (const Case& c : cases) {
    // Rebuilt for each case, so a change does not carry over: entry 0 is gas reaction 1 and entry
    // 1 is surface reaction 1. Cases on the solid append surface reaction 2 to conflict with it.
    std::vector<Entry> entries = {silane_decomposition(), surface_silane()};
    c.change(entries);
    EXPECT_TRUE(fails(records_of(entries), c.phase, c.numbers)) << c.what;
  }
  const auto lines = printed();
  for (const Case& c : cases) {
    for (const char* l : c.lines) {
      EXPECT_TRUE(has(lines, l)) << c.what << ": " << l << "\n" << testing::PrintToString(lines);
    }
  }
}

TEST_F(ReactionDatabaseFailures, MalformedAndCutDatabases) {
  const std::vector<std::string> good = records_of({silane_decomposition()});
  struct Case {
    const char* what;
    std::function<void(std::vector<std::string>&)> change;
    const char* line;
  };
  // Records are indexed from 0 here but reported from 1, so a change to r[3] is reported for
  // record 4. Renumbering the entry to 7 makes the search for reaction 1 pass over it and reach
  // the end of the file. A null line marks a case that must succeed.
  const std::vector<Case> cases = {
      {"letters in the number", [](auto& r) { r[0][4] = 'x'; },
       "Unreadable field in record      1 of CHEMIDAT"},
      {"negative NL", [](auto& r) { r[0].replace(5, 2, "-1"); },
       "Unreadable field in record      1 of CHEMIDAT"},
      {"negative NS", [](auto& r) { r[1].replace(1, 2, "-3"); },
       "Unreadable field in record      2 of CHEMIDAT"},
      {"negative NT", [](auto& r) { r[2].replace(1, 2, "-1"); },
       "Unreadable field in record      3 of CHEMIDAT"},
      {"negative NA", [](auto& r) { r[3].replace(5, 4, "  -6"); },
       "Unreadable field in record      4 of CHEMIDAT"},
      {"letters in a value", [](auto& r) { r[3].replace(12, 3, "ABC"); },
       "Unreadable field in record      4 of CHEMIDAT"},
      {"cut after the third bodies", [](auto& r) { r.resize(3); },
       "File CHEMIDAT ends after record      3"},
      {"no end mark", [](auto& r) { r.pop_back(); r[0][4] = '7'; },
       " ERROR READING REACTION - REACTION NOT FOUND"},
      {"NL past the end", [](auto& r) { r[0].replace(5, 2, "99"); r[0][4] = '7'; },
       "File CHEMIDAT ends after record      5"},
      {"short records", [](auto& r) { r[2] = "  1 H2"; r[3] = "  203"; }, nullptr},
  };
  for (const Case& c : cases) {
    std::vector<std::string> records = good;
    c.change(records);
    EXPECT_EQ(fails(records, "G", {1}), c.line != nullptr) << c.what;
  }
  // fails() clears the tables before each read, so these checks see the last case, the short
  // records. That case has to stay at the end of the list.
  EXPECT_EQ(TBEFF[1][2], 0.0f) << "a blank efficiency reads as 0";
  EXPECT_EQ(ITYPG[1], 203);
  EXPECT_EQ(APARG[1][1], 0.0f);
  const auto lines = printed();
  for (const Case& c : cases) {
    if (c.line != nullptr) {
      EXPECT_TRUE(has(lines, c.line)) << c.what << "\n" << testing::PrintToString(lines);
    }
  }
}

TEST_F(ReactionDatabaseFailures, TriplesOfTheSolidBeyondTheWorkSpace) {
  // 30 species and the solid as the 31st: its slots 91..93 lie past the 90 values.
  for (int32_t k = 7; k <= 30; ++k) SPNAME[k] = "X" + std::to_string(k);
  write_records("CHEMIDAT", records_of({surface_silane()}));
  // Set here and read directly, since fails() would put the count back to 6. The solid is still
  // added, giving 31, before the error is flagged.
  count_ = 30;
  EXPECT_FALSE(read("S", {1}, surface_reactions));
  EXPECT_EQ(count_, 31);
  const auto lines = printed();
  EXPECT_TRUE(has(lines, " INCREASE THE FIRST DIMENSION OF APAR TO:   93"));
}

TEST_F(ReactionDatabaseFailures, AMissingDatabaseStopsTheRun) {
  bool error = false;
  std::vector<int32_t> numbers = {0, 1};
  // GETCDB is called inside run() because an absent file ends the run instead of setting `error`;
  // run() turns that stop into a value to compare.
  EXPECT_EQ(run([&] {
              GETCDB("GAS", LUPRT, CHEMIDAT_UNIT, "CHEMIDAT", SPNAME, count_, 1, numbers,
                     gas_reactions, solid, error);
            }),
            End::ErrorStop);
  const auto lines = printed();
  EXPECT_TRUE(has(lines, "Unable to access file CHEMIDAT: please"));
  EXPECT_TRUE(has(lines, "check that it is in the local directory"));
}

}  // namespace
}  // namespace braxo
