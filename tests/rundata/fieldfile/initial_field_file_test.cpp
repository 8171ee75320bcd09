// VF-DATA initial-field files: a slab filled from its keys after the slabs before it are passed
// over, the header checks with their seven lines, files cut short at each stage, keys that name
// no table entry, and the name of the file formed from the variable's name.
#include "rundata/fieldfile/initial_field_file.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "control/env/file_references.hpp"
#include "util/messages/stop.hpp"
#include "rundata/blocks.hpp"
#include "rundata/input/input_fixture.hpp"
#include "rundata/layout/work_array.hpp"
#include "window/console/recorded_unit.hpp"

namespace braxo {
namespace {

using Lines = std::vector<std::string>;
constexpr int kVfUnit = 47;
constexpr int kPrintUnit = 48;
constexpr int32_t kSlab = 15000;  // MVAR: the slab store of the variable

std::string header(std::string_view name, int nx, int ny, int nz, int nc) {
  char text[64];
  std::snprintf(text, sizeof text, "%-4.4s%8d%8d%8d%8d%10.3E", std::string(name).c_str(), nx, ny,
                nz, nc, 0.0);
  return text;
}
// Values 8 a line in 10 columns, keys 20 a line in 4.
Lines value_lines(const std::vector<float>& values) {
  Lines lines;
  for (std::size_t k = 0; k < values.size(); k += 8) {
    std::string line;
    for (std::size_t j = k; j < std::min(values.size(), k + 8); ++j) {
      char field[16];
      std::snprintf(field, sizeof field, "%10.3E", static_cast<double>(values[j]));
      line += field;
    }
    lines.push_back(line);
  }
  return lines;
}
Lines key_lines(const std::vector<int>& keys) {
  Lines lines;
  for (std::size_t k = 0; k < keys.size(); k += 20) {
    std::string line;
    for (std::size_t j = k; j < std::min(keys.size(), k + 20); ++j) {
      char field[8];
      std::snprintf(field, sizeof field, "%4d", keys[j]);
      line += field;
    }
    lines.push_back(line);
  }
  return lines;
}

class InitialFieldFile : public testing_support::InputFiles {
 protected:
  void SetUp() override {
    InputFiles::SetUp();
    start_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    NX = 9;
    NY = 5;
    NZ = 4;
    NXNY = 45;
    NPHI = 3;
    NAME[3] = "U1";
    MVAR = kSlab;
    FREFTB[9] = {.name = "configured-name", .LU = kVfUnit, .IOPEN = 2, .ICLOSE = 1};
  }
  void TearDown() override {
    std::filesystem::current_path(start_);
    InputFiles::TearDown();
  }

  // The file of variable U1 for the 9 x 5 x 4 grid: table values 10, 20, 30, ... and slab k's
  // cells all keyed k mod 3 + 1, but for the first cell, keyed (k + 1) mod 3 + 1.
  static Lines good_file(int nc = 3) {
    Lines lines = {header("U1", 9, 5, 4, nc)};
    std::vector<float> values;
    for (int k = 1; k <= nc; ++k) values.push_back(10.0f * k);
    for (const std::string& l : value_lines(values)) lines.push_back(l);
    for (int iz = 1; iz <= 4; ++iz) {
      std::vector<int> keys(45, iz % 3 + 1);
      keys[0] = (iz + 1) % 3 + 1;
      for (const std::string& l : key_lines(keys)) lines.push_back(l);
    }
    return lines;
  }
  // Runs VFDATA for variable 3 at slab iz, the printed output and the screen print recorded in
  // printed_; true when the run went on.
  bool read(int32_t iz, bool& fail) {
    IZ = iz;
    testing_support::RecordedUnit out(kPrintUnit);
    LUPRT = LUSCRN = kPrintUnit;
    bool went_on = true;
    try {
      VFDATA(3, 9, fail);
    } catch (const ProgramStop& stop) {
      stop_status_ = stop.exit_status;
      went_on = false;
    }
    printed_ = out.records();
    return went_on;
  }
  Lines printed_;
  std::filesystem::path start_;
  int stop_status_ = 0;
};

TEST_F(InitialFieldFile, SlabThreeIsFoundAfterSixPassedLines) {
  write_file("vfu1", good_file());
  bool fail = false;
  ASSERT_TRUE(read(3, fail));
  EXPECT_FALSE(fail);
  // Slab 3: the first cell keyed 4 mod 3 + 1 = 2, the others 3 mod 3 + 1 = 1.
  EXPECT_FLOAT_EQ(F[kSlab + 1], 20.0f);
  for (int i = 2; i <= 45; ++i) ASSERT_FLOAT_EQ(F[kSlab + i], 10.0f) << i;
  EXPECT_FLOAT_EQ(F[kSlab + 46], 0.0f) << "nothing beyond the slab";
  // The reference keeps its configured name; the variable's name is unchanged.
  EXPECT_EQ(FREFTB[9].name, "configured-name");
  EXPECT_EQ(NAME[3], "U1");
  EXPECT_TRUE(printed_.empty());

  ASSERT_TRUE(read(1, fail));
  EXPECT_FLOAT_EQ(F[kSlab + 1], 30.0f);
  EXPECT_FLOAT_EQ(F[kSlab + 2], 20.0f);
}

TEST_F(InitialFieldFile, TableValuesWithoutExponentReadAsWritten) {
  Lines lines = good_file();
  lines[1] = "      10.0        20    0.0305";  // (1P8E10.3)
  write_file("vfu1", lines);
  bool fail = false;
  ASSERT_TRUE(read(3, fail));
  EXPECT_FALSE(fail);
  EXPECT_EQ(F[kSlab + 1], 20.0f);
  EXPECT_EQ(F[kSlab + 2], 10.0f);
  ASSERT_TRUE(read(2, fail));
  EXPECT_EQ(F[kSlab + 2], 0.0305f);
}

TEST_F(InitialFieldFile, ThirtyTwoTableValuesAreAccepted) {
  write_file("vfu1", good_file(32));
  bool fail = false;
  ASSERT_TRUE(read(4, fail));
  EXPECT_FLOAT_EQ(F[kSlab + 1], 30.0f);
  EXPECT_FLOAT_EQ(F[kSlab + 45], 20.0f);
}

// Each check that fails writes the seven lines and stops the run with an error stop.
TEST_F(InitialFieldFile, HeadersThatDoNotFitTheRunAreMismatches) {
  struct Case {
    std::string header;
    std::string var_line;
    std::vector<std::string> counts;  // the NXVF, NYVF, NZVF, NCVF values shown
  };
  const Case cases[] = {
      {header("U1", 9, 5, 4, 33), "U1  ", {"       9", "       5", "       4", "      33"}},
      {header("U1", 9, 5, 5, 3), "U1  ", {"       9", "       5", "       5", "       3"}},
      {header("U1", 9, 6, 4, 3), "U1  ", {"       9", "       6", "       4", "       3"}},
      {header("U1", 8, 5, 4, 3), "U1  ", {"       8", "       5", "       4", "       3"}},
      {header("u1", 9, 5, 4, 3), "u1  ", {"       9", "       5", "       4", "       3"}},
  };
  for (const Case& c : cases) {
    Lines file = good_file();
    file[0] = c.header;
    write_file("vfu1", file);
    bool fail = false;
    EXPECT_FALSE(read(1, fail)) << c.header;
    EXPECT_TRUE(fail);
    EXPECT_EQ(stop_status_, 1);
    const Lines& lines = printed_;
    ASSERT_GE(lines.size(), 9u);
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 9),
              (Lines{message_line("ERROR OCCURRED READING VF-DATA FILE"),
                     message_line("MISMATCH BETWEEN HEADER DATA AND MODEL"),
                     "  var is        " + c.var_line + " need U1",
                     " NXVF is =" + c.counts[0] + "   need  =       9",
                     " NYVF is =" + c.counts[1] + "   need  =       5",
                     " NZVF is =" + c.counts[2] + "   need  =       4",
                     " NCVF is =" + c.counts[3] + "   need  =      32", " ",
                     message_line("ERROR OCCURRED READING VF... SEE RESULT")}))
        << c.header;
    EXPECT_EQ(FREFTB[9].name, "configured-name") << "the name comes back after the stop";
  }
}

TEST_F(InitialFieldFile, FilesCutShortAndKeysWithoutAValueStopTheRun) {
  const Lines whole = good_file(9);  // two value lines
  struct Case {
    const char* what;
    Lines file;
    int32_t iz;
    std::string failure;
  };
  Lines bad_key = whole;
  bad_key[3 + 3 * 3 + 1] = key_lines(std::vector<int>(20, 10))[0];  // key 10 of 9 values
  Lines zero_key = whole;
  zero_key[3 + 3 * 3 + 2] = "   1   1   0   1   1";
  const Case cases[] = {
      {"empty file", {}, 1, "FAILED TO READ HEADER DATA FROM VF FILE"},
      {"header only", {whole[0]}, 1, "FAILED TO READ PHI-VALUE DATA"},
      {"half the table", {whole[0], whole[1]}, 1, "FAILED TO READ PHI-VALUE DATA"},
      {"cut in slab 2", Lines(whole.begin(), whole.begin() + 3 + 3 + 2), 4,
       "FAILED ON SKIPPING KEY-DATA"},
      {"cut in slab 4", Lines(whole.begin(), whole.end() - 1), 4, "FAILED TO READ KEY-DATA"},
      {"key past the table", bad_key, 4, "FAILED TO READ KEY-DATA"},
      {"key 0 in a short last line", zero_key, 4, "FAILED TO READ KEY-DATA"},
  };
  for (const Case& c : cases) {
    write_file("vfu1", c.file);
    bool fail = false;
    stop_status_ = 0;
    EXPECT_FALSE(read(c.iz, fail)) << c.what;
    EXPECT_TRUE(fail) << c.what;
    EXPECT_EQ(stop_status_, 1) << c.what;
    const Lines& lines = printed_;
    ASSERT_GE(lines.size(), 3u) << c.what;
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 3),
              (Lines{message_line("ERROR OCCURRED READING VF-DATA FILE"), message_line(c.failure),
                     message_line("ERROR OCCURRED READING VF... SEE RESULT")}))
        << c.what;
  }
  // A call with the flag already set reads nothing and stops at once.
  bool fail = true;
  EXPECT_FALSE(read(1, fail));
  EXPECT_EQ(printed_, Lines{" error stop"});
}

TEST(CaseConversion, LettersOfTheFirstNCharactersOnly) {
  struct Case {
    std::string text;
    int32_t n;
    std::string after;
  };
  for (const Case& c : {Case{"U1AB", 4, "u1ab"}, Case{"u1ab", -4, "U1AB"},
                        Case{"U1AB", 2, "u1AB"}, Case{"A1 Z", 4, "a1 z"},
                        Case{"U1AB", 0, "U1AB"}}) {
    std::string text = c.text;
    CASETB(text, c.n);
    EXPECT_EQ(text, c.after) << c.text << ' ' << c.n;
  }
}

}  // namespace
}  // namespace braxo
