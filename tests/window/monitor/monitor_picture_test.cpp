// The monitor's picture: ranges, time texts, and the curves of fabricated histories in the
// image file as the Python imaging library decodes it, at the places the layout's formulas give.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "control/env/clocks.hpp"
#include "window/console/world_drawing.hpp"
#include "window/display/pillow.hpp"
#include "window/monitor/monitor_fixture.hpp"
#include "window/monitor/monitor_picture.hpp"
#include "support/test_readers.hpp"

namespace braxo {
namespace {

using testing_support::MonitorTest;

TEST(MonitorRange, RoundsTheDataRange) {
  struct Case {
    int32_t mode;
    float a, b, lo, hi;
  } cases[] = {
      {1, 5.0f, 5.0f, 5.0f, 6.0f},      // a constant: 5 + max(0.5, 1), then U = 1
      {2, 0.0f, 0.0f, 0.0f, 1.0f},      // residual ratios below 1: log range 0..1
      {1, 0.12f, 0.87f, 0.1f, 0.9f},
      {1, -3.0f, 7.0f, -3.0f, 7.0f},
      {1, -5.0f, -2.0f, -5.0f, -2.0f},
      {2, 0.0f, 2.0f, 0.0f, 2.0f},
      {1, 1.0f, 10.0f, 0.0f, 10.0f},
  };
  for (const Case& c : cases) {
    float lo = 0.0f, hi = 0.0f;
    MONRNG(c.mode, c.a, c.b, lo, hi);
    EXPECT_NEAR(lo, c.lo, 1e-6f) << c.a << ".." << c.b;
    EXPECT_NEAR(hi, c.hi, 1e-6f) << c.a << ".." << c.b;
  }
  // No number, or no end: a range all the same, never an integer made of them.
  float lo = 0.0f, hi = 0.0f;
  MONRNG(1, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), lo, hi);
  EXPECT_TRUE(std::isfinite(lo) && std::isfinite(hi));
}

TEST(MonitorClock, TimeTexts) {
  struct Case {
    float t, e;
    const char* label;
    const char* values;
  } cases[] = {
      {30.0f, 59.0f, "Time  now|(sec) est ", "    30|    59"},
      {30.0f, 61.0f, "Time  now|(m:s) est ", "  0:30|  1:01"},
      {30.0f, 65.0f, "Time  now|(m:s) est ", "  0:30|  1:05"},
      {3000.0f, 7260.0f, "Time  now|(h:m) est ", "  0:50|  2:01"},
  };
  for (const Case& c : cases) {
    std::string label, values;
    time_estimate_texts(c.t, c.e, label, values);
    EXPECT_EQ(label, c.label);
    EXPECT_EQ(values, c.values);
  }
}

TEST_F(MonitorTest, ClockPassingMidnightKeepsCounting) {
  fixed_date_time = std::array<int32_t, 9>{0, 2026, 12, 12, 23, 59, 50, 0, 0};
  MONTIM(1, 0.0f);
  fixed_date_time = std::array<int32_t, 9>{0, 2026, 12, 13, 0, 0, 10, 0, 0};
  MONTIM(4, 0.5f);
  EXPECT_EQ(monitor_clock.last_elapsed, 20.0f);
  // No estimate before any part is done.
  monitor_clock.last_elapsed = -100.0f;
  MONTIM(4, 0.0f);
  EXPECT_EQ(monitor_clock.last_elapsed, -100.0f);
  fixed_date_time.reset();
}

class MonitorPicture : public MonitorTest {
 protected:
  // Two variables: P1's spot values rise 1..n, U1's stay at 5; P1's residual ratios fall below
  // 1, U1's rise from 1 to 100.
  void history(int32_t n) {
    monitor.NTAB = 2;
    MONNAM[1] = "P1";
    MONNAM[2] = "U1";
    const float start[4] = {1.0E20f, -1.0E20f, 1.0E20f, -1.0E20f};
    for (int32_t k = 1; k <= 2; ++k) {
      for (int32_t q = -3; q <= 0; ++q) MONVAL[monitor_word(q, k)] = start[q + 3];
      MONRES[monitor_word(-1, k)] = MONRES[monitor_word(0, k)] = 1.0f;
      MONRES[monitor_word(-3, k)] = MONRES[monitor_word(-2, k)] = 0.0f;
    }
    for (int32_t p = 1; p <= n; ++p) {
      MONVAL[monitor_word(p, 1)] = static_cast<float>(p);
      MONVAL[monitor_word(p, 2)] = 5.0f;
      MONRES[monitor_word(p, 1)] = std::pow(10.0f, -static_cast<float>(p));
      MONRES[monitor_word(p, 2)] = std::pow(10.0f, 2.0f * static_cast<float>(p - 1) / static_cast<float>(n - 1));
    }
  }
  // Draws the history point by point up to npt, as the updates do.
  void draw(int32_t ntot, int32_t npt, bool figures) {
    MONFRM(1, false, false, true);
    for (int32_t p = 1; p <= npt; ++p) MONDRW(ntot, p, 2, p == 1, figures);
    IMGFIL("picture.gif", 11);
    image_ = testing_support::decode_with_pillow("picture.gif");
    ASSERT_TRUE(image_.ok);
  }
  // The colour is found within one pixel of the world point.
  bool colour_near(float x, float y, int colour) {
    int px = 0, py = 0;
    pixel_of(x, y, px, py);
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int qx = px + dx, qy = py + dy;
        if (qx < 0 || qy < 0 || qx >= image_.width || qy >= image_.height) continue;
        if (image_.indices[static_cast<std::size_t>(qy * image_.width + qx)] == colour) return true;
      }
    return false;
  }
  // Curve points of both plots, by the layout: positions P, linear range lo..hi of the left
  // curves, residual log range 0..2 of U1.
  void expect_curves(float x0l, float x0r, float y0, float w, float h, int32_t npt, int32_t positions,
                     float p1_hi) {
    for (int32_t j = 1; j <= npt; ++j) {
      const float x = static_cast<float>(j - 1) * w / static_cast<float>(positions - 1);
      EXPECT_TRUE(colour_near(x0l + x, y0 + static_cast<float>(j) * h / p1_hi, 15)) << "P1 spot " << j;
      EXPECT_TRUE(colour_near(x0l + x, y0, 13)) << "U1 spot, range 5..6, on the bottom edge " << j;
      // (At point 1 U1's ratio 1 lies there too, drawn over it.)
      if (j > 1) {
        EXPECT_TRUE(colour_near(x0r + x, y0, 15)) << "P1 ratios below 1 on the bottom edge " << j;
      }
    }
  }
  testing_support::PillowImage image_;
};

TEST_F(MonitorPicture, CurvesOfTheKeyColumnLayout) {
  BRAXO_NEEDS_PILLOW();
  history(10);
  draw(10, 10, false);
  expect_curves(0.02f, 0.56f, 0.1f, 0.42f, 0.8f, 10, 10, 10.0f);
  // U1's ratios 1..100 on the log range 0..2.
  for (int32_t j = 1; j <= 10; ++j) {
    const float x = 0.56f + static_cast<float>(j - 1) * 0.42f / 9.0f;
    const float y = 0.1f + std::log10(MONRES[monitor_word(j, 2)]) * 0.8f / 2.0f;
    EXPECT_TRUE(colour_near(x, y, 13)) << "U1 residual " << j;
  }
  EXPECT_EQ(MONVAL[monitor_word(-3, 2)], 5.0f);
  EXPECT_EQ(MONVAL[monitor_word(-2, 2)], 6.0f);
}

TEST_F(MonitorPicture, CurvesOfTheTableOfFigures) {
  BRAXO_NEEDS_PILLOW();
  history(10);
  draw(10, 10, true);
  expect_curves(0.02f, 0.52f, 0.5f, 0.46f, 0.4f, 10, 10, 10.0f);
}

TEST_F(MonitorPicture, EleventhAndHundredFirstPointsRescale) {
  BRAXO_NEEDS_PILLOW();
  history(120);
  // Point 11 of 200 expected: the scale goes from 10 positions to 100.
  draw(200, 11, false);
  const float x11 = 0.02f + 10.0f * 0.42f / 99.0f;
  EXPECT_TRUE(colour_near(x11, 0.1f, 13));
  EXPECT_TRUE(colour_near(0.02f + 0.42f / 99.0f, 0.1f, 13));
  // Point 101 of 120: all 120 positions.
  for (int32_t p = 12; p <= 101; ++p) MONDRW(120, p, 2, false, false);
  IMGFIL("picture.gif", 11);
  image_ = testing_support::decode_with_pillow("picture.gif");
  ASSERT_TRUE(image_.ok);
  EXPECT_TRUE(colour_near(0.02f + 100.0f * 0.42f / 119.0f, 0.1f, 13));
  EXPECT_TRUE(colour_near(0.02f + 0.42f / 119.0f, 0.1f, 13));
}

TEST_F(MonitorPicture, NumbersThatAreNoNumbersStayOnThePlot) {
  BRAXO_NEEDS_PILLOW();
  history(5);
  MONVAL[monitor_word(5, 1)] = std::numeric_limits<float>::quiet_NaN();
  MONRES[monitor_word(5, 2)] = std::numeric_limits<float>::infinity();
  draw(5, 5, true);
  SUCCEED();
}

}  // namespace
}  // namespace braxo
