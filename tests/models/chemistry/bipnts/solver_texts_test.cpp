// The small routines of the two-point solver: texts of the logs, work-space reservation, norms
// and the clock across midnight.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "models/chemistry/bipnts/report_texts.hpp"
#include "models/chemistry/bipnts/solver_clock.hpp"
#include "models/chemistry/bipnts/two_point_caller.hpp"
#include "models/chemistry/bipnts/work_space.hpp"
#include "window/console/recorded_unit.hpp"

namespace braxo::bipnts_test {
namespace {

using testing_support::RecordedUnit;

TEST(BipntsTexts, LogarithmsTimesAndLastCharacters) {
  struct LogCase {
    const char* format;
    int32_t width;
    double value;
    const char* text;  // the whole TEXT after the call, from "abcdefgh"
  };
  const LogCase logs[] = {
      {"(F6.2)", 6, 1000.0, "  3.00gh"},
      {"(F6.2)", 6, 1.0e100, "100.00gh"},
      {"(F6.2)", 6, 1.0e-300, "******gh"},  // does not fit the format
      {"(F6.2)", 6, 0.0, "  NULLgh"},
      {"(F6.2)", 6, -1.0, "     ?gh"},
      {"(F6.2)", 6, std::numeric_limits<double>::quiet_NaN(), "     ?gh"},
      {"(F6.2)", 6, std::numeric_limits<double>::infinity(), "!!!!!!gh"},
      {"(F9.2)", 9, 0.01, "!!!!!!!!"},  // wider than the text: what fits is "!"
      {"(F6.2)", 0, 10.0, "abcdefgh"},  // no width: nothing written
      {"(F4.2)", 3, 10.0, "!!!defgh"},  // "1.00" is longer than the field
      {"(F6", 6, 10.0, "!!!!!!gh"},     // a format that does not parse
  };
  for (const LogCase& c : logs) {
    std::string text = "abcdefgh";
    LOGFMT(c.format, c.width, text, c.value);
    EXPECT_EQ(text, c.text) << c.format << " " << c.width << " " << c.value;
  }

  struct TimeCase {
    double seconds;
    const char* first9;
  };
  const TimeCase times[] = {
      {65.3, "   1:05.3"},
      {7.0, "      7.0"},
      {36000.0, " 10:00:00"},
      {3599.96, "  59:60.0"},  // the seconds round up while the minutes stay
      {0.0, "         "},
      {-5.0, "         "},
      {3723.0, "1:02:03.0"},
      {40000.7, " 11:06:41"},
  };
  for (const TimeCase& c : times) {
    std::string text = "junk";
    HMSFMT(c.seconds, text);
    ASSERT_EQ(text.size(), 16u);
    EXPECT_EQ(text.substr(0, 9), c.first9) << c.seconds;
    EXPECT_EQ(text.substr(9), std::string(7, ' ')) << c.seconds;
  }

  EXPECT_EQ(LSTCHR("        "), 1);
  EXPECT_EQ(LSTCHR(""), 1);
  EXPECT_EQ(LSTCHR("AT BOUNDS   "), 9);
}

TEST(BipntsTexts, GrabReservesAndRefuses) {
  RecordedUnit unit(81);
  Logical error;
  int64_t last = 4;
  int64_t first = -1;
  GRAB(error, 81, last, first, 0);  // a block of no words still gets one
  EXPECT_FALSE(error);
  EXPECT_EQ(first, 5);
  EXPECT_EQ(last, 5);
  GRAB(error, 81, last, first, 3);
  EXPECT_EQ(first, 6);
  EXPECT_EQ(last, 8);

  GRAB(error, 81, last, first, -2);
  EXPECT_TRUE(error);
  EXPECT_EQ(last, 8);
  EXPECT_EQ(first, 6);
  last = -1;
  GRAB(error, 81, last, first, 2);
  EXPECT_TRUE(error);
  EXPECT_EQ(last, -1);
  GRAB(error, 0, last, first, 2);  // no print unit: silent
  EXPECT_TRUE(error);
  EXPECT_EQ(unit.records(), (std::vector<std::string>{
                                "",
                                "   GRAB:  ERROR.  THE NUMBER OF WORDS TO BE RESERVED IN THE",
                                "          DATA SPACE MUST NOT BE NEGATIVE.",
                                "",
                                "                  -2  NUMBER",
                                "",
                                "   GRAB:  ERROR.  THE POINTERS FOR THE DATA SPACE ARE",
                                "          INCONSISTENT.",
                                "",
                                "                  -1  LAST ENTRY CURRENTLY IN USE",
                            }));
}

TEST(BipntsTexts, NormsAndCopies) {
  const double x[] = {1.0, -4.5, 2.0};
  double norm = -1.0;
  MAXNRM(3, norm, x);
  EXPECT_EQ(norm, 4.5);
  MAXNRM(0, norm, x);
  EXPECT_EQ(norm, 0.0);
  // A NaN anywhere makes the norm NaN, so no comparison takes it for the smaller one.
  const double y[] = {std::nan(""), 3.0, 1.0};
  MAXNRM(3, norm, y);
  EXPECT_TRUE(std::isnan(norm));
  const double z[] = {3.0, std::nan(""), 1.0};
  MAXNRM(3, norm, z);
  EXPECT_TRUE(std::isnan(norm));

  double to[4] = {9.0, 9.0, 9.0, 9.0};
  VCOPY(3, x, to);
  EXPECT_EQ(to[1], -4.5);
  EXPECT_EQ(to[3], 9.0);
  VCOPY(-1, y, to);
  EXPECT_EQ(to[0], 1.0);
}

TEST(BipntsTexts, ClockLapseAcrossMidnight) {
  FixedClock clock(23, 59, 59, 99);
  double mark = 0.0;
  TIMDAY(mark);
  EXPECT_NEAR(mark, 86399.99, 1.0e-6);
  // 20 ms later the day has turned: the lapse is still 20 ms, not minus a day.
  (*fixed_date_time)[4] = 0;
  (*fixed_date_time)[5] = 0;
  (*fixed_date_time)[6] = 0;
  (*fixed_date_time)[7] = 1;
  (*fixed_date_time)[8] = 0;
  double lapse = mark;
  LAPSE(lapse);
  EXPECT_NEAR(lapse, 0.02, 1.0e-6);

  // The ten-thousandths and the single-precision hundredth.
  (*fixed_date_time)[4] = 1;
  (*fixed_date_time)[5] = 2;
  (*fixed_date_time)[6] = 3;
  (*fixed_date_time)[7] = 45;
  (*fixed_date_time)[8] = 60;
  double t = 0.0;
  TIMDAY(t);
  const double h = static_cast<double>(0.01f);
  EXPECT_EQ(t, (1 * 60.0 + 2) * 60.0 + 3 + (45 + 60 * h) * h);
}

}  // namespace
}  // namespace braxo::bipnts_test
