// RADI.DAT written by the test: layout G (count, rows of two records), layout D (its markers and
// kinds), and the bad files the reader refuses with the file and the record.
#include "models/radiation/radiation_data_file.hpp"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "util/messages/stop.hpp"
#include "models/radiation/view_factor_tables.hpp"
#include "platform/recio/recio.hpp"
#include "zone_fixture.hpp"

namespace braxo {
namespace {

using testing_support::has_line;

// Writes small RADI.DAT files and reads them back through the radiation data reader, checking
// positions, values and refusals. The reader's calls take no file handle, so they share one open
// file and its position: each test writes, opens, reads the count or scans for the markers, then
// reads rows or blocks, and closes before the next file. Matrices are written row by row but land
// in memory column by column. Because entry (i, j) holds 100 i + j, a swapped index or a skipped
// record shows up as a wrong number.
class RadiationDataFile : public testing_support::ZoneRun {};

// Rows of n values, element (i, j) = 100 i + j (negated on the diagonal when `gebhart`), as
// (5(1PE13.6)) records.
std::string rows(int32_t n, bool gebhart = false) {
  std::string text;
  for (int32_t i = 1; i <= n; ++i) {
    std::vector<float> row;
    for (int32_t j = 1; j <= n; ++j)
      row.push_back((gebhart && i == j ? -1.0f : 1.0f) * (100.0f * i + j));
    // A record holds five 13-column fields, so seven values split into records of five and two.
    // The entries used here survive the seven printed digits unchanged (707 becomes 7.070000E+02),
    // which lets the tests compare for equality.
    text += recio::format_text("(5(1PE13.6))", {row}) + "\n";
  }
  return text;
}

TEST_F(RadiationDataFile, LayoutGWithSevenZonesTakesTwoRecordsARow) {
  // No file has been written yet: absence is reported by the return value, not by a stop.
  EXPECT_FALSE(open_radiation_data_file());
  write_file("RADI.DAT", "exchange factors\n  7\n" + rows(7));
  ASSERT_TRUE(open_radiation_data_file());
  ASSERT_EQ(read_layout_g_count(), 7);
  std::vector<float> rfac(49, -1.0f);
  read_matrix_rows(rfac.data(), 7, 7, true);
  for (int32_t i = 1; i <= 7; ++i)
    for (int32_t j = 1; j <= 7; ++j)
      EXPECT_EQ(rfac[static_cast<size_t>((i - 1) + (j - 1) * 7)], 100.0f * i + j) << i << "," << j;
  close_radiation_data_file();

  write_file("RADI.DAT", "nothing\n  0\n");
  ASSERT_TRUE(open_radiation_data_file());
  EXPECT_EQ(read_layout_g_count(), 0);
  // With a count of zero there are no rows to read, and the call must return without stopping at
  // the end of the file.
  read_matrix_rows(rfac.data(), 0, 0, true);
  close_radiation_data_file();
}

TEST_F(RadiationDataFile, RealsWithoutExponentReadAsWritten) {
  // Row 1 of a two-zone matrix, row 2 as the system writes it.
  struct Case {
    const char* fields;
    float first, second;
  };
  // Each string is two 13-column fields. An integer such as 3 must read as 3.0, not be scaled by
  // the six decimals of an E13.6 field, and a number may stand at the left of its field with
  // blanks after it.
  const Case cases[] = {{"          1.0         0.25", 1.0f, 0.25f},
                        {"            3           12", 3.0f, 12.0f},
                        {"0.5          2.           ", 0.5f, 2.0f},
                        {"       5.0E-1        25E-2", 0.5f, 0.25f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    // Row 1 of rows(2) takes 2 x 13 characters plus the newline, so substr(27) leaves just row 2.
    write_file("RADI.DAT", std::string("t\n  2\n") + c.fields + "\n" + rows(2).substr(27));
    ASSERT_TRUE(open_radiation_data_file());
    ASSERT_EQ(read_layout_g_count(), 2);
    std::vector<float> rfac(4, -1.0f);
    read_matrix_rows(rfac.data(), 2, 2, true);
    close_radiation_data_file();
    // Column order for two zones: index 0 is (1,1), 2 is (1,2) and 1 is (2,1). The 201 shows that
    // row 2 was still read from its own record.
    EXPECT_EQ(rfac[0], c.first);
    EXPECT_EQ(rfac[2], c.second);
    EXPECT_EQ(rfac[1], 201.0f);
  }
}

TEST_F(RadiationDataFile, BadFilesAreRefusedWithTheirRecord) {
  struct Case {
    const char* what;
    std::string text;
    const char* line;
  };
  // The title is record 1 and the count record 2, so with two zones row 1 is record 3 and row 2
  // record 4. A blank field counts as a missing value, not as zero.
  const Case cases[] = {
      {"short row", "t\n  2\n 1.000000E+00\n" + rows(2).substr(27),
       "record 3: the row is short of values"},
      {"blank field", "t\n  2\n             2.000000E+00\n",
       "record 3: the row is short of values"},
      {"letters", "t\n  2\n 1.000000E+00 abcdefghijkl\n", "record 3: a value is not a number"},
      {"end of file inside the rows", "t\n  2\n 1.000000E+00 2.000000E+00\n",
       "record 4: end of file where a row of values should be"},
      {"negative count", "t\n -2\n", "record 2: the zone count is negative"},
      {"count of letters", "t\nabc\n", "record 2: the zone count is not an integer"},
      {"no count record", "t\n", "record 2: end of file where the zone count should be"},
      {"not a number", "t\n  2\n          NaN 2.000000E+00\n",
       "record 3: a value is not a finite number"},
      {"negative exchange coefficient",
       "t\n  2\n 1.000000E+00 2.000000E+00\n-1.000000E+00 0.000000E+00\n",
       "record 4: a negative entry in an exchange-coefficient matrix"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    runs_left();
    write_file("RADI.DAT", c.text);
    ASSERT_TRUE(open_radiation_data_file());
    std::vector<float> rfac(4);
    // Both calls stand inside the check because a bad count stops in the first and a bad row in
    // the second.
    EXPECT_THROW(
        {
          const int32_t n = read_layout_g_count();
          read_matrix_rows(rfac.data(), n, n, true);
        },
        RunStop);
    // The stop leaves the test to close the file, so that the next case can write and open its
    // own.
    close_radiation_data_file();
  }
  const auto lines = printed();
  for (const Case& c : cases) EXPECT_TRUE(has_line(lines, c.line)) << c.what;
  EXPECT_TRUE(has_line(lines, "Error in reading the file RADI.DAT"));

  // A Gebhart matrix (negative diagonal) is no bad file.
  write_file("RADI.DAT", "t\n  2\n" + rows(2, true));
  ASSERT_TRUE(open_radiation_data_file());
  std::vector<float> rfac(4);
  // The count is an argument, so its record is consumed before the row reader starts.
  read_matrix_rows(rfac.data(), read_layout_g_count(), 2, true);
  EXPECT_EQ(rfac[0], -101.0f);
  EXPECT_EQ(rfac[3], -202.0f);
}

// A layout D file: the count header and count, `blocks` view-factor blocks, and the matrix
// header with the matrix when `matrix`.
std::string layout_d(int32_t n, int32_t blocks, bool matrix) {
  std::string text = "  report line\n GVIEW(ITZ,JTZ)\n           " + std::to_string(n) + "\n";
  // Every block carries the same positive values; only the closing matrix has a negative diagonal,
  // so -101 at (1,1) proves a read came from the matrix and 101 that it came from a block.
  for (int32_t b = 1; b <= blocks; ++b) {
    text += recio::format_text("(A28,I2)", {"    GVIEW(ITZ,JTZ) for band ", b}) + "\n";
    std::string block = rows(n);
    text += block + " -------------------------------------------------\n";
  }
  if (matrix) text += " -----\n Radiation exchange R(itz,jtz):\n" + rows(n, true);
  return text;
}

TEST_F(RadiationDataFile, LayoutDKindsByTheirMarkers) {
  struct Case {
    const char* what;
    std::string text;
    bool matrix;
    int32_t count;
  };
  // A matrix met before any count ends the scan with true and a count of 0, even though a count
  // follows later. The lower-case header is not taken as a marker, so that scan finds nothing.
  const Case cases[] = {
      {"count, two blocks, matrix at the end", layout_d(3, 2, true), true, 3},
      {"count and one block", layout_d(3, 1, false), false, 3},
      {"matrix before any count",
       " Radiation exchange R(itz,jtz):\n" + rows(3, true) + layout_d(3, 1, false), true, 0},
      {"lower-case count header", "  x\n gview(ITZ,JTZ)\n 3\n" + rows(3), false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file("RADI.DAT", c.text);
    ASSERT_TRUE(open_radiation_data_file());
    // Starting from -1 shows that the scan itself sets the count to 0 when it finds none.
    int32_t n = -1;
    EXPECT_EQ(scan_layout_d(n), c.matrix);
    EXPECT_EQ(n, c.count);
    if (c.count > 0 && c.matrix) {
      // The blocks are passed over; the file stands after the matrix header.
      std::vector<float> rfac(9);
      read_matrix_rows(rfac.data(), 3, 3, true);
      EXPECT_EQ(rfac[0], -101.0f);
      EXPECT_EQ(rfac[3], 102.0f);
    } else if (c.count > 0) {
      // The file stands after the count record: the block goes to band 1 of GVIEW.
      EXPECT_EQ(read_view_factor_blocks(3), 1);
      // Entries (2,3) and (3,1) lie off the diagonal, so exchanged indices would give 302 and 103
      // instead.
      EXPECT_EQ(GVIEW(2, 3, 1), 203.0f);
      EXPECT_EQ(GVIEW(3, 1, 1), 301.0f);
    }
    close_radiation_data_file();
  }
}

TEST_F(RadiationDataFile, ViewFactorsBeyondTheStoreStopTheRun) {
  runs_left();
  write_file("RADI.DAT", layout_d(2, JLMX + 1, false));
  ASSERT_TRUE(open_radiation_data_file());
  int32_t n = 0;
  // The scan has to come first: it sets n to 2 and leaves the file after the count record, where
  // the blocks begin.
  EXPECT_FALSE(scan_layout_d(n));
  EXPECT_THROW(read_view_factor_blocks(n), RunStop);
  close_radiation_data_file();
  write_file("RADI.DAT", layout_d(2, 1, false));
  ASSERT_TRUE(open_radiation_data_file());
  EXPECT_FALSE(scan_layout_d(n));
  // The file holds just two zones, so the stop comes from the requested number, 351 against a
  // store of 350.
  EXPECT_THROW(read_view_factor_blocks(JPTHMX + 1), RunStop);
  close_radiation_data_file();
  const auto lines = printed();
  EXPECT_TRUE(has_line(lines, "more bands than the view-factor store holds (6)"));
  EXPECT_TRUE(has_line(lines, "more zones than the view-factor store holds (350)"));
}

}  // namespace
}  // namespace braxo
