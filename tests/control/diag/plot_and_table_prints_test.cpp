// Line-printer plots and array table prints. The plots are compared with the output of an
// independent program that draws them by the same rules (frozen here); the limits the data may
// break are named on a line, and nothing is written outside the plot's arrays.
#include "control/diag/plot_and_table_prints.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "rundata/blocks.hpp"
#include "support/global_state.hpp"
#include "window/console/recorded_unit.hpp"

namespace braxo::testing_support {
namespace {

using Lines = std::vector<std::string>;
// The plot unit differs from the print unit, so the check on LUPRT in plot() can tell a print unit
// that was given back from one left at the plot's number.
constexpr int kPlotUnit = 50;
constexpr int kPrintUnit = 51;

// These four records open the output of each PLTPRN call tested here, refused calls included. The
// tests count from kHeading.size(), so a changed heading moves their indices with it.
const Lines kHeading = {" ", " " + std::string(60, '*'), " PRINT-OUT FROM PLOTS, CALLED FROM TALPEX",
                        " "};

// Eleven points x = 0..10 of the curves A = x and B = 2x, each scaled with the other.
struct TwoCurves {
  // The ordinates of both curves lie one after the other in y, eleven values each: A in y[0..10],
  // B in y[11..21]. The stride of 11 must agree with the 11 that plot() passes as NDIM.
  std::vector<float> x, y;
  Text4 names[2] = {"AONE", "BTWO"};
  // Entry k is the number, counted from 1, of the curve whose range is joined with that of curve
  // k. With {2, 1} A (0..10) and B (0..20) are both drawn on 0..20; {1, 2} would give each its own
  // range.
  int32_t iscale[2] = {2, 1};
  TwoCurves() : y(22) {
    for (int i = 0; i <= 10; ++i) {
      x.push_back(static_cast<float>(i));
      y[static_cast<std::size_t>(i)] = static_cast<float>(i);
      y[static_cast<std::size_t>(11 + i)] = 2.0f * static_cast<float>(i);
    }
  }
};

class Plots : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset comes first, since the words set below must survive it; the tests that need other
    // values change them afterwards.
    reset_global_state();
    TINY = 1.0e-10f;
    GREAT = 1.0e20f;
    // Four curves go into one table block, so the two curves of TwoCurves share a block and their
    // table has one line of names.
    NUMCLS = 4;
    LUPRT = kPrintUnit;
  }
  // The words are global, so they are reset after the test too, and a NUMCLS of 0 or a changed
  // print window does not reach the next test.
  void TearDown() override { reset_global_state(); }

  Lines plot(const TwoCurves& c, float absiz, float orsiz, int32_t mode, int32_t n = 11,
             int32_t ncurv = 2) {
    // The recorder must exist before the call, since it takes the lines the call writes to this
    // unit.
    RecordedUnit out(kPlotUnit);
    // NDIM stays 11 whatever n and ncurv are, so a test can ask for more points or curves than c
    // holds and look at the refusal.
    PLTPRN(c.x, 11, n, "TIME", c.y, 2, ncurv, c.names, c.iscale, absiz, orsiz, mode, kPlotUnit);
    EXPECT_EQ(LUPRT, kPrintUnit) << "the print unit is given back";
    return out.records();
  }
  static Lines after(const Lines& all, std::size_t skip) {
    // The clamp keeps the start iterator within the vector: output shorter than skip gives an
    // empty result and a failed comparison, not an iterator past the end.
    return Lines(all.begin() + static_cast<std::ptrdiff_t>(std::min(skip, all.size())), all.end());
  }
};

TEST_F(Plots, FullSizePlotOfTwoCurvesSharingAScale) {
  // Mode 3 asks for the table and the plot; the tests below use 1 for the plot alone and 2 for the
  // table alone.
  const Lines lines = plot(TwoCurves(), 1.0f, 1.0f, 3);
  Lines expected = kHeading;
  const Lines table = {" TABULATION OF ABSCISSA AND ORDINATES...",
                       "        TIME       AONE       BTWO"};
  expected.insert(expected.end(), table.begin(), table.end());
  for (int i = 0; i <= 10; ++i) {
    char row[40];
    // Each number here takes nine characters, so a row is 3 + 9 + 2 + 9 + 2 + 9 = 34 characters
    // and fits the buffer with its terminator. For i = 10 it reads 1.000E+01, 1.000E+01,
    // 2.000E+01.
    std::snprintf(row, sizeof row, "   %.3E  %.3E  %.3E", static_cast<double>(i),
                  static_cast<double>(i), 2.0 * i);
    expected.emplace_back(row);
  }
  expected.emplace_back(" ");
  const Lines drawn = {
      "   VARIABLE        AONE       BTWO",
      "     MINVAL=  0.000E+00  0.000E+00",
      "     MAXVAL=  2.000E+01  2.000E+01",
      "  1.0 +.........+.........+.........+.........+.........+.........+.........+.........+.........+.........B",
      "      .                                                                                                   .",
      "      .                                                                                                   .",
      "      .                                                                                                   .",
      "      .                                                                                                   .",
      "  0.9 +                                                                                         B         +",
      "      .                                                                                                   .",
      "      .                                                                                                   .",
      "      .                                                                                                   .",
      "      .                                                                                                   .",
      "  0.8 +                                                                               B                   +",
      "      .                                                                                                   .",
      "      .                                                                                                   .",
      "      .                                                                                                   .",
      "      .                                                                                                   .",
      "  0.7 +                                                                     B                             +",
      "      .                                                                                                   .",
      "      .                                                                                                   .",
      "      .                                                                                                   .",
      "      .                                                                                                   .",
      "  0.6 +                                                           B                                       +",
      "      .                                                                                                   .",
      "      .                                                                                                   .",
      "      .                                                                                                   .",
      "      .                                                                                                   .",
      "  0.5 +                                                 B                                                 A",
      "      .                                                                                                   .",
      "      .                                                                                         A         .",
      "      .                                                                                                   .",
      "      .                                                                                                   .",
      "  0.4 +                                       B                                       A                   +",
      "      .                                                                                                   .",
      "      .                                                                     A                             .",
      "      .                                                                                                   .",
      "      .                                                                                                   .",
      "  0.3 +                             B                             A                                       +",
      "      .                                                                                                   .",
      "      .                                                 A                                                 .",
      "      .                                                                                                   .",
      "      .                                                                                                   .",
      "  0.2 +                   B                   A                                                           +",
      "      .                                                                                                   .",
      "      .                             A                                                                     .",
      "      .                                                                                                   .",
      "      .                                                                                                   .",
      "  0.1 +         B         A                                                                               +",
      "      .                                                                                                   .",
      "      .         A                                                                                         .",
      "      .                                                                                                   .",
      "      .                                                                                                   .",
      "  0.0 B.........+.........+.........+.........+.........+.........+.........+.........+.........+.........+",
      "      0        .1        .2        .3        .4        .5        .6        .7        .8        .9         0",
      " THE ABSCISSA IS      TIME.  MIN= 0.00E+00 MAX= 1.00E+01"
  };
  // The three range lines are split from the picture because an empty record stands between them.
  // It is "" and not the " " that ends the table, and the comparison tells the two apart.
  expected.insert(expected.end(), drawn.begin(), drawn.begin() + 3);
  expected.emplace_back("");
  expected.insert(expected.end(), drawn.begin() + 3, drawn.end());
  ASSERT_EQ(lines.size(), expected.size());
  EXPECT_EQ(lines, expected);
  // Index 25 is the fourth line of the picture: 4 heading lines, 2 table titles, 11 rows, a blank,
  // 3 range lines and the empty one put its top at 22. The label takes 6 characters, and 6 + 101 =
  // 107.
  EXPECT_EQ(lines[25].size(), 107u) << "51 lines of 101 columns after the label";
}

TEST_F(Plots, HalfWidthAndFourTenthsHeight) {
  const Lines expected = {
      "   VARIABLE        AONE       BTWO",
      "     MINVAL=  0.000E+00  0.000E+00",
      "     MAXVAL=  2.000E+01  2.000E+01",
      "  1.0 +....+....+....+....+....+....+....+....+....+....B",
      "      .                                                 .",
      "  0.9 +                                            B    +",
      "      .                                                 .",
      "  0.8 +                                       B         +",
      "      .                                                 .",
      "  0.7 +                                  B              +",
      "      .                                                 .",
      "  0.6 +                             B                   +",
      "      .                                                 .",
      "  0.5 +                        B                        A",
      "      .                                            A    .",
      "  0.4 +                   B                   A         +",
      "      .                                  A              .",
      "  0.3 +              B              A                   +",
      "      .                        A                        .",
      "  0.2 +         B         A                             +",
      "      .              A                                  .",
      "  0.1 +    B    A                                       +",
      "      .    A                                            .",
      "  0.0 B....+....+....+....+....+....+....+....+....+....+",
      "      0   .1   .2   .3   .4   .5   .6   .7   .8   .9    0",
      " THE ABSCISSA IS      TIME.  MIN= 0.00E+00 MAX= 1.00E+01"
  };
  // Mode 1 writes a single blank record where the table would be, hence one more line to skip than
  // the heading has.
  Lines lines = after(plot(TwoCurves(), 0.5f, 0.4f, 1), kHeading.size() + 1);
  lines.erase(lines.begin() + 3);  // the empty line after the ranges
  EXPECT_EQ(lines, expected);
}

TEST_F(Plots, EdgeCasesOfTheData) {
  TwoCurves c;
  // One point: no abscissa, after the table.
  Lines lines = plot(c, 1.0f, 1.0f, 3, 1);
  // A single point gives the abscissa no range to divide by, so the plot is given up. Mode 3 has
  // already printed the table by then, and its one row stands just before this message.
  EXPECT_EQ(lines.back(), " PLOT ABORT SINCE NO ABSCISSA.");
  EXPECT_EQ(lines[lines.size() - 2], "   0.000E+00  0.000E+00  0.000E+00");
  // Table only, plot only.
  lines = plot(c, 1.0f, 1.0f, 2);
  // Two title lines and eleven rows follow the heading. The blank that parts table from plot is
  // not written when no plot follows.
  EXPECT_EQ(lines.size(), kHeading.size() + 2 + 11);
  lines = plot(c, 1.0f, 1.0f, 1);
  EXPECT_EQ(lines[kHeading.size()], " ") << "no table";
  // In order: heading, the blank in the table's place, three range lines, an empty line, 51 lines
  // of picture, then the scale digits and the abscissa line, 62 in all.
  EXPECT_EQ(lines.size(), kHeading.size() + 1 + 3 + 1 + 51 + 2);
  // A curve of equal values lies on the bottom line, in every column where it has a point.
  std::fill(c.y.begin() + 11, c.y.end(), 7.0f);
  // Each curve now has its own range. Joined with A, B = 7 would lie at 7/10 of the height; alone
  // its range is 7..7, which has no width, and that is the case under test.
  c.iscale[0] = 1;
  c.iscale[1] = 2;
  lines = plot(c, 1.0f, 1.0f, 1);
  // The last two records are the scale and the abscissa line, so the third from the end is the
  // bottom line. Skipping the 6 characters of label leaves columns 0 to 20, which hold the first
  // three points.
  EXPECT_EQ(lines[lines.size() - 3].substr(6, 21), "B.........B.........B");
  EXPECT_EQ(std::count(lines[lines.size() - 3].begin(), lines[lines.size() - 3].end(), 'B'), 11);
}

TEST_F(Plots, TablesComeInBlocksOfNumcls) {
  std::vector<float> x = {1.0f, 2.0f};
  std::vector<float> y(12);
  // Six curves of two points each, one after the other: curve k holds 2k - 1 and 2k, so C3 is 5
  // and 6. A wrong stride or block start would show in the numbers.
  for (std::size_t k = 0; k < 12; ++k) y[k] = static_cast<float>(k + 1);
  const Text4 names[6] = {"C1", "C2", "C3", "C4", "C5", "C6"};
  const int32_t iscale[6] = {1, 2, 3, 4, 5, 6};
  RecordedUnit out(kPlotUnit);
  PLTPRN(x, 2, 2, "X", y, 6, 6, names, iscale, 1.0f, 1.0f, 2, kPlotUnit);
  // The skip takes off the heading and the tabulation title, which is written once, while the line
  // of names is repeated for each block. Six curves at four a block give C1 to C4, then C5 and C6.
  EXPECT_EQ(after(out.records(), kHeading.size() + 1),
            (Lines{"        X          C1         C2         C3         C4  ",
                   "   1.000E+00  1.000E+00  3.000E+00  5.000E+00  7.000E+00",
                   "   2.000E+00  2.000E+00  4.000E+00  6.000E+00  8.000E+00",
                   "        X          C5         C6  ",
                   "   1.000E+00  9.000E+00  1.100E+01",
                   "   2.000E+00  1.000E+01  1.200E+01"}));
  // A block width of 0 or below is taken as one curve a block, so the blocks end.
  NUMCLS = 0;
  RecordedUnit again(kPlotUnit);
  PLTPRN(x, 2, 2, "X", y, 6, 6, names, iscale, 1.0f, 1.0f, 2, kPlotUnit);
  // Six blocks of one curve, each with its names and two rows, make 18 lines after the heading and
  // the title.
  EXPECT_EQ(again.records().size(), kHeading.size() + 1 + 6 * 3);
}

// Limits the data break: named on a line, and nothing drawn; sizes beyond 0..1 are named and
// brought into it; points and scale labels beyond the plot's columns are left out or restart.
TEST_F(Plots, LimitsOfTheDataAreNamed) {
  TwoCurves c;
  struct Case {
    int32_t n, ncurv, iscale0;
    std::string line;
  };
  for (const Case& k : {Case{0, 2, 2, " PLTPRN: N =0 is below 1"},
                        Case{11, 31, 2, " PLTPRN: NCURV =31 is outside 1..30"},
                        Case{11, 0, 2, " PLTPRN: NCURV =0 is outside 1..30"},
                        Case{12, 2, 2, " PLTPRN: arrays shorter than N =12, NDIM =11, NCURV =2"},
                        Case{11, 2, 3, " PLTPRN: ISCALE(1) =3 is outside 1..2"}}) {
    // Set for each case, so that a refusal comes from the limit the case names and not from a
    // scale left by the case before.
    c.iscale[0] = k.iscale0;
    // The call asks for table and plot, yet the whole output is the heading and the message: a
    // refused call prints no table either.
    EXPECT_EQ(plot(c, 1.0f, 1.0f, 3, k.n, k.ncurv), (Lines{" ", kHeading[1], kHeading[2], " ",
                                                           k.line}));
  }
  // The last case left 3 here, which would have the next call refused before it came to the sizes.
  c.iscale[0] = 2;
  // One size is too large and the other negative, so both ends of the range are tried at once.
  // They become 1 and 0: the bottom line below is still 101 columns wide, and it is the whole
  // picture.
  Lines lines = plot(c, 1.5f, -0.2f, 1);
  EXPECT_EQ(lines[4], " PLTPRN: ABSIZ = 1.500E+00 is outside 0..1");
  EXPECT_EQ(lines[5], " PLTPRN: ORSIZ =-2.000E-01 is outside 0..1");
  // No height left: one line, every point on it, the later curve over the earlier.
  EXPECT_EQ(lines[lines.size() - 3], "  0.0 B.........B.........B.........B.........B.........B."
                                     "........B.........B.........B.........B.........B");
  // Ticks closer than a column: only the ends of the border have them. An abscissa beyond X(N)
  // is no point of the plot.
  c.x[5] = 30.0f;
  lines = plot(c, 0.04f, 0.1f, 1);
  // These seven records are the six lines of the picture and the scale; the abscissa line after
  // them is left out.
  EXPECT_EQ(Lines(lines.end() - 8, lines.end() - 1),
            (Lines{"  1.0 +...B", "  0.8 +  B+", "  0.6 + B A", "  0.4 +BBAA", "  0.2 BBA +",
                   "  0.0 B...+", "      0   1"}));
  // More than ten ticks: the scale digits start again after 0.
  lines = plot(TwoCurves(), 0.44f, 0.1f, 1);
  // The 44 column steps have a tick every 4, eleven intervals. The tenth tick, at column 40, can
  // not show a tenth digit and reads .0, and the right end keeps its own 1.
  EXPECT_EQ(lines[lines.size() - 2], "      0  .1  .2  .3  .4  .5  .6  .7  .8  .9  .0   1");
}

// ---- Table prints ----------------------------------------------------------------------------

class TablePrints : public Plots {
 protected:
  void SetUp() override {
    // The base set-up resets the words and sets NUMCLS to 4, so it must run before the values
    // below, which replace that width.
    Plots::SetUp();
    NX = 5;
    NY = 3;
    NZ = 4;
    NUMCLS = 2;
    NXPRIN = NYPRIN = NZPRIN = 1;
    IXPRF = IYPRF = IZPRF = 1;
    // The last indices lie far beyond the grid, so the prints end at NX, NY and NZ unless a test
    // narrows the window.
    IXPRL = IYPRL = IZPRL = 100;
  }
};

TEST_F(TablePrints, TwoDimensionalPagesInBlocksOfColumns) {
  // The first index, IY, runs fastest, with a stride of 4 though NY is 3. Each value spells its
  // place, 10 IX + IY, so 32 is IX 3, IY 2; a stride of NY would print other numbers.
  std::vector<float> a(4 * 5);  // NDIM 4 > NY
  for (int ix = 1; ix <= 5; ++ix)
    for (int iy = 1; iy <= 4; ++iy) a[static_cast<std::size_t>((ix - 1) * 4 + iy - 1)] = 10.0f * ix + iy;
  NXPRIN = 2;  // columns 1, 3, 5
  IYPRL = 2;   // rows 2 and 1
  RecordedUnit out(kPrintUnit);
  // NUMCLS is 2 and counts printed columns here, not index values: columns 1 and 3 share the first
  // block and 5 stands alone in the second.
  PRTAB2("TEMP", a, 4, 0);
  EXPECT_EQ(out.records(),
            (Lines{" FIELD values OF TEMP", "  IY= 2   1.200E+01   3.200E+01",
                   "  IY= 1   1.100E+01   3.100E+01", "  IX=      1           3",
                   "  IY= 2   5.200E+01", "  IY= 1   5.100E+01", "  IX=      5"}));
  // Print steps of 0 count as 1; an array too short for the window is named.
  NXPRIN = 0;
  NYPRIN = -3;
  // Wide enough to hold the five columns in one block, so the last record alone shows that the
  // step of 0 printed each column.
  NUMCLS = 10;
  RecordedUnit again(kPrintUnit);
  PRTAB2("TEMP", a, 4, 0);
  const Lines lines = again.records();
  EXPECT_EQ(lines.back(), "  IX=      1           2           3           4           5");
  RecordedUnit short_array(kPrintUnit);
  // The length asked for is NDIM times NX, 4 * 5 = 20, although the window prints just two rows.
  // The heading is out before the check, so the message follows it.
  PRTAB2("TEMP", std::span<const float>(a).first(12), 4, 0);
  EXPECT_EQ(short_array.records(),
            (Lines{" FIELD values OF TEMP", " PRTAB2: array of12 values, 20 needed"}));
}

TEST_F(TablePrints, ThreeDimensionalPlanes) {
  // IY runs fastest, then IX, then IZ, and each value spells its place: 432 is IZ 4, IX 3, IY 2.
  std::vector<float> a(3 * 5 * 4);
  for (int iz = 1; iz <= 4; ++iz)
    for (int ix = 1; ix <= 5; ++ix)
      for (int iy = 1; iy <= 3; ++iy)
        a[static_cast<std::size_t>(((iz - 1) * 5 + ix - 1) * 3 + iy - 1)] = 100.0f * iz + 10.0f * ix + iy;
  // A plane number beyond 2 is plane 2 (IZ = n), and the caller's word says so; n is clipped.
  int32_t iplane = 5;
  RecordedUnit out(kPrintUnit);
  // The 9 is brought down to NZ = 4, as the plane line shows. The plane number goes in as a
  // variable because the call writes the corrected value back into it.
  PRTAB3("PHI", a, 3, 5, 0, iplane, 9);
  EXPECT_EQ(iplane, 2);
  // Five columns at two a block make three blocks, and the plane line is repeated at the head of
  // each.
  EXPECT_EQ(out.records(),
            (Lines{" FIELD VALUES OF PHI ", "   IZ    =       4", "  IY= 3   4.130E+02   4.230E+02",
                   "  IY= 2   4.120E+02   4.220E+02", "  IY= 1   4.110E+02   4.210E+02",
                   "  IX=      1           2", "   IZ    =       4",
                   "  IY= 3   4.330E+02   4.430E+02", "  IY= 2   4.320E+02   4.420E+02",
                   "  IY= 1   4.310E+02   4.410E+02", "  IX=      3           4",
                   "   IZ    =       4", "  IY= 3   4.530E+02", "  IY= 2   4.520E+02",
                   "  IY= 1   4.510E+02", "  IX=      5"}));
  // Plane IY = 2: rows IX from NX down, columns IZ in blocks of NUMCLS index values.
  iplane = 1;
  NUMCLS = 4;
  NZPRIN = 2;
  IXPRL = 2;
  RecordedUnit plane(kPrintUnit);
  // With IY held at 2, the rows are IX 2 and 1 and the step of 2 leaves columns IZ 1 and 3. The
  // value at IX 2, IZ 3 is 300 + 20 + 2 = 322.
  PRTAB3("PHI", a, 3, 5, 0, iplane, 2);
  EXPECT_EQ(plane.records(),
            (Lines{" FIELD VALUES OF PHI ", "   IY    =       2", "  IX= 2   1.220E+02   3.220E+02",
                   "  IX= 1   1.120E+02   3.120E+02", "  IZ=      1           3"}));
}

}  // namespace
}  // namespace braxo::testing_support
