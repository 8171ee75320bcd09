/*
 * Checks how the corner coordinates of a body-fitted grid travel between the global array F and
 * disk, as direct-access records or as formatted text. GRIDSV writes them, GRIDCK reads a text
 * file and copies it into reference 17, and BFCGEO saves or restores the whole geometry block.
 * These routines work on global pointers, sizes and file references, so the fixture fills those
 * first, each test sets its references before the call, and teardown closes the units and zeroes
 * the pointers.
 */
#include "bfc/grid_files.hpp"

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bfc/geometry_access.hpp"
#include "control/main_program.hpp"
#include "platform/sys/sys.hpp"
#include "rundata/fieldfile/fieldfile_fixture.hpp"
#include "support/case_directory.hpp"

namespace braxo {
namespace {

// A 10 x 5 x 3 body-fitted grid: 11 x 6 corners per plane, 4 planes; records of 20 words, so a
// plane array of 66 values takes 4 records.
class GridFiles : public testing_support::FieldFiles {
 protected:
  static constexpr int32_t kNN = 66;
  static constexpr int32_t kCorners = 4000;  // x, y, z corner arrays follow one another
  void SetUp() override {
    FieldFiles::SetUp();
    BFC = true;
    NX = 10;
    NY = 5;
    NZ = 3;
    LENREC = 20;
    std::fill(std::begin(L0B), std::end(L0B), 0);
    // Each pointer is the word before its array, so value 1 sits at pointer + 1. An array takes 4
    // planes of 66 words, 264 in all, which gives the pointers 4000, 4264 and 4528.
    L0B[XCORNR] = kCorners;
    L0B[YCORNR] = kCorners + 4 * kNN;
    L0B[ZCORNR] = kCorners + 8 * kNN;
    // The values rise by 0.5 per word over all 792 words, so a value taken from a wrong plane,
    // array or position fails its comparison.
    for (int32_t i = 1; i <= 12 * kNN; ++i) F[kCorners + i] = 0.5f * static_cast<float>(i) + 0.001f;
    NBFCIN = 3;
    NBFCOU = 0;
    geometry_unit_word = 0;
    grid_file_unit = 0;
  }
  void TearDown() override {
    for (int unit : {15, 17, 18, 19, 24, 12}) recio::close_unit(unit);
    std::fill(std::begin(L0B), std::end(L0B), 0);
    NBFCIN = NBFCOU = 0;
    geometry_unit_word = grid_file_unit = 0;
    NFTBFC = 0;
    FieldFiles::TearDown();
  }
  // The sequential grid file `name` opened as the run's geometry input, with the copy that GRIDCK
  // makes (reference 17) going to "gridcopy".
  void open_grid_input(std::string_view name) {
    set_reference(12, 12, name, 2);
    set_reference(17, 17, "gridcopy", 6, 20);
    int32_t status = 0;
    OPENF(12, status);
    ASSERT_EQ(status, 0);
    geometry_unit_word = -12;
  }
  // Value i (1-based) of the x, y or z array (0, 1, 2) of plane k.
  static float corner(int array, int k, int i) {
    // corner(2, 4, 66) is F[4000 + 528 + 198 + 66], word 4792, the last one that SetUp fills.
    return F[kCorners + 4 * kNN * array + (k - 1) * kNN + i];
  }
};

TEST_F(GridFiles, DirectAccessGridFileHoldsEachPlaneInItsRecords) {
  set_reference(15, 15, "gridda", 6, 20);
  GRIDSV();
  EXPECT_EQ(record_ints("gridda", 1, 20)[0], 11);
  EXPECT_EQ(record_ints("gridda", 1, 20)[1], 6);
  EXPECT_EQ(record_ints("gridda", 1, 20)[2], 4);
  // Plane 2: x in records 14..17, y in 18..21, z in 22..25; the last record of each block holds
  // the 6 values that remain.
  for (int array = 0; array < 3; ++array) {
    // Record 1 holds the counts and plane 1 fills records 2 to 13, three arrays of 4 records each,
    // so plane 2 starts at 14.
    const int first = 14 + 4 * array;
    for (int r = 0; r < 4; ++r) {
      const std::vector<float> rec = record_reals("gridda", first + r, 20);
      ASSERT_EQ(rec.size(), 20u);
      const int values = r < 3 ? 20 : 6;
      for (int v = 0; v < values; ++v)
        EXPECT_EQ(rec[static_cast<size_t>(v)], corner(array, 2, 20 * r + v + 1)) << first + r;
    }
  }
  // 1 + 4 planes of 12 records makes 49; index 5 is the last of the 6 values left for the fourth
  // record of an array.
  EXPECT_EQ(record_reals("gridda", 49, 20)[5], corner(2, 4, 66)) << "the last record";
  EXPECT_TRUE(record_words("gridda", 50, 20).empty());
  EXPECT_TRUE(shown("Grid data saved on dir. access disk file")) << shown_lines();
}

TEST_F(GridFiles, SequentialGridFileAndItsCopyForTheRun) {
  set_reference(12, 12, "input", 2);
  set_reference(24, 24, "gridseq", 3);
  GRIDSV();
  const std::vector<std::string> lines = testing_support::read_text_lines(path_of("gridseq"));
  // At 5 values a line, 66 values take 13 full lines and one line with a single value; 14 lines
  // for each of 3 arrays in 4 planes, after the count line.
  ASSERT_EQ(lines.size(), 1u + 4 * 3 * 14);
  EXPECT_EQ(lines[0], "   11    6    4");
  EXPECT_EQ(lines[1], recio::format_text("(1P5E13.6)", {corner(0, 1, 1), corner(0, 1, 2), corner(0, 1, 3),
                                                        corner(0, 1, 4), corner(0, 1, 5)}));
  EXPECT_EQ(lines[14], recio::format_text("(1P5E13.6)", {corner(0, 1, 66)}));
  EXPECT_EQ(lines[15].substr(0, 13), recio::format_text("(1P5E13.6)", {corner(1, 1, 1)}));
  EXPECT_TRUE(shown("Grid data saved on sequential disk file")) << shown_lines();

  // The same file as the run's geometry input: GRIDCK copies it plane by plane into reference 17,
  // whose records match the direct-access grid file of the same grid.
  open_grid_input("gridseq");
  GRIDCK();
  EXPECT_EQ(grid_file_unit, 17);
  recio::close_unit(17);
  // With LU of reference 12 back at 0 and reference 15 set, this second GRIDSV call is expected to
  // write the direct-access form.
  FREFTB[12].LU = 0;
  set_reference(15, 15, "gridda", 6, 20);
  GRIDSV();
  for (int r = 1; r <= 49; ++r) {
    const std::vector<float> copy = record_reals("gridcopy", r, 20);
    const std::vector<float> direct = record_reals("gridda", r, 20);
    ASSERT_EQ(copy.size(), direct.size()) << r;
    // The copy went through text with 7 significant digits, which can change the last bits of a
    // float, hence a relative tolerance. It shrinks to nothing for the counts in record 1, whose
    // integer bits are minute numbers when read as reals.
    for (size_t v = 0; v < copy.size(); ++v)
      EXPECT_NEAR(copy[v], direct[v], 1e-6f * std::abs(direct[v])) << "record " << r;
  }
  EXPECT_EQ(record_ints("gridcopy", 1, 20)[2], 4);
}

TEST_F(GridFiles, AGridFileWrittenByHandReadsItsRealsAsWritten) {
  // Plane 1's first x line in the forms a user or another program writes; the rest as written by
  // the system.
  struct Field {
    const char* text;
    float value;
  };
  // Each text is 13 characters wide, one E13.6 field. Fortran's own input rules would read "2" as
  // 2E-6, by the implied decimal point, and the 1P scale factor would divide a field without an
  // exponent by ten; the expected values exclude both.
  const Field fields[] = {{"          1.0", 1.0f},
                          {"            2", 2.0f},
                          {"        0.125", 0.125f},
                          {"-12.25       ", -12.25f},
                          {"       1.5E-2", 0.015f}};
  std::vector<std::string> lines{"   11    6    4"};
  std::string first;
  for (const Field& f : fields) first += f.text;
  for (int32_t k = 1; k <= 4; ++k) {
    for (int array = 0; array < 3; ++array) {
      for (int32_t i = 1; i <= kNN; i += 5) {
        if (k == 1 && array == 0 && i == 1) {
          lines.push_back(first);
          continue;
        }
        std::vector<float> line;
        for (int32_t j = i; j < std::min(i + 5, kNN + 1); ++j) line.push_back(corner(array, k, j));
        lines.push_back(recio::format_text("(1P5E13.6)", {line}));
      }
    }
  }
  write_file("byhand", lines);
  open_grid_input("byhand");
  GRIDCK();
  recio::close_unit(17);
  const std::vector<float> plane1_x = record_reals("gridcopy", 2, 20);
  ASSERT_EQ(plane1_x.size(), 20u);
  for (size_t v = 0; v < std::size(fields); ++v)
    EXPECT_EQ(plane1_x[v], fields[v].value) << fields[v].text;
  // The sixth value comes from the next text line, so this also shows that the hand-written line
  // supplied exactly five.
  EXPECT_EQ(plane1_x[5], corner(0, 1, 6));
}

TEST_F(GridFiles, AGridFileOfAnotherSizeStopsTheProgram) {
  // NZ = 3 needs 4 corner planes; the 5 here is the only count that differs.
  write_file("other", {"   11    6    5"});
  open_grid_input("other");
  EXPECT_EQ(stop_code([] { GRIDCK(); }), 1);
  EXPECT_TRUE(shown("grid file does not match nx,ny,nz settings. Check data")) << shown_lines();
  EXPECT_TRUE(record_words("gridcopy", 1, 20).empty()) << "nothing written to the copy";
}

TEST_F(GridFiles, NothingWithoutBodyFittedCoordinates) {
  BFC = false;
  set_reference(15, 15, "gridda", 6, 20);
  GRIDSV();
  EXPECT_FALSE(std::filesystem::exists(path_of("gridda")));
  EXPECT_EQ(shown_lines(), "");
}

TEST_F(GridFiles, AnInterruptWhileAFileIsWrittenLeavesTheOldFile) {
  struct Case {
    const char* what;
    int32_t ref, iopen, lrec;
    void (*write)();
  };
  const Case cases[] = {{"direct-access grid file", 15, 6, 20, [] { GRIDSV(); }},
                        {"sequential grid file", 24, 3, 0, [] { GRIDSV(); }},
                        {"geometry file", 19, 3, 0, [] { BFCGEO(19); }}};
  // Without the handler, SIGTERM's default action would end the test process at the raise below.
  sys::catch_interrupts();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.ref == 24) set_reference(12, 12, "input", 2);
    set_reference(c.ref, c.ref, "old", c.iopen, c.lrec);
    write_file("old", {"the grid of an earlier run"});
    // The signal is raised before the write begins, so the routine meets an interrupt that is
    // already pending and stops with code 3.
    ASSERT_EQ(raise(SIGTERM), 0);
    EXPECT_EQ(stop_code(c.write), 3);
    // The pending interrupt would otherwise carry over into the next case.
    sys::clear_interrupt();
    EXPECT_EQ(testing_support::read_text_lines(path_of("old")),
              std::vector<std::string>{"the grid of an earlier run"});
    EXPECT_EQ(testing_support::whole_file_temporaries(
                  std::filesystem::path(path_of("old")).parent_path().string(), "old"),
              std::vector<std::string>{});
    EXPECT_TRUE(shown("Run interrupted by SIGTERM before its first sweep.")) << shown_lines();
    FREFTB[12].LU = 0;
  }
  signal(SIGTERM, SIG_DFL);
  signal(SIGINT, SIG_DFL);
}

TEST_F(GridFiles, GeometryBlockIsSavedAndReadBack) {
  // Items: the corners (words 12, 14, 16: 4·66 each), a doubled item (word 30: 2·150) and a
  // plain one (word 70: 150); the block runs from the smallest pointer.
  L0B[XCORNR] = 3000;
  L0B[YCORNR] = 3000 + 264;
  L0B[ZCORNR] = 3000 + 528;
  L0B[30] = 3000 + 792;
  L0B[70] = 3000 + 1092;
  L0B[71] = -5;  // out of core: not in the block
  NBFCIN = 5;
  NBFCOU = 1;
  // 792 corner words, 300 and 150 make 1242, so the block covers words 3001 to 4242 and NFTBFC is
  // its last word.
  constexpr int32_t kLength = 3 * 264 + 300 + 150;
  NFTBFC = 3000 + kLength;
  for (int32_t i = 1; i <= kLength + 1; ++i) F[3000 + i] = static_cast<float>(i) * 0.25f;
  set_reference(19, 19, "geosave", 3);
  BFCGEO(19);
  const std::vector<std::string> lines = testing_support::read_text_lines(path_of("geosave"));
  ASSERT_EQ(lines.size(), 1u + (kLength + 5) / 6);
  EXPECT_EQ(lines[0], "       5       1      10       5");
  // Six fields of 13 columns make a line, so the sixth starts at column offset 65. 1242 is a
  // multiple of 6, which leaves the last line full.
  EXPECT_EQ(lines.back().substr(65), recio::format_text("(1P6E13.6)", {F[3000 + kLength]}));
  EXPECT_TRUE(shown("BFC geometry data saved on disk file")) << shown_lines();

  // The block is wiped, together with one word past its end; that word must still be -1 after the
  // read. Multiples of 0.25 up to 310.5 fit in the 7 digits written, so the comparison can be
  // exact.
  for (int32_t i = 1; i <= kLength + 1; ++i) F[3000 + i] = -1.0f;
  NBFCIN = 4;  // the same total, split otherwise: accepted
  NBFCOU = 2;
  set_reference(18, 18, "geosave", 2);
  BFCGEO(18);
  for (int32_t i = 1; i <= kLength; ++i) ASSERT_EQ(F[3000 + i], static_cast<float>(i) * 0.25f) << i;
  EXPECT_EQ(F[3000 + kLength + 1], -1.0f);
  EXPECT_TRUE(shown("BFC geometry data read from disk file")) << shown_lines();

  // Another grid or another item count: the restart is refused.
  for (const auto& [nx, extra] : {std::pair{11, 0}, std::pair{10, 1}}) {
    NX = nx;
    NBFCIN = 4 + extra;
    runs_left();
    EXPECT_EQ(stop_code([] { BFCGEO(18); }), 1);
    EXPECT_TRUE(shown("Geometry re-start dis-allowed, because")) << shown_lines();
    EXPECT_TRUE(shown("geometrical alterations. Run stopped.")) << shown_lines();
    NX = 10;
  }
}

TEST_F(GridFiles, GeometryFileWithoutItemsInCoreHoldsOnlyItsCountLine) {
  std::fill(std::begin(L0B), std::end(L0B), 0);
  NBFCIN = 0;
  set_reference(19, 19, "geosave", 3);
  BFCGEO(19);
  EXPECT_EQ(testing_support::read_text_lines(path_of("geosave")),
            (std::vector<std::string>{"       0       0      10       5"}));
}

}  // namespace
}  // namespace braxo
