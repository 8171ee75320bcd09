// Contour maps of fabricated planes: the levels of every map character are worked out here from
// the field's own formula, independently of the map's interpolation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "window/printout/contour_print.hpp"
#include "window/printout/printout_fixture.hpp"

namespace braxo {
namespace {

using testing_support::PrintoutTest;

constexpr int32_t kA = 1000;   // the table
constexpr int32_t kX = 3000;   // horizontal coordinates
constexpr int32_t kY = 3100;   // vertical coordinates
constexpr int32_t kW = 4000;   // weights

class ContourPrint : public PrintoutTest {
 protected:
  // An nh by nv plane of field(x, y) at the coordinates xs, ys; weights w.
  template <class Field>
  void plane(const std::vector<float>& xs, const std::vector<float>& ys, Field field, float w = 1.0f) {
    nh_ = static_cast<int32_t>(xs.size());
    nv_ = static_cast<int32_t>(ys.size());
    for (int32_t i = 1; i <= nh_; ++i) F[kX + i] = xs[static_cast<std::size_t>(i - 1)];
    for (int32_t j = 1; j <= nv_; ++j) F[kY + j] = ys[static_cast<std::size_t>(j - 1)];
    for (int32_t i = 1; i <= nh_; ++i)
      for (int32_t j = 1; j <= nv_; ++j) {
        F[kA + (i - 1) * nv_ + j] = field(F[kX + i], F[kY + j]);
        F[kW + (i - 1) * nv_ + j] = w;
      }
  }
  void map(int32_t nint, int32_t ncol, int32_t nrow, int32_t mode, int32_t ichr, float ang = -1.0f,
           bool ave = false, int32_t ihf = 1, int32_t ivf = 1) {
    bool dbg = true;
    CONPRT(kA, nh_, nv_, kX, kY, nint, ihf, nh_, ivf, nv_, kW, ncol, nrow, kUnit, dbg, 0.0f, mode,
           ichr, ang, ave);
    EXPECT_FALSE(dbg);
  }
  static std::vector<float> steps(int n, float first, float step) {
    std::vector<float> v;
    for (int i = 0; i < n; ++i) v.push_back(first + step * static_cast<float>(i));
    return v;
  }
  int32_t nh_ = 0, nv_ = 0;
};

// v = x + 2y on x = 1..5, y = 1..4: the bilinear map is exact, the range 3..13 in 10 intervals,
// so the level of a map point is the integer part of x + 2y - 3.
TEST_F(ContourPrint, LinearFieldGivesItsOwnLevels) {
  for (int32_t ichr : {0, 1, 2}) {
    plane(steps(5, 1.0f, 1.0f), steps(4, 1.0f, 1.0f), [](float x, float y) { return x + 2 * y; });
    map(10, 9, 7, 3, ichr);
    const std::vector<std::string> l = lines();
    printed_.reset();
    printed_ = std::make_unique<testing_support::RecordedUnit>(kUnit);
    std::size_t top = 0;
    while (top < l.size() && l[top] != "  0 NNNNNNNNNNN") ++top;
    ASSERT_LT(top + 9, l.size()) << ichr;
    for (int r = 1; r <= 7; ++r) {
      std::string want = recio::format_text("(1X,I2)", {r}) + " W";
      const double y = 4.0 - (r - 1) * 0.5;
      for (int c = 1; c <= 9; ++c) {
        const double x = 1.0 + (c - 1) * 0.5;
        // The bands are closed at the top: the maximum, 13, lies in the top band (9), not in an
        // eleventh band of its own.
        const int level = std::min(static_cast<int>(std::floor(x + 2 * y - 3)), 9);
        const int digit = level % 10;
        const bool blank = (ichr == 1 && digit % 2 == 0) || (ichr == 2 && digit % 2 == 1);
        want += blank ? ' ' : static_cast<char>('0' + digit);
      }
      want += "E";
      EXPECT_EQ(l[top + static_cast<std::size_t>(r)], want) << "ICHR " << ichr << " row " << r;
    }
    EXPECT_EQ(l[top + 8], "  7  SSSSSSSSS ");
    EXPECT_EQ(l[top + 9], " ");
    std::string ruler = "  7  ";
    for (int k = 1; k <= 9; ++k) {
      const bool blank = (ichr == 1 && k % 2 == 0) || (ichr == 2 && k % 2 == 1);
      ruler += blank ? ' ' : static_cast<char>('0' + k);
    }
    EXPECT_EQ(l[top + 10], ruler + " ") << ichr;
    EXPECT_TRUE(has(l, "Min valu= 3.000000E+00 Max valu= 1.300000E+01")) << ichr;
    EXPECT_TRUE(has(l, "N,S,E,W... denote: North, South, East .."));
  }
}

TEST_F(ContourPrint, WideMapsAreCutTo130Columns) {
  plane(steps(3, 0.0f, 1.0f), steps(3, 0.0f, 1.0f), [](float x, float y) { return x * y; });
  map(5, 200, 3, 1, 0);
  const std::vector<std::string> l = lines();
  std::size_t top = 0;
  while (top < l.size() && l[top].rfind("  0 HHH", 0) != 0) ++top;
  ASSERT_LT(top + 1, l.size());
  EXPECT_EQ(l[top].size(), 4u + 132u);
  EXPECT_EQ(l[top + 1].size(), 4u + 132u);
  EXPECT_EQ(l[top + 1][4], 'S');
  EXPECT_EQ(l[top + 1].back(), 'N');
}

TEST_F(ContourPrint, PlanesThatCannotBeMapped) {
  // Uniform: the totals, then no map.
  plane(steps(3, 0.0f, 1.0f), steps(3, 0.0f, 1.0f), [](float, float) { return 2.0f; });
  map(5, 10, 5, 1, 0);
  // One cell wide: nothing but the line; the averages-only option still sums it.
  plane(steps(3, 0.0f, 1.0f), steps(1, 0.0f, 1.0f), [](float x, float) { return x; }, 2.0f);
  map(5, 10, 5, 1, 0);
  map(0, 10, 5, 0, 0, -1.0f, true);
  // Averages only over a full plane: totals, then the range, no map whatever NINT.
  plane(steps(2, 0.0f, 1.0f), steps(2, 0.0f, 1.0f), [](float x, float y) { return x + y; }, 3.0f);
  map(0, 10, 5, 0, 0, -1.0f, true);
  // Columns and rows below two are taken as two.
  map(4, 1, 0, 3, 0);
  const std::vector<std::string> l = lines();
  const std::vector<std::string> want = {
      "    Total= 1.800000E+01 Cell ave= 2.000000E+00",
      message("Values uniform, so no plot possible"),
      " ",
      message("Contour plot impossible for 1D patch"),
      "    Total= 6.000000E+00 Cell ave= 1.000000E+00",  // AVE: weighted total 2*(0+1+2)
      " Mass ave= 1.000000E+00",
      " Min valu= 0.000000E+00 Max valu= 2.000000E+00",
      "    Total= 1.200000E+01 Cell ave= 1.000000E+00",
      " Mass ave= 1.000000E+00",
      " Min valu= 0.000000E+00 Max valu= 2.000000E+00",
  };
  ASSERT_GE(l.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(l[i], want[i]) << i;
  EXPECT_TRUE(has(l, "  1 W23E"));  // the maximum, 2, lies in the top band (3 of 0..3)
  EXPECT_TRUE(has(l, "  2 W02E"));
}

// A quarter annulus, angles 0..pi/2 and radii 0.5..1 from the centre, of the field r: the map
// shows "." outside the annulus and the level of the radius inside.
TEST_F(ContourPrint, QuarterAnnulusIsMappedPolar) {
  plane(steps(10, 0.0f, 1.5707963f / 9.0f), steps(6, 0.5f, 0.1f), [](float, float r) { return r; });
  map(5, 21, 11, 3, 0, 0.0f);
  const std::vector<std::string> l = lines();
  EXPECT_TRUE(has(l, "VORTANEX polar plot: Angle X,radius Y"));
  std::size_t top = 0;
  while (top < l.size() && l[top].rfind("  0 ---", 0) != 0) ++top;
  // Rows above the quarter (y > 1) are not printed: rows 6..11 of 11 remain.
  ASSERT_LT(top + 7, l.size());
  EXPECT_EQ(l[top + 7], " 11 " + std::string(23, '-'));
  for (int r = 6; r <= 11; ++r) {
    const std::string& s = l[top + static_cast<std::size_t>(r - 5)];
    ASSERT_EQ(s.size(), 4u + 23u) << r;
    EXPECT_EQ(s.substr(0, 4), recio::format_text("(1X,I2)", {r}) + " ");
    EXPECT_EQ(s[4], 'I');
    EXPECT_EQ(s.back(), 'I');
    const double y = (11 - r) * 2.0 / 10.0;
    for (int c = 2; c <= 21; ++c) {
      const double x = (c - 1) / 20.0;
      const double rho = std::sqrt(x * x + y * y);
      const char ch = s[4 + static_cast<std::size_t>(c)];
      if (rho * rho > 1.001 || rho < 0.5 - 1e-6) {
        EXPECT_EQ(ch, '.') << r << "," << c;
      } else if (std::fabs(rho * 10 - std::round(rho * 10)) > 1e-3) {
        // The field is the radius: level INT((rho - 0.5) * 10).
        EXPECT_EQ(ch, static_cast<char>('0' + static_cast<int>((rho - 0.5) * 10))) << r << "," << c;
      }
    }
  }
}

TEST_F(ContourPrint, FullCircleFallsBackToARectangularMap) {
  plane(steps(5, 0.0f, 6.3f / 4.0f), steps(3, 0.5f, 0.25f), [](float a, float) { return a; });
  map(5, 10, 4, 3, 0, 0.0f);
  const std::vector<std::string> l = lines();
  EXPECT_TRUE(has(l, "Angle.gt.2.*pi; Rectangular plot used"));
  EXPECT_TRUE(has(l, "  0 NNNNNNNNNNNN"));
  EXPECT_FALSE(has(l, "VORTANEX"));
}

}  // namespace
}  // namespace braxo
