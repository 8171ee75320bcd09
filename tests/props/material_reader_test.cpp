// GETMAT on properties files the tests write: a material's entries and the coefficients of its
// special values, the search through other materials, Q1 mode, the alternative file before the
// configured one, and cut or malformed files with their messages and stops.
#include "props/material_reader.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "util/messages/stop.hpp"
#include "rundata/input/input_fixture.hpp"
#include "util/misc/comparisons.hpp"

namespace braxo {
namespace {

class MaterialReader : public testing_support::InputFiles {
 protected:
  void SetUp() override {
    InputFiles::SetUp();
    TLPX = -10110.0f;
    for (int n = 1; n <= 10; ++n) TLPXN(n) = -10110.0f - 10.0f * static_cast<float>(n);
    runs_left();
    CSG[10] = "    ";
  }

  // GETMAT of material m from the working directory of the test files; false when it stopped.
  bool read(int32_t m) {
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    bool done = true;
    try {
      GETMAT(m, entries, coefficients);
    } catch (const RunStop& stop) {
      code = stop.code;
      done = false;
    }
    std::filesystem::current_path(here);
    return done;
  }
  bool shown(std::string_view text) const {
    for (const std::string& l : window_lines())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }

  MaterialEntries entries{};
  MaterialCoefficients coefficients{};
  int32_t code = 0;
};

TEST_F(MaterialReader, EntriesAndTheCoefficientsOfSpecialValues) {
  use_props({"SOLPRP 100", "* a comment", "  3 indented lines are not read in a PROPS file",
             "5 1.2 TLPX2 1005 0.7", "this line is 5's coefficients and is never parsed",
             "3 1000. TLPX3 4.2E3", "1.0E-3 2.0E-5", "7 1 2 3 4 5 6"});
  ASSERT_TRUE(read(3)) << printed_lines();
  EXPECT_EQ(entries[1], 1.0E3f);
  EXPECT_EQ(entries[2], TLPXN(3));
  EXPECT_EQ(entries[3], 4.2E3f);
  for (int k = 4; k <= 6; ++k) EXPECT_EQ(entries[static_cast<size_t>(k)], 0.0f) << k;
  EXPECT_EQ(coefficients[2][1], 1.0E-3f);
  EXPECT_EQ(coefficients[2][2], 2.0E-5f);
  EXPECT_EQ(coefficients[2][3], 0.0f);
  EXPECT_EQ(coefficients[1][1], 0.0f);
  EXPECT_EQ(FREFTB[28].name, path_of("props.dat"));
  EXPECT_FALSE(recio::unit_is_open(kPropsUnit));

  // TLPX10, TLPX alone; entries of two special values take their lines in order. A header
  // without special values ends the search at once: the broken line after it is never read.
  use_props({"9 TLPX10 1 TLPX 2 3 4", "1 2 3 4 5 6", "7", "4 1 2 3", "4 is 4 ### broken"});
  ASSERT_TRUE(read(9)) << printed_lines();
  EXPECT_EQ(entries[1], TLPXN(10));
  EXPECT_EQ(entries[1], TLPX - 100.0f);
  EXPECT_EQ(entries[3], TLPX);
  EXPECT_EQ(coefficients[1][6], 6.0f);
  EXPECT_EQ(coefficients[3][1], 7.0f);
  ASSERT_TRUE(read(4)) << printed_lines();
  EXPECT_EQ(entries[3], 3.0f);
  EXPECT_EQ(coefficients[1][1], 0.0f) << "cleared on entry";
}

TEST_F(MaterialReader, Q1ModeAndTheAlternativeFileBeforeTheConfiguredOne) {
  // Q1: indented lines after MATFLG T with the material count; non-indented lines are Q1's own.
  use_props({"8 80 80 80 80 80 80"});
  write_file("q1", {"TEXT(a case)", "  2 99 99 99 99 99", "  MATFLG T X 2",
                    "  2 TLPX1 20", "  0.5 0.25", "PATCH(IN, WEST)", "  6 60 60"});
  CSG[10] = "Q1";
  ASSERT_TRUE(read(6)) << printed_lines();
  EXPECT_EQ(entries[1], 60.0f);
  EXPECT_EQ(entries[2], 60.0f);
  // Two materials read, the one sought not among them: the configured file follows, searched
  // afresh from its first line.
  ASSERT_TRUE(read(8)) << printed_lines();
  EXPECT_EQ(entries[6], 80.0f);
  EXPECT_EQ(FREFTB[28].name, path_of("props.dat")) << "the configured name back";

  // An alternative file whose count ran out, or which ends while a coefficient line of another
  // material is still due, does not spill into the configured file's search.
  write_file("alt1", {"1 TLPX1 2 3", "9 9 9"});
  use_props({"1 10 20 30"});
  CSG[10] = "alt1";
  ASSERT_TRUE(read(1)) << printed_lines();
  EXPECT_EQ(entries[1], TLPXN(1));
  EXPECT_EQ(coefficients[1][1], 9.0f);
  write_file("alt1", {"5 TLPX1 2 3"});
  ASSERT_TRUE(read(1)) << printed_lines();
  EXPECT_EQ(entries[1], 10.0f) << "the configured file's own header, not a coefficient line";
}

// Files that are cut or malformed: each stops the run with its message, and the reference
// keeps its configured name.
TEST_F(MaterialReader, CutAndMalformedFilesStopTheRun) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    const char* alternative;
    int32_t material;
    const char* message;
  };
  const Case cases[] = {
      {"not in the file", {"1 1 2 3", "2 4 5 6"}, "    ", 3, "No PROPS entry for material   3"},
      {"ENDPROP before it", {"1 1 2 3", "ENDPROP", "3 1 2 3"}, "    ", 3,
       "No PROPS entry for material   3"},
      {"not an integer", {"1.5 1 2 3"}, "    ", 3, "Error reading property tables from"},
      {"unreadable entry", {"3 1 x2 3"}, "    ", 3, "is not a number"},
      {"coefficients cut off", {"3 TLPX1 2 TLPX2", "1 2"}, "    ", 3,
       "ends before the coefficient lines"},
      {"ENDPROP with coefficients due", {"3 TLPX1", "ENDPROP", "1 2"}, "    ", 3,
       "ends before the coefficient lines"},
      {"seven coefficients", {"3 TLPX1", "1 2 3 4 5 6 7"}, "    ", 3, "more than six numbers"},
      {"MATFLG count unreadable", {"  MATFLG T X many", "  3 1 2"}, "Q1  ", 3,
       "MATFLG: the fourth word"},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    use_props(c.lines);
    if (std::string(c.alternative) == "Q1  ") write_file("q1", c.lines);
    CSG[10] = c.alternative;
    EXPECT_FALSE(read(c.material)) << c.what;
    EXPECT_EQ(code, 1) << c.what;
    EXPECT_TRUE(shown(c.message)) << c.what << "\n" << printed_lines();
    EXPECT_EQ(FREFTB[28].name, path_of("props.dat")) << c.what;
    EXPECT_FALSE(recio::unit_is_open(kPropsUnit)) << c.what;
  }
}

// A coefficient line whose first word does not read still belongs to its entry: the next line
// is not taken for it.
TEST_F(MaterialReader, AnUnreadableCoefficientLineIsTheEntrysLine) {
  use_props({"3 TLPX1 TLPX2", "abc 1", "4 5"});
  ASSERT_TRUE(read(3)) << printed_lines();
  EXPECT_EQ(coefficients[1][1], 0.0f);
  EXPECT_EQ(coefficients[2][1], 4.0f);
  EXPECT_EQ(coefficients[2][2], 5.0f);
}

}  // namespace
}  // namespace braxo
