/*
 * Checks the clocks, the sleep, the local date and time, and the random numbers of the sys library
 * against bounds and against each other. The timing tests compare two readings rather than
 * absolute values, since only the difference means something. Random draws come from one sequence
 * that seeding starts again, so seeding has to precede the draws being compared.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <vector>

#include "platform/sys/sys.hpp"

namespace braxo::sys {
namespace {

TEST(SysClocks, ElapsedSecondsNeverGoBackAndFollowSleep) {
  const double start = elapsed_seconds();
  EXPECT_GE(start, 0.0);
  double previous = start;
  for (int i = 0; i < 10000; ++i) {
    const double reading = elapsed_seconds();
    ASSERT_GE(reading, previous);
    previous = reading;
  }
  sleep_milliseconds(30);
  // One millisecond below the requested 30 allows for rounding; no upper bound, as a busy machine
  // may wake the process late.
  EXPECT_GE(elapsed_seconds() - start, 0.029);
}

TEST(SysClocks, CpuSecondsCountWorkNotSleep) {
  const double before_sleep = cpu_seconds();
  EXPECT_GE(before_sleep, 0.0);
  sleep_milliseconds(100);
  EXPECT_LT(cpu_seconds() - before_sleep, 0.05) << "processor time grew while asleep";

  const double before_work = cpu_seconds();
  // Ends the loop after a second if processor time stands still, so the check below fails instead
  // of the test hanging.
  const double wall_limit = elapsed_seconds() + 1.0;
  // Volatile, or the compiler could drop the square roots and leave little work to measure.
  volatile double sink = 0.0;
  while (cpu_seconds() <= before_work + 0.02 && elapsed_seconds() < wall_limit) {
    for (int i = 0; i < 10000; ++i) sink = sink + std::sqrt(static_cast<double>(i));
  }
  EXPECT_GT(cpu_seconds(), before_work + 0.02) << "processor time did not follow busy work";
}

TEST(SysClocks, SleepWithNothingToWaitReturnsAtOnce) {
  const double start = elapsed_seconds();
  sleep_milliseconds(0);
  sleep_milliseconds(-1000);
  EXPECT_LT(elapsed_seconds() - start, 0.05);
}

TEST(SysClocks, NowGivesLocalDateAndTimeInRange) {
  const std::time_t system_time = std::time(nullptr);
  const DateTime t = now();
  EXPECT_GE(t.year, 2000);
  EXPECT_LE(t.year, 9999);
  EXPECT_GE(t.month, 1);
  EXPECT_LE(t.month, 12);
  EXPECT_GE(t.day, 1);
  EXPECT_LE(t.day, 31);
  EXPECT_GE(t.hour, 0);
  EXPECT_LE(t.hour, 23);
  EXPECT_GE(t.minute, 0);
  EXPECT_LE(t.minute, 59);
  EXPECT_GE(t.second, 0);
  EXPECT_LE(t.second, 59);
  EXPECT_GE(t.milliseconds, 0);
  EXPECT_LE(t.milliseconds, 999);
  EXPECT_EQ(t.hundredths, t.milliseconds / 10);

  // The pieces put back together as local time name the same instant as the system clock.
  std::tm pieces{};
  // std::tm counts years from 1900 and months from 0: March 2024 becomes 124 and 2.
  pieces.tm_year = t.year - 1900;
  pieces.tm_mon = t.month - 1;
  pieces.tm_mday = t.day;
  pieces.tm_hour = t.hour;
  pieces.tm_min = t.minute;
  pieces.tm_sec = t.second;
  // A negative value lets mktime work out daylight saving time itself; 0 would put summer times an
  // hour off.
  pieces.tm_isdst = -1;
  EXPECT_LE(std::abs(std::difftime(std::mktime(&pieces), system_time)), 2.0);
}

TEST(SysRandom, SeededSequenceRepeatsAndIsUniformInHalfOpenRange) {
  seed_random(12345);
  std::vector<double> first(20000);
  double sum = 0.0;
  int low_quarter = 0;
  for (double& value : first) {
    value = random_uniform();
    ASSERT_GE(value, 0.0);
    ASSERT_LT(value, 1.0);
    sum += value;
    if (value < 0.25) ++low_quarter;
  }
  // The mean of 20000 uniform draws has a standard error of about 0.002, so 0.01 is some five of
  // them.
  EXPECT_NEAR(sum / static_cast<double>(first.size()), 0.5, 0.01);
  EXPECT_NEAR(low_quarter / static_cast<double>(first.size()), 0.25, 0.015);

  seed_random(12345);
  for (size_t i = 0; i < 100; ++i) ASSERT_EQ(random_uniform(), first[i]) << "draw " << i;
  seed_random(54321);
  EXPECT_NE(random_uniform(), first[0]);
}

}  // namespace
}  // namespace braxo::sys
