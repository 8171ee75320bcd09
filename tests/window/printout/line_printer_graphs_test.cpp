// Line-printer graphs: the running-graph line PRFPLT and the tabulation and graph PRFTAB.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "window/printout/field_print.hpp"
#include "window/printout/line_printer_graphs.hpp"
#include "window/printout/printout_fixture.hpp"

namespace braxo {
namespace {

using testing_support::PrintoutTest;

class LinePrinterGraph : public PrintoutTest {
 protected:
  // Curve k: name, values at F(base + 1 ..), limits.
  static void curve(int32_t k, const char* name, int32_t base, const std::vector<float>& values,
                    float ymin = 0.0f, float ymax = 0.0f) {
    NAMEPR[k] = name;
    L0PR[k] = base;
    curve_ymin[k] = ymin;
    curve_ymax[k] = ymax;
    for (std::size_t i = 0; i < values.size(); ++i) F[base + 1 + static_cast<int32_t>(i)] = values[i];
  }
};

TEST_F(LinePrinterGraph, RunningGraphLinePlacesTheMarkBetweenTheLimits) {
  struct Case {
    float value, min, max;
    int32_t ncol;
    const char* line;
  } cases[] = {
      {0.5f, 0.0f, 1.0f, 11, "   10  0.500E+00 :    r    :"},
      {-3.0f, 0.0f, 1.0f, 11, "   10 -0.300E+01 :r        :"},  // below the lower limit
      // Far above: cut to position 101, beyond a 45-character row.
      {1.0e6f, 0.0f, 1.0f, 45, "   10  0.100E+07 :                                           :"},
      {0.0f, 0.0f, 1.0f, 200, nullptr},  // a width above 101 is held to 101
  };
  for (const Case& c : cases) {
    float max = c.max;
    PRFPLT(10, c.value, c.min, max, c.ncol, "r", kUnit);
    EXPECT_EQ(max, c.max);
  }
  const std::vector<std::string> l = lines();
  ASSERT_EQ(l.size(), 4u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(l[static_cast<std::size_t>(i)], cases[i].line);
  EXPECT_EQ(l[3].size(), 17u + 101u);
  EXPECT_EQ(l[3].substr(17, 2), ":r");
}

TEST_F(LinePrinterGraph, EmptyRangeIsReportedAndWidenedForTheCaller) {
  float max = 2.0f;
  PRFPLT(3, 2.5f, 2.0f, max, 11, "p", kUnit);
  EXPECT_EQ(max, 3.0f);
  float nan_max = 1.0f;
  PRFPLT(4, std::numeric_limits<float>::quiet_NaN(), 0.0f, nan_max, 11, "p", kUnit);
  const std::vector<std::string> l = lines();
  EXPECT_TRUE(has(l, "PRFMAX LESS THAN PRFMIN. RE-SET TO"));
  EXPECT_TRUE(has(l, "PRFMIN + 1.0"));
  EXPECT_EQ(l[l.size() - 2].substr(17), ":    p    :");
  EXPECT_EQ(l.back().substr(17), ":         :");  // no number: at the far edge, not shown
}

TEST_F(LinePrinterGraph, PointCountsOutsideTheTableDrawNothingOrSayWhy) {
  curve(1, "A", 100, {1, 2, 3});
  float step = 1.0f;
  int32_t n = 10000;
  PRFTAB(n, 1, 1, 0, step, "ISWP", 1.0f, 1.0f, 3, kUnit);
  n = 0;
  PRFTAB(n, 1, 1, 0, step, "ISWP", 1.0f, 1.0f, 3, kUnit);
  n = 1;
  PRFTAB(n, 1, 1, 0, step, "ISWP", 1.0f, 1.0f, 3, kUnit);
  const std::vector<std::string> l = lines();
  ASSERT_FALSE(l.empty());
  EXPECT_EQ(l[0], " profile plot impossible for 0d patch");
  EXPECT_TRUE(has(l, "Tabulation of abscissa and ordinates..."));
  EXPECT_TRUE(has(l, "    1  0.100E+01"));  // the single point, tabulated
  EXPECT_TRUE(has(l, "no plot; only one abscissa value"));
}

TEST_F(LinePrinterGraph, TabulationPagesIntegerAndRealAbscissae) {
  curve(1, "U1", 100, {1.0f, 2.0f});
  curve(2, "V1", 200, {3.0f, 4.0f});
  float step = 2.0f;
  int32_t n = 2;
  PRFTAB(n, 1, 2, 0, step, "ISWP", 1.0f, 1.0f, 2, kUnit);
  EXPECT_EQ(step, 1.0f);  // the tabulation takes min(STEP, 1)
  F[300 + 1] = 0.25f;
  F[300 + 2] = 0.75f;
  PRFTAB(n, 1, 2, 300, step, " X  ", 1.0f, 1.0f, 2, kUnit);
  const std::vector<std::string> l = lines();
  const std::vector<std::string> want = {
      " Tabulation of abscissa and ordinates...",
      "  ISWP       U1         V1  ",
      "     1  0.100E+01  0.300E+01",  // INT(FSWEEP + 1*1 + 0.1 - 1): the step is 1 by now
      "     2  0.200E+01  0.400E+01",
      " ",
      " " + std::string(60, '*'),
      " Tabulation of abscissa and ordinates...",
      "         X         U1         V1  ",
      "   0.250E+00  0.100E+01  0.300E+01",
      "   0.750E+00  0.200E+01  0.400E+01",
      " ",
      " " + std::string(60, '*'),
  };
  ASSERT_EQ(l.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(l[i], want[i]) << i;
}

// Two curves of eleven points on a 1 by 1 graph: 101 columns with "+" every 10, 51 rows
// labelled every 5; curve 1 rises from the bottom-left corner to the top-right, curve 2 falls.
TEST_F(LinePrinterGraph, GraphOfOneByOneIsFrozen) {
  std::vector<float> up, down;
  for (int i = 1; i <= 11; ++i) {
    up.push_back(static_cast<float>(i));
    down.push_back(static_cast<float>(11 - i));
  }
  curve(1, "UP", 100, up);
  curve(2, "DOWN", 200, down);
  float step = 1.0f;
  int32_t n = 11;
  PRFTAB(n, 1, 2, 0, step, "ISWP", 1.0f, 1.0f, 1, kUnit);
  const std::vector<std::string> l = lines();
  ASSERT_EQ(l.size(), 4u + 51u + 2u + 2u);
  EXPECT_EQ(l[0], "   Variable    1 = UP     2 = DOWN");
  EXPECT_EQ(l[1], "     Minval=  0.100E+01  0.000E+00");
  EXPECT_EQ(l[2], "     Maxval=  0.110E+02  0.100E+02");
  EXPECT_EQ(l[3], "     Cellav=  0.600E+01  0.500E+01");
  const std::string frame = "+.........+.........+.........+.........+.........+.........+........."
                            "+.........+.........+.........+";
  // The top row: curve 1 ends in the top-right corner, curve 2 starts in the top-left.
  EXPECT_EQ(l[4], " 1.00 2" + frame.substr(1, 99) + "1");
  EXPECT_EQ(l[4 + 50], " 0.00 1" + frame.substr(1, 99) + "2");
  // Row 46, (46-1)/50: curve 2 at y = 9, curve 1 at y = 10.
  EXPECT_EQ(l[4 + 5], " 0.90 +" + std::string(9, ' ') + "2" + std::string(79, ' ') + "1" +
                          std::string(9, ' ') + "+");
  EXPECT_EQ(l[4 + 1], "      ." + std::string(99, ' ') + ".");
  // Row 26 (y = 6): both curves cross at column 51.
  EXPECT_EQ(l[4 + 25], " 0.50 +" + std::string(49, ' ') + "2" + std::string(49, ' ') + "+");
  std::string axis = "0";
  for (int j = 1; j <= 10; ++j) axis += std::string(8, ' ') + "." + std::to_string(j % 10);
  axis.replace(98, 2, "1.");
  EXPECT_EQ(l[4 + 51], "      " + axis);
  EXPECT_EQ(l[4 + 52], " the abscissa is      ISWP.  min= 0.10E+01 max= 0.11E+02");
  EXPECT_EQ(l[4 + 53], " ");
}

// A residual plot takes logarithms of a copy: a second print of the same store draws the same
// graph, and the store keeps its ratios (a zero has no logarithm: it is drawn at TINY).
TEST_F(LinePrinterGraph, LogarithmicOrdinatesLeaveTheStoreAlone) {
  curve(1, "P1", 100, {1.0f, 0.1f, 0.01f, 0.0f});
  L0PR[1] = -100;
  float step = 1.0f;
  int32_t n = 4;
  PRFTAB(n, 1, 1, 0, step, "ISWP", 0.2f, 0.2f, 1, kUnit);
  PRFTAB(n, 1, 1, 0, step, "ISWP", 0.2f, 0.2f, 1, kUnit);
  EXPECT_EQ(F[101], 1.0f);
  EXPECT_EQ(F[103], 0.01f);
  EXPECT_EQ(F[104], 0.0f);
  const std::vector<std::string> l = lines();
  ASSERT_EQ(l.size() % 2, 0u);
  const std::size_t half = l.size() / 2;
  for (std::size_t i = 0; i < half; ++i) EXPECT_EQ(l[i], l[half + i]) << i;
  EXPECT_EQ(l[0], " in next plot, ordinates are logarithmic");
  EXPECT_TRUE(has(l, "Minval= -0.691E+02"));  // ln(1E-30)
  EXPECT_FALSE(has(l, "Cellav="));
}

TEST_F(LinePrinterGraph, MissingValuesAndManyCurves) {
  // A missing last point of a stride-1 curve shortens the caller's count; others take their
  // neighbour's value.
  curve(1, "A", 100, {1.0e20f, 2.0f, 1.0e20f, 4.0f, 1.0e20f});
  float step = 1.0f;
  int32_t n = 5;
  PRFTAB(n, 1, 1, 0, step, "ISWP", 1.0f, 1.0f, 2, kUnit);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(F[101], 2.0f);
  EXPECT_EQ(F[103], 2.0f);
  // Twelve curves: 10, 11 and 12 are all drawn with "0"; each a constant at its own height.
  for (int k = 1; k <= 12; ++k) {
    NAMEPR[k] = "C";
    L0PR[k] = 1000 + 10 * k;
    for (int i = 1; i <= 3; ++i) F[1000 + 10 * k + i] = static_cast<float>(k);
    curve_ymin[k] = 0.0f;
    curve_ymax[k] = 13.0f;
  }
  n = 3;
  PRFTAB(n, 1, 12, 0, step, "ISWP", 0.5f, 0.26f, 1, kUnit);
  const std::vector<std::string> l = lines();
  std::string marks;
  for (const std::string& s : l)
    if (s.size() > 7 && (s.substr(0, 6) == "      " || s[1] == '0' || s[1] == '1') &&
        s.find("Variable") == std::string::npos)
      marks += s.substr(6, 1);
  // Rows from the top (13 rows of height 13): 12 at row 13 ... 1 at row 2, 0 at the bottom.
  EXPECT_NE(marks.find("000987654321"), std::string::npos) << marks;
}

TEST_F(LinePrinterGraph, SizesWithoutTicksOrWithoutRoom) {
  curve(1, "A", 100, {1.0f, 2.0f, 3.0f});
  float step = 1.0f;
  int32_t n = 3;
  PRFTAB(n, 1, 1, 0, step, "ISWP", 0.01f, 0.05f, 1, kUnit);  // ticks would be 0: every column
  PRFTAB(n, 1, 1, 0, step, "ISWP", 0.0f, 1.0f, 1, kUnit);
  PRFTAB(n, 1, 1, 0, step, "ISWP", 1.0f, -2.0f, 1, kUnit);
  const std::vector<std::string> l = lines();
  EXPECT_TRUE(has(l, " 1.00 +1+"));  // three columns at least
  EXPECT_TRUE(has(l, "ABSIZ is not positive, so no graph"));
  EXPECT_TRUE(has(l, "ORSIZ is not positive, so no graph"));
}

}  // namespace
}  // namespace braxo
