// The scalar kernels and power guards, and the PWLF( tables read from files the tests write.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "util/messages/stop.hpp"
#include "formula/field_intrinsics.hpp"
#include "formula/pwlf_tables.hpp"
#include "formula/scalar_kernels.hpp"
#include "formula/statement_words.hpp"
#include "platform/recio/recio.hpp"
#include "support/case_directory.hpp"
#include "support/global_state.hpp"

namespace braxo {
namespace {

double cubic(double x) { return 0.5 * x * x * x - x * x + 2.0 * x - 1.0; }

TEST(ScalarKernels, PolynomialsCurvesAndSpline) {
  EXPECT_EQ(POL3S(2, 1, 0, 0, 1), 9.0f);
  EXPECT_EQ(POL2S(3, 1, 2, 3), 34.0f);
  EXPECT_EQ(POL6S(-1, 1, 1, 1, 1, 1, 1, 1), 1.0f);
  struct Case {
    float x, want;
  };
  for (const Case c : {Case{-1, 0}, {1, 10}, {1.5f, 15}, {2, 20}, {3, 30}, {7, 30}, {0.25f, 2.5f}}) {
    EXPECT_EQ(PWL3S(c.x, 0, 0, 1, 10, 2, 20, 3, 30), c.want) << c.x;
  }
  // Five points of a cubic: the spline reproduces it (its end conditions are exact for cubics).
  const float xs[5] = {-1.0f, 0.5f, 1.0f, 2.5f, 4.0f};
  float ys[5];
  for (int i = 0; i < 5; ++i) ys[i] = static_cast<float>(cubic(xs[i]));
  for (double x = -1.0; x <= 4.0; x += 0.125) {
    const float s = SPL5S(static_cast<float>(x), xs[0], ys[0], xs[1], ys[1], xs[2], ys[2], xs[3],
                          ys[3], xs[4], ys[4]);
    EXPECT_NEAR(s, cubic(x), 2e-5 * std::max(1.0, std::fabs(cubic(x)))) << x;
  }
  // A straight line is reproduced; below x1 the value differs from y1 by about 1E-10 times the
  // end slope.
  EXPECT_NEAR(SPL5S(1.7f, 0, 1, 1, 3, 2, 5, 3, 7, 4, 9), 4.4f, 1e-5);
  EXPECT_EQ(SPL5S(-5.0f, 0, 1, 1, 3, 2, 5, 3, 7, 4, 9), 1.0f);
  EXPECT_EQ(SPL5S(9.0f, 0, 1, 1, 3, 2, 5, 3, 7, 4, 9), 9.0f);
  EXPECT_EQ(tanh_of_exponentials(95.0f), 1.0f);
  EXPECT_EQ(tanh_of_exponentials(-95.0f), -1.0f);
}

class PowerGuards : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::reset_global_state(); }
  void TearDown() override { testing_support::reset_global_state(); }
  static void expect_stop(float x, float y) {
    EXPECT_ANY_THROW(POWCHK(x, y)) << x << "^" << y;
  }
};

TEST_F(PowerGuards, GuardsStopAndIntegerPowersPass) {
  EXPECT_EQ(POWCHK(-8.0f, 3.0f), -512.0f);
  EXPECT_EQ(POWCK2(2.0f, 3), 8.0f);
  EXPECT_EQ(POWCK2(2.0f, -2), 0.25f);
  EXPECT_EQ(POWCHK(2.0e6f, 4.0f), POWCK2(2.0e6f, 4));
  EXPECT_TRUE(std::isfinite(POWCHK(2.0e6f, 4.0f)));
  EXPECT_EQ(POWCHK(10.0f, 40.0f), POWCK2(10.0f, 40));  // not guarded
  EXPECT_EQ(POWCHK(4.0f, 0.5f), 2.0f);
  // An integer exponent beyond the integer range is no overflow of the conversion.
  EXPECT_EQ(POWCHK(1.0f, 1.0e12f), 1.0f);
  EXPECT_EQ(POWCHK(0.5f, 3.0e9f), 0.0f);
  expect_stop(-8.0f, 1.0f / 3.0f);
  expect_stop(2.0e6f, 5.0f);
  expect_stop(-2.0e6f, 5.0f);
  expect_stop(2.0e6f, 5.5f);
  expect_stop(2.0e6f, 1.0e12f);
}

class PwlfTables : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::reset_global_state();
    held_pwlf_unit = 0;
  }
  void TearDown() override {
    for (int u = 80; u < 90; ++u) recio::close_unit(u);
    testing_support::reset_global_state();
  }
  // Writes the file and opens it on unit u as the compiler does.
  int table(int u, const std::vector<std::string>& lines) {
    const std::string name = dir_.path("table" + std::to_string(u));
    std::ofstream out(name);
    for (const std::string& l : lines) out << l << "\n";
    out.close();
    recio::OpenOptions o;
    o.file = name;
    o.status = recio::FileStatus::Old;
    EXPECT_EQ(recio::open_unit(u, o), recio::IO_OK);
    return u;
  }
  testing_support::CaseDirectory dir_;
};

TEST_F(PwlfTables, TablesFromFiles) {
  const int a = table(80, {"Heading of the table", "! a comment", "0 0", "1,10", "  2 40 extra"});
  const int b = table(81, {"0 0", "1 0", "x comment", "1 1", "2 1"});
  std::vector<std::string> thirty = {"thirty points, the most a table holds"};
  for (int k = 0; k < 30; ++k) thirty.push_back(std::to_string(k) + " " + std::to_string(k * k));
  const int c = table(82, thirty);
  const int d = table(83, {".5 1", "1.5 3"});
  struct Case {
    int unit;
    float v, want;
  };
  // Two tables used alternately: each call gets its own.
  for (const Case k : {Case{a, 0.5f, 5}, {b, 1.0f, 0}, {a, 1.5f, 25}, {b, 1.5f, 1}, {a, -3, 0},
                       {a, 7, 40}, {c, 28.5f, 812.5f}, {c, 100, 841}, {d, 1.0f, 2}}) {
    EXPECT_EQ(PWLFDT(k.unit, k.v), k.want) << k.unit << " at " << k.v;
  }
  EXPECT_FALSE(recio::unit_is_open(a));
}

TEST_F(PwlfTables, FileErrorsStopTheRun) {
  std::vector<std::string> thirty;
  for (int k = 0; k < 29; ++k) thirty.push_back(std::to_string(k) + " 1");
  thirty.push_back("5 1");  // the thirtieth record is tested for order too
  // A 31st point is refused, not cut off.
  std::vector<std::string> thirty_one;
  for (int k = 0; k < 31; ++k) thirty_one.push_back(std::to_string(k) + " 1");
  const std::vector<std::vector<std::string>> files = {
      {"0 0", "2 1", "1 2"}, {"only 1", "3 4"}, {"1 2"}, {"1 abc"}, thirty, thirty_one};
  int u = 80;
  for (const auto& f : files) {
    held_pwlf_unit = 0;
    const int unit = table(u++, f);
    EXPECT_ANY_THROW(PWLFDT(unit, 0.5f)) << f.front();
  }
}

}  // namespace
}  // namespace braxo
