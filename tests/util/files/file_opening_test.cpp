// Opening and closing files by reference: kinds, failures, alternatives, traces and names.
#include "util/files/file_opening.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "control/env/env_fixture.hpp"
#include "rundata/file_references.hpp"
#include "control/env/settings_files.hpp"
#include "util/messages/stop.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "util/messages/text_window.hpp"

namespace braxo::testing_support {
namespace {

// Fixture for opening and closing files through numbered references. A test fills a row of FREFTB,
// drives the open and close calls, then checks the returned status, the lines written to unit 6
// and the files left in the working directory.
class FileOpening : public InWorkingDirectory {
 protected:
  // The defaults describe a file that is kept when closed (disposal 1) and has no fixed record
  // length.
  void configure(int32_t ref, const std::string& name, int32_t lu, int32_t iopen,
                 int32_t iclose = 1, int32_t lrec = 0) {
    FREFTB[ref] = FileReference{FixedText<48>(name), lu, iopen, iclose, lrec};
  }
  // The status works both ways: -1 on entry asks for a quiet open and 0 lets failures be reported.
  // On return it is 0 for success, positive for a failed open, or one of the STATUS_ codes.
  int32_t open(int32_t ref, bool quiet = false) {
    int32_t status = quiet ? -1 : 0;
    OPENF(ref, status);
    return status;
  }
};

// A leading * becomes the program prefix and takes CPOST at the end, while PRIVATE/ becomes LPRE
// and takes LPOST. A plain name only loses its trailing blanks. The optional length cuts the
// expanded name, so 6 leaves c:\bra.
TEST_F(FileOpening, NamesExpandWithTheirMarkers) {
  config_settings.program_prefix = "c:\\braxo\\";
  EXPECT_EQ(FNDFIL("*brxcon"), "c:\\braxo\\brxcon");
  config_settings.CPOST = ".cfg";
  EXPECT_EQ(FNDFIL("*brxcon"), "c:\\braxo\\brxcon.cfg");
  config_settings.LPRE = "/home/me/";
  config_settings.LPOST = ".dat";
  EXPECT_EQ(FNDFIL("PRIVATE/cklink"), "/home/me/cklink.dat");
  EXPECT_EQ(FNDFIL("plain/name  "), "plain/name");
  EXPECT_EQ(FNDFIL("*brxcon", 6), "c:\\bra");
}

TEST_F(FileOpening, UnconfiguredAndOutOfRangeReferencesOpenNothing) {
  configure(5, "five", 45, 0);
  // Reference 5 has a row, but its kind 0 counts as not configured, just like numbers without a
  // usable row. Even an open that is not quiet prints nothing for these.
  for (int32_t ref : {5, 61, 99, 100, 0, -5}) {
    EXPECT_EQ(open(ref), STATUS_NOT_CONFIGURED) << ref;
  }
  EXPECT_TRUE(unit6_lines().empty());
  EXPECT_FALSE(std::filesystem::exists(path("five")));
  try {
    OPENRQ(5);
    FAIL() << "OPENRQ returned after a failed open";
  } catch (const ProgramStop& stop) {
    EXPECT_EQ(stop.exit_status, 1);
  }
}

TEST_F(FileOpening, AMissingAlternativeIsReportedEvenForAQuietOpen) {
  // The hundreds of a reference pick the alternative and the rest the row: 229 is alternative 2 of
  // reference 29. Only alternative 1 is named, so 229 fails and 129 opens the file first.
  configure(29, "ch4dat", 29, 2);
  ALTNTB[1] = AlternativeName{29, "first"};
  EXPECT_EQ(open(229, true), STATUS_NO_ALTERNATIVE);
  EXPECT_EQ(unit6_lines(), (std::vector<std::string>{" ERROR IN CONFIG FILE; REFERENCE 29. 2 MISSING.",
                                                     " PLEASE CORRECT CONFIG FILE."}));
  write("first", "data\n");
  EXPECT_EQ(open(129), 0) << "the alternative opens under its own name";
  std::string text;
  // The alternative changes only the file name; the unit is still 29, from the row of reference
  // 29.
  EXPECT_EQ(recio::read_line(29, text), 0);
  EXPECT_EQ(text, "data");
  CLOSIF(129);
  EXPECT_FALSE(recio::unit_is_open(29));
}

TEST_F(FileOpening, AFailedOpenIsReportedUnlessQuiet) {
  // Kind 2 needs an existing file, and stopjob was never written, so both opens fail.
  configure(26, "stopjob", 26, 2);
  EXPECT_GT(open(26, true), 0);
  EXPECT_TRUE(unit6_lines().empty());
  EXPECT_GT(open(26), 0);
  const std::vector<std::string> lines = unit6_lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], " ERROR IN OPENING FILE: stopjob");
  // The comparison ends before the IOSTAT number, so the test does not depend on its value.
  EXPECT_TRUE(lines[1].starts_with(" ( LU:  26 ;IOPEN:   2 ;LREC:       0 ;IOSTAT: ")) << lines[1];
}

TEST_F(FileOpening, ReopeningAReferenceThatDeletesOnCloseStartsAfresh) {
  configure(40, "listing", 40, 3, 2);
  ASSERT_EQ(open(40), 0);
  recio::write_line(40, "first contents");
  // Opening again first closes the reference with its own disposal, here deleting the listing,
  // before the file is created anew.
  ASSERT_EQ(open(40), 0);
  recio::write_line(40, "second");
  CLOSEF(40);
  EXPECT_FALSE(std::filesystem::exists(path("listing"))) << "disposal 2 deletes on close";

  configure(41, "kept", 41, 3, 1);
  ASSERT_EQ(open(41), 0);
  recio::write_line(41, "kept line");
  EXPECT_TRUE(unit_flagged_open(41));
  CLOSIF(141);  // the reference taken modulo 100
  EXPECT_FALSE(unit_flagged_open(41));
  EXPECT_TRUE(std::filesystem::exists(path("kept")));
  // CLOSIF acts only on a unit flagged open, so it is harmless for a reference that is configured
  // but not opened.
  configure(42, "never", 42, 3, 2);
  CLOSIF(42);  // never opened through its reference: left alone
  EXPECT_FALSE(std::filesystem::exists(path("never")));
}

TEST_F(FileOpening, DirectAccessKindsAndKindsThatOpenNothing) {
  LENREC = 2;
  configure(23, "phida", 23, 6, 1, 8);  // bytes: two values a record
  ASSERT_EQ(open(23), 0);
  EXPECT_EQ(recio::write_record(23, 1, {1.0f, 2.0f}), 0);
  // Three values do not fit a record of 8 / 4 = 2. The refused write adds nothing, so the file
  // stays at one record, 8 bytes.
  EXPECT_EQ(recio::write_record(23, 2, {1.0f, 2.0f, 3.0f}), recio::IO_RECORD_OVERFLOW);
  CLOSEF(23);
  EXPECT_EQ(std::filesystem::file_size(path("phida")), 8u);
  configure(21, "phida", 21, 7, 1, 8);
  ASSERT_EQ(open(21), 0);
  float a = 0, b = 0;
  EXPECT_EQ(recio::read_record(21, 1, {a, b}), 0);
  EXPECT_EQ(b, 2.0f);
  CLOSEF(21);
  configure(2, "scratch2", 32, 13, 2, 100);
  EXPECT_EQ(open(2), 0);
  configure(15, "nothing", 35, 15);
  EXPECT_EQ(open(15), 0);
  // Kind 15 succeeds and sets the flag for the unit, yet connects no unit and creates no file. The
  // flag is kept by unit number, 35, not by reference number, 15.
  EXPECT_TRUE(unit_flagged_open(35));
  EXPECT_FALSE(recio::unit_is_open(35));
  EXPECT_FALSE(std::filesystem::exists(path("nothing")));
}

// The unformatted direct-access files hold LENREC single-precision values a record: a record
// length in bytes that is not a whole number of values, or holds fewer than LENREC, is refused
// before anything is opened, with lines naming the reference; OPENRQ then stops without the
// "Does it exist?" of a missing file. (The window output puts a blank before every line.)
TEST_F(FileOpening, DirectAccessRecordLengthsMustHoldLenrecValues) {
  LENREC = 100;
  FREFTB[6].LU = 6;
  LUPRT = 6;
  struct Case {
    int32_t kind, lrec;
    std::string second_line;
  };
  // With LENREC = 100 a record needs 400 bytes. 402 leaves a remainder of 2, and 0 is refused with
  // the same text; 100 and 396 divide evenly but hold only 25 and 99 values.
  const Case cases[] = {
      {6, 402, "is not a whole number of 4-byte values;"},
      {7, 0, "is not a whole number of 4-byte values;"},
      {13, 100, "holds 25 values, fewer than LENREC = 100;"},
      {18, 396, "holds 99 values, fewer than LENREC = 100;"},
  };
  for (const Case& c : cases) {
    configure(23, "phida", 23, c.kind, 1, c.lrec);
    EXPECT_EQ(open(23, true), STATUS_BAD_RECORD_LENGTH) << c.lrec;
    EXPECT_TRUE(unit6_lines().empty()) << "a quiet open says nothing";
    EXPECT_EQ(open(23), STATUS_BAD_RECORD_LENGTH) << c.lrec;
    // unit6_lines must return only what was written since its last call, otherwise later passes
    // would also see the lines of earlier ones.
    EXPECT_EQ(unit6_lines(),
              (std::vector<std::string>{
                  "  Record length of file reference 23 (phida): LREC = " +
                      std::to_string(c.lrec) + " bytes",
                  "  " + c.second_line,
                  "  give its record length as LENREC*NBYT, with NBYT=4 in CONFIG."}));
    EXPECT_FALSE(recio::unit_is_open(23));
    EXPECT_FALSE(std::filesystem::exists(path("phida")));
  }
  // 400 bytes hold exactly 100 values, the smallest length accepted here.
  configure(23, "phida", 23, 6, 1, 400);
  EXPECT_EQ(open(23), 0) << "LENREC*NBYT with NBYT=4";
  CLOSEF(23);

  configure(21, "phida", 21, 7, 1, 100);
  try {
    OPENRQ(21);
    FAIL() << "OPENRQ returned after a refused record length";
  } catch (const ProgramStop& stop) {
    EXPECT_EQ(stop.exit_status, 1);
  }
  const std::vector<std::string> lines = unit6_lines();
  EXPECT_FALSE(lines.empty());
  for (const std::string& l : lines) EXPECT_EQ(l.find("Does it exist?"), std::string::npos) << l;
}

TEST_F(FileOpening, TracesOfOpenAndCloseWithDbgfil) {
  prefix_settings.DBGFIL = true;
  configure(6, "screen", 6, 8);
  // The trace shows names in 16 characters: this one of 20 keeps its last 13 after three dots, and
  // a short one such as gone is padded with blanks.
  configure(30, "a_twenty_char_path_x", 30, 3, 1);
  configure(31, "gone", 31, 3, 2);
  ASSERT_EQ(open(30), 0);
  ASSERT_EQ(open(31), 0);
  CLOSEF(30);
  CLOSEF(31);
  // Disposal 3 neither keeps nor deletes; CLOSEF just reports the unit as not closed.
  FREFTB[32] = FileReference{"left", 32, 3, 3, 0};
  CLOSEF(32);
  EXPECT_EQ(unit6_lines(),
            (std::vector<std::string>{
                // Every open closes what the reference had open first.
                " FILE ON LU:  30 CLOSED AND KEPT.",
                " FILE:...y_char_path_x OPENED. ( LU:  30 ;IOPEN:   3 ;LREC:       0 )",
                " FILE ON LU:  31 CLOSED AND DELETED.",
                " FILE:gone             OPENED. ( LU:  31 ;IOPEN:   3 ;LREC:       0 )",
                " FILE ON LU:  30 CLOSED AND KEPT.", " FILE ON LU:  31 CLOSED AND DELETED.",
                " FILE ON LU:  32 NOT CLOSED"}));
}

TEST_F(FileOpening, ReportLinesNameTheFile) {
  configure(22, "a/rather/long/directory/name/phi", 22, 3);
  // A width of 24 leaves 21 characters of the name's end after the dots; at 40 the whole name of
  // 32 fits.
  EXPECT_EQ(REFSHO(22, 24), "...ng/directory/name/phi");
  EXPECT_EQ(REFSHO(22, 40), "a/rather/long/directory/name/phi");
  LUSCRN = 6;
  FILREP("Field values saved on", 22);
  FILRPS("Grid data saved on", 22);
  // NULLPR silences the report, so only the two earlier lines appear. FILREP pads its text to a
  // wider column than FILRPS.
  NULLPR = true;
  FILREP("not shown", 22);
  EXPECT_EQ(unit6_lines(),
            (std::vector<std::string>{
                " Field values saved on                    ...ng/directory/name/phi",
                " Grid data saved on       ...ng/directory/name/phi"}));
}

}  // namespace
}  // namespace braxo::testing_support
