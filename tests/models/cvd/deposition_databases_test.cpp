// The species, transport and thermodynamic database readers on files written from their column
// layouts: which record holds, how fields are read, the element table, and the failures.
#include "models/cvd/deposition_databases.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "control/process_entry.hpp"
#include "models/cvd/cvd_files.hpp"

namespace braxo {
namespace {

using namespace cvd;
using testing_support::specidat_record;
using testing_support::thermdat_entry;
using testing_support::ThermoEntryText;
using testing_support::transdat_record;
using testing_support::write_records;

// The helpers run the three database readers on files that a test has written into the scratch
// directory. They share the module's global tables, which are indexed from 1 and which the base
// fixture resets around each test. GETSPC turns species numbers into the names of SPNAME; the
// other two readers look species up by those names, so a test that skips read_species must fill
// SPNAME itself, for at least the first n species it asks for.
class SpeciesDatabases : public testing_support::CvdFiles {
 protected:
  // Reads SPCIDAT for the species numbers given, into the module's tables.
  static void read_species(std::initializer_list<int32_t> numbers) {
    int32_t n = 0;
    // The increment comes first, so the numbers fill SPNUM from element 1 and n ends as their
    // count, which GETSPC needs.
    for (int32_t number : numbers) SPNUM[++n] = number;
    // The name is passed with 72 trailing blanks, so the reader has to find SPCIDAT in spite of
    // the padding.
    GETSPC("SPCIDAT" + std::string(72, ' '), n, SPNUM, SPCODE, SPNAME);
  }
  static void read_transport(int32_t n) { GETTRD("TRANSDAT", SPNAME, n, TRPAR); }
  void read_thermo(int32_t n) {
    // A reset leaves this location at 0. It is set before the reader runs so that the molar masses
    // land at F[100 + j], where molw(j) looks for them.
    L0MOLW = 100;
    GETTHD("THERMDAT", SPNAME, n, module_thermo_outputs(n));
  }
  static float molw(int32_t j) { return F[L0MOLW + j]; }
};

// Results go to the position of the request, not of the record: number 12 is asked for first and
// fills element 1, though number 3 stands earlier in the file than number 7. The two records with
// number 12 show that the earlier one wins.
TEST_F(SpeciesDatabases, SpeciesAreFoundByNumberAndTheFirstRecordHolds) {
  std::vector<std::string> records = {specidat_record(12, "G ", "SIH4"),
                                      specidat_record(3, "A ", "1V(A)"),
                                      specidat_record(12, "A ", "SIH4-SECOND"),
                                      specidat_record(7, "G ", "H2")};
  // Records 5..1000 fill the file up; 1001..1200 are never read.
  for (int r = 5; r <= 1000; ++r) records.push_back(specidat_record(5000 + r, "G ", "FILLER"));
  // Number 1000 stands only here, one record past the last one searched, so it must be reported as
  // missing. With number 999 in record 1000 this pins the limit from both sides.
  records.push_back(specidat_record(1000, "G ", "LAST-READ"));  // record 1001
  for (int r = 1002; r <= 1200; ++r) records.push_back(specidat_record(2000, "G ", "UNSEEN"));
  // Index 999 is record 1000. It replaces a filler, whose numbers run from 5005 to 6000 and so
  // never match a request.
  records[999] = specidat_record(999, "G ", "RECORD-1000");
  write_records("SPCIDAT", records);

  // A species not in the file keeps nothing of an earlier run.
  SPNAME[4] = "OLD-NAME";
  SPCODE[4] = "G ";
  ASSERT_EQ(run([] { read_species({12, 7, 3, 2000, 999, 1000}); }), End::Normal);
  EXPECT_EQ(SPNAME[1], "SIH4");
  EXPECT_EQ(SPCODE[1], "G ");
  EXPECT_EQ(SPNAME[2], "H2");
  EXPECT_EQ(SPCODE[3], "A ");
  EXPECT_EQ(SPNAME[3], "1V(A)");
  EXPECT_TRUE(SPNAME[4].is_blank());
  EXPECT_TRUE(SPCODE[4].is_blank());
  EXPECT_EQ(SPNAME[5], "RECORD-1000");
  EXPECT_TRUE(SPNAME[6].is_blank());
  const auto lines = window_lines();
  // A number that is not found gives a warning and blank tables, while the run still ends
  // normally. The text NOT follows the number without a blank.
  EXPECT_TRUE(has(lines, "WARNING: SPECIES            2000NOT PRESENT IN SPECIES DATABASE"));
  EXPECT_TRUE(has(lines, "WARNING: SPECIES            1000NOT PRESENT IN SPECIES DATABASE"));
  // The blanks keep 999 right-aligned in the same width as the numbers above; with other spacing
  // this check would pass even if the warning were there.
  EXPECT_FALSE(has(lines, "SPECIES             999NOT"));
}

// Unlike the species file, a repeated name here takes the later record, in all six words. The two
// blank records at the end must be passed over without a stop.
TEST_F(SpeciesDatabases, TransportRecordsByNameTheLastHolds) {
  write_records("TRANSDAT", {transdat_record("N2", 1.0f, 97.53f, 3.621f, 1.76f, 4.0f, 9.9f),
                             transdat_record("AR", 2.9f, 136.5f, 3.33f),
                             transdat_record("N2", 2.0f, 99.8f, 3.667f, 1.5f, 2.5f, 7.0f),
                             transdat_record("HE", -0.5f, 10.2f, 2.576f), "", "   "});
  SPNAME[1] = "N2";
  SPNAME[2] = "AR";
  SPNAME[3] = "HE";
  TRPAR[1][7] = -5.0f;  // words beyond the sixth are not the reader's
  ASSERT_EQ(run([] { read_transport(3); }), End::Normal);
  EXPECT_EQ(TRPAR[1][1], 2.0f);
  EXPECT_EQ(TRPAR[1][2], 99.8f);
  EXPECT_EQ(TRPAR[1][3], 3.667f);
  EXPECT_EQ(TRPAR[1][4], 1.5f);
  EXPECT_EQ(TRPAR[1][5], 2.5f);
  EXPECT_EQ(TRPAR[1][6], 7.0f);
  EXPECT_EQ(TRPAR[1][7], -5.0f);
  EXPECT_EQ(TRPAR[2][1], 2.0f) << "2.9 is stored as its whole part";
  EXPECT_EQ(TRPAR[3][1], 0.0f);
  // Cutting -0.5 to its whole part can give -0.0, which compares equal to 0.0, so only the sign
  // bit tells them apart.
  EXPECT_FALSE(std::signbit(TRPAR[3][1])) << "-0.5 is stored as 0.0";
}

TEST_F(SpeciesDatabases, TransportAndThermoRealsWithoutExponentReadAsWritten) {
  // TRANSDAT (A15,F5.0,5F10.0): the well depth and diameter without a point or exponent.
  std::string n2 = transdat_record("N2", 1.0f, 97.53f, 3.621f);
  // The name and the first number take 15 + 5 columns, so the well depth starts at offset 20 and
  // the diameter at 30. The blanks after 3.5 must not be read as zeros.
  n2.replace(20, 10, "        98");
  n2.replace(30, 10, "3.5       ");
  write_records("TRANSDAT", {n2});
  SPNAME[1] = "N2";
  ASSERT_EQ(run([] { read_transport(1); }), End::Normal);
  EXPECT_EQ(TRPAR[1][2], 98.0f);
  EXPECT_EQ(TRPAR[1][3], 3.5f);
  // THERMDAT (E15.0 coefficients): a1 of the upper range and T high written without exponent.
  ThermoEntryText ch4{"CH4", {{"C ", 1}, {"H ", 4}}};
  std::vector<std::string> records = {"THERMO ALL", "   300.000  1000.000  5000.000"};
  for (const std::string& r : thermdat_entry(ch4)) records.push_back(r);
  // Two leading records precede the entry, so index 3 is its second record. Its first two fields
  // of 15 columns are a1 and a2 of the upper range, which arrive in COEFB.
  records[3].replace(0, 15, "            2.5");
  records[3].replace(15, 15, "             -3");
  write_records("THERMDAT", records);
  SPNAME[1] = "CH4";
  ASSERT_EQ(run([this] { read_thermo(1); }), End::Normal);
  EXPECT_EQ(COEFB[1][1], 2.5f);
  EXPECT_EQ(COEFB[1][2], -3.0f);
}

TEST_F(SpeciesDatabases, ThermoEntriesGiveCompositionWeightAndFits) {
  ThermoEntryText ch4{"CH4", {{"C ", 1}, {"H ", 4}}};
  // The ranges get different values, 2 to 8 in a and -0.5 to -3.5 in b, so swapped ranges or
  // shifted coefficients would show.
  for (int m = 1; m <= 7; ++m) {
    ch4.a[m] = 1.0f + static_cast<float>(m);
    ch4.b[m] = -static_cast<float>(m) * 0.5f;
  }
  ch4.tmid = -1.0f;  // blank: 1000 K
  ch4.tlow = 200.0f;
  ch4.thigh = 3500.0f;
  // QQ with its count of 5 and the blank field must add nothing to the weight checked below.
  ThermoEntryText xx{"XXONE", {{"XX", 1}, {"E ", 3}, {"QQ", 5}, {"  ", 0}}};
  xx.tmid = 1500.0f;
  ThermoEntryText old_h2{"H2", {{"H ", 2}}};
  old_h2.a[1] = 1.0f;
  ThermoEntryText h2{"H2", {{"H ", 2}}};
  h2.a[1] = 2.0f;
  ThermoEntryText eight{"EIGHT", {{"H ", 1}, {"C ", 1}, {"N ", 1}, {"O ", 1}, {"AR", 1},
                                  {"HE", 1}, {"SI", 1}, {"CL", 1}}};
  std::vector<std::string> records = {"THERMO ALL", "   300.000  1000.000  5000.000"};
  for (const ThermoEntryText* e : {&ch4, &xx, &old_h2, &h2, &eight}) {
    for (const std::string& r : thermdat_entry(*e)) records.push_back(r);
  }
  write_records("THERMDAT", records);
  SPNAME[1] = "CH4";
  SPNAME[2] = "XXONE";
  SPNAME[3] = "H2";
  SPNAME[4] = "EIGHT";
  ASSERT_EQ(run([this] { read_thermo(4); }), End::Normal);

  EXPECT_FLOAT_EQ(molw(1), (12.01115f + 4.0f * 1.0079f) / 1000.0f);
  EXPECT_NEAR(molw(1), 0.01604275, 1.0E-8);
  // The second index of ELCOMP is the place in the element table: 6 is carbon and 1 is hydrogen.
  EXPECT_EQ(ELCOMP[1][6], 1);
  EXPECT_EQ(ELCOMP[1][1], 4);
  EXPECT_EQ(TMID[1], 1000.0f) << "blank columns 66-73";
  EXPECT_EQ(TLOW[1], 200.0f);
  EXPECT_EQ(THIGH[1], 3500.0f);
  for (int m = 1; m <= 7; ++m) {
    EXPECT_FLOAT_EQ(COEFA[1][m], ch4.a[m]) << m;
    EXPECT_FLOAT_EQ(COEFB[1][m], ch4.b[m]) << m;
  }

  // "XX" is every one of the entries 106..148: its count 43 times, 2i g/mol each.
  double xx_weight = 0.0;
  // The places add up to 43 * 127 = 5461, so the weight is 2 * 5461 / 1000 = 10.922 kg/mol.
  for (int i = 106; i <= 148; ++i) {
    xx_weight += 2.0 * i / 1000.0;
    EXPECT_EQ(ELCOMP[2][i], 1) << i;
  }
  EXPECT_NEAR(molw(2), xx_weight, 1.0E-5);
  EXPECT_EQ(ELCOMP[2][149], 3) << "the electron is counted but weighs nothing";
  EXPECT_EQ(TMID[2], 1500.0f);

  EXPECT_EQ(COEFA[3][1], 2.0f) << "the last entry of a name holds";
  // Two atoms, not four: the later entry replaces the earlier one and is not added to it.
  EXPECT_FLOAT_EQ(molw(3), 2.0f * 1.0079f / 1000.0f);
  EXPECT_NEAR(molw(4), (1.0079 + 12.01115 + 14.0067 + 15.9994 + 39.948 + 4.0026 + 28.086 + 35.453) / 1000.0,
              1.0E-7)
      << "all eight element fields count";

  // The element table.
  EXPECT_EQ(ELSYM[1], "H ");
  EXPECT_EQ(ELSYM[105], "HA");
  EXPECT_EQ(ELSYM[106], "XX");
  // 2 * 148 / 1000 = 0.296, so the table itself is in kg/mol.
  EXPECT_FLOAT_EQ(ELWT[148], 0.296f);
  EXPECT_EQ(ELSYM[149], "E ");
  EXPECT_TRUE(ELSYM[150].is_blank());
  EXPECT_EQ(ELWT[150], 0.0f);
}

// The file ends with the first three records of CUT. Asking for AR alone must succeed in spite of
// that tail; asking for CUT as well ends the process, because the incomplete entry counts as
// absent.
TEST_F(SpeciesDatabases, AnEntryCutShortAtTheEndIsNotRead) {
  ThermoEntryText full{"AR", {{"AR", 1}}};
  std::vector<std::string> records = {"", ""};
  for (const std::string& r : thermdat_entry(full)) records.push_back(r);
  const std::vector<std::string> cut = thermdat_entry(ThermoEntryText{"CUT", {{"C ", 1}}});
  records.insert(records.end(), cut.begin(), cut.begin() + 3);
  write_records("THERMDAT", records);
  SPNAME[1] = "AR";
  ASSERT_EQ(run([this] { read_thermo(1); }), End::Normal);
  EXPECT_FLOAT_EQ(molw(1), 0.039948f);
  SPNAME[2] = "CUT";
  EXPECT_EQ(run([this] { read_thermo(2); }), End::ProcessStop);
}

// ---- Failures ----------------------------------------------------------------------------------

TEST_F(SpeciesDatabases, AMissingFileStopsTheRunWithTwoLines) {
  struct Case {
    const char* file;
    std::function<void()> read;
  };
  const Case cases[] = {{"SPCIDAT", [] { read_species({1}); }},
                        {"TRANSDAT", [] { read_transport(1); }},
                        {"THERMDAT", [this] { read_thermo(1); }}};
  for (const Case& c : cases) {
    // The exit status is global. Without this reset, the status left by one case would satisfy the
    // check of the next.
    reset_process_exit_status();
    EXPECT_EQ(run(c.read), End::ErrorStop) << c.file;
    EXPECT_EQ(process_exit_status(), 1) << c.file;
  }
  const auto lines = printed();
  for (const Case& c : cases) {
    EXPECT_TRUE(has(lines, std::string("Unable to access file ") + c.file + ": please")) << c.file;
  }
  EXPECT_TRUE(has(lines, "check that it is in the local directory"));
  EXPECT_FALSE(recio::unit_is_open(DATABASE_UNIT));
}

// A reader whose species the file does not hold, run as the process runs it.
void read_transport_of_missing_species() {
  // The first species is in the file and the second is not, so the message has to name the one
  // that failed.
  SPNAME[1] = "N2";
  SPNAME[2] = "XE";
  GETTRD("TRANSDAT", SPNAME, 2, TRPAR);
}
void read_thermo_of_missing_species() {
  SPNAME[1] = "XE";
  L0MOLW = 100;
  GETTHD("THERMDAT", SPNAME, 1, module_thermo_outputs(1));
}

TEST_F(SpeciesDatabases, ASpeciesMissingFromTransportOrThermoDataEndsTheProcess) {
  write_records("TRANSDAT", {transdat_record("N2", 1.0f, 99.8f, 3.667f)});
  write_records("THERMDAT", {"", ""});
  struct Case {
    void (*read)();
    const char* window;
    const char* result;
  };
  // The texts for the window and the result file are kept apart because the thermodynamic one ends
  // with an exclamation mark in the window only, and the result record is compared whole.
  const Case cases[] = {
      {read_transport_of_missing_species,
       "Error: Species XE             not present in transport database!",
       "Error: Species XE             not present in transport database!"},
      {read_thermo_of_missing_species,
       "Error: Species XE             not present in thermodynamic database!",
       "Error: Species XE             not present in thermodynamic database"},
  };
  for (const Case& c : cases) {
    // Running the process closes every unit, so each case records unit 14 afresh; the single
    // record expected below is then its own.
    testing_support::RecordedUnit result(kResultUnit);
    reset_process_exit_status();
    // The window's line count carries on from case to case, so the check is on its growth by
    // exactly one line.
    const int32_t before = text_window.NWLINE;
    EXPECT_EQ(run_process(c.read), 1);
    EXPECT_FALSE(recio::unit_is_open(DATABASE_UNIT));
    EXPECT_FALSE(recio::unit_is_open(kResultUnit)) << "every unit is closed";
    const auto lines = window_lines();
    EXPECT_TRUE(has(lines, c.window));
    EXPECT_FALSE(has(lines, "Error stop")) << "no end-of-run processing";
    EXPECT_EQ(text_window.NWLINE, before + 1);
    const auto records = result.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0], c.result);
  }
}

TEST_F(SpeciesDatabases, UnreadableFieldsStopTheRunNamingFileAndRecord) {
  struct Case {
    const char* file;
    std::vector<std::string> records;
    std::function<void()> read;
    const char* line;
  };
  ThermoEntryText ok{"AR", {{"AR", 1}}};
  std::vector<std::string> bad_count = {"", ""};
  for (const std::string& r : thermdat_entry(ok)) bad_count.push_back(r);
  // After two blank records, index 2 is the entry's first record, reported as record 3. Offset 26
  // is the count that follows the two-letter symbol.
  bad_count[2].replace(26, 3, "  x");  // the count of the first element
  std::vector<std::string> bad_fit = {"", ""};
  for (const std::string& r : thermdat_entry(ok)) bad_fit.push_back(r);
  // The 12 characters put in replace 12 taken out, so the later columns keep their places and only
  // the first field of record 6 is spoiled.
  bad_fit[5] = "0.1234ABC+01" + bad_fit[5].substr(12);
  // In the first two cases the wanted species is already in record 1, yet the bad field in record
  // 2 still stops the run: the readers go on past a match.
  const Case cases[] = {
      {"SPCIDAT", {specidat_record(1, "G ", "N2"), "  1x2 G   AR"},
       [] { read_species({1}); }, "Unreadable field in record      2 of SPCIDAT"},
      {"TRANSDAT", {transdat_record("N2", 1.0f, 99.8f, 3.667f), "AR             1.0      1O.0"},
       [] { SPNAME[1] = "N2"; read_transport(1); }, "Unreadable field in record      2 of TRANSDAT"},
      {"THERMDAT", bad_count, [this] { SPNAME[1] = "AR"; read_thermo(1); },
       "Unreadable field in record      3 of THERMDAT"},
      {"THERMDAT", bad_fit, [this] { SPNAME[1] = "AR"; read_thermo(1); },
       "Unreadable field in record      6 of THERMDAT"},
  };
  for (const Case& c : cases) {
    write_records(c.file, c.records);
    EXPECT_EQ(run(c.read), End::ErrorStop) << c.line;
    // The unit must be closed after the stop too, as the next case opens its own database on it.
    EXPECT_FALSE(recio::unit_is_open(DATABASE_UNIT));
  }
  const auto lines = printed();
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  for (const Case& c : cases) EXPECT_TRUE(has(lines, c.line)) << c.line << "\n" << all;
}

}  // namespace
}  // namespace braxo
