// The monitor cycle on a fabricated run: sampling, polls that never wait, the panel, Endjob and
// Abort, the end of the run.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "assembly/sweep_verdicts.hpp"
#include "control/main_loop_words.hpp"
#include "control/print_control.hpp"
#include "window/console/text_window.hpp"
#include "window/display/pillow.hpp"
#include "window/monitor/monitor_fixture.hpp"
#include "window/monitor/monitor_picture.hpp"
#include "support/test_readers.hpp"

namespace braxo {
namespace {

using testing_support::MonitorTest;
using testing_support::window_has;

TEST(MonitorSampling, IntervalAndPointsOfASweepCount) {
  struct Case {
    int32_t sweeps, ntab, tstswp, ksamp;
  } cases[] = {
      {20, 2, 10001, 1},   // (also 12345, which the check turns into 10001)
      {20, 2, 10007, 7},
      {20, 2, 10008, 9},   // always odd
      {3000, 4, 10001, 7}, // 2995 / (500 - 9) + 1
      {5, 1, 10001, 1},
      {100000, 300, 10001, 99997},  // more variables than the histories hold rows for: no division by 0
  };
  for (const Case& c : cases)
    EXPECT_EQ(monitor_sample_interval(c.sweeps, c.ntab, c.tstswp), c.ksamp) << c.sweeps << "," << c.tstswp;
  // 4 variables, 3000 sweeps: sweeps 1..5 are points 1..5, then every 7th sweep.
  const int32_t k = 7;
  EXPECT_EQ(monitor_point(5, k), 5);
  EXPECT_EQ(monitor_point(6, k), 0);
  EXPECT_EQ(monitor_point(12, k), 6);
  EXPECT_EQ(monitor_point(19, k), 7);
  EXPECT_EQ(monitor_point(2994, k), 432);  // the last point: sweep 3000 is no sample
  EXPECT_EQ(monitor_point(3000, k), 0);
  EXPECT_EQ(monitor_total_points(3000, k), 432);
  EXPECT_EQ(monitor_total_points(3, k), 3);
  EXPECT_LE((432 + 4) * 4, MONITOR_HISTORY);
}

TEST_F(MonitorTest, CheckOfTheRunLeavesTheMonitorOffWithoutTableVariables) {
  TSTSWP = 12345;
  call(1, 1);
  EXPECT_EQ(TSTSWP, 10001);
  EXPECT_EQ(monitor.NTAB, 2);
  IPRN[1] = IPRN[3] = 13;
  call(1, 1);
  EXPECT_EQ(TSTSWP, 1);
  EXPECT_TRUE(window_has("activated, or lsweep.le.fsweep."));
}

TEST_F(MonitorTest, StoresEveryKsampthSweepAndNeverWaitsInABatchRun) {
  BRAXO_NEEDS_PILLOW();
  TSTSWP = 10003;
  MONPOL = 1;  // a poll at every call: the queue is asked, never waited on
  start();
  EXPECT_EQ(monitor.KSAMP, 3);
  EXPECT_TRUE(std::filesystem::exists("monicurr"));
  sweeps(1, 20);
  EXPECT_EQ(monitor.current_point, 10);
  EXPECT_EQ(monitor.total_points, 10);
  EXPECT_EQ(MONNAM[1], "P1");
  EXPECT_EQ(MONNAM[2], "U1");
  const int32_t sweep_of_point[] = {0, 1, 2, 3, 4, 5, 8, 11, 14, 17, 20};
  for (int32_t p = 1; p <= 10; ++p) {
    for (int32_t k = 1; k <= 2; ++k) {
      EXPECT_EQ(MONVAL[monitor_word(p, k)], spot(k, sweep_of_point[p])) << p;
      EXPECT_EQ(MONRES[monitor_word(p, k)], residual(k, sweep_of_point[p])) << p;
    }
  }
  EXPECT_FALSE(monitor.interrupt);
  finish();
  EXPECT_TRUE(monitor.finished);
  const testing_support::PillowImage image = testing_support::decode_with_pillow("gxmoni.gif");
  ASSERT_TRUE(image.ok);
  EXPECT_EQ(image.format, "GIF");
}

// A run that converges at sweep 11 of 3000 goes on to its last sweep, 12, with its sweep counter
// moved on to LSWEEP. Sweep 12 falls between samples (sweeps 1..5, then every KSAMP = 5th): it
// takes the point of the sample before it, so the picture ends on the last sweep's values, the
// residual ratios of the run's last table, also when the solver chooses the references (SELREF).
TEST_F(MonitorTest, LastSweepEndsTheCurvesWithTheRunsLastRatios) {
  SELREF = true;
  RESFAC = 1.0E-3f;
  LSWEEP = 3000;
  start();
  ASSERT_EQ(monitor.KSAMP, 5);  // 2995 / (1000 - 9) + 1 = 4, made odd
  sweeps(1, 11, [](int32_t s) { ISWSTP = s; });
  sweeps(12, 12, [](int32_t) { ISWSTP = LSWEEP; });
  EXPECT_EQ(monitor.current_point, 6);  // sweep 10's point
  for (int32_t k = 1; k <= 2; ++k) {
    EXPECT_EQ(MONVAL[monitor_word(6, k)], spot(k, 12)) << k;
    EXPECT_EQ(MONRES[monitor_word(6, k)], residual(k, 12)) << k;
  }
  ISWSTP = 0;
  SELREF = false;
}

// The run's end draws its last picture: the curves end on the ratios of the last residual table,
// those the sweep test judged (here 0.6 and 0.7, not the ratio entries the last solution left),
// they span the frame over the sweeps taken (point 6 of 6, not of LSWEEP's 432 points), and the
// status line no longer says the run is working.
TEST_F(MonitorTest, EndOfRunEndsTheCurvesOnTheLastTableAcrossTheFrame) {
  LSWEEP = 3000;
  start();
  clear_sweep_verdicts();
  sweeps(1, 12, [](int32_t s) { ISWSTP = s; });
  judge_residual(1, 0.6f, std::nanf(""));
  judge_residual(3, 0.7f, std::nanf(""));
  keep_passing_verdicts();
  ASSERT_EQ(monitor.current_point, 6);
  EXPECT_EQ(MONRES[monitor_word(6, 1)], residual(1, 10));  // sweep 10's sample
  EXPECT_FALSE(monitor.ended);
  finish();
  EXPECT_EQ(MONRES[monitor_word(6, 1)], 0.6f);
  EXPECT_EQ(MONRES[monitor_word(6, 2)], 0.7f);
  EXPECT_EQ(monitor.total_points, 6);
  EXPECT_TRUE(monitor.ended);
  ISWSTP = 0;
}

TEST_F(MonitorTest, WithoutAPollIntervalNoKeyInterrupts) {
  MONPOL = 0;
  start();
  type("xy");
  sweeps(1, 4);
  EXPECT_FALSE(monitor.interrupt);
  finish();
  EXPECT_TRUE(std::filesystem::exists("gxmoni.gif"));
}

TEST_F(MonitorTest, TwoKeysOpenThePanelOnceAndGoContinues) {
  MONPOL = 1;
  start();
  sweeps(1, 2);
  type("ab");
  poll_until_interrupt();
  for (int i = 0; i < 4; ++i) call(19, 7);  // the polls read the second key, which changes nothing
  EXPECT_TRUE(monitor.interrupt);
  click(gui::Button::Left, 0.69f, 0.275f);  // Go, for the one panel
  sweeps(3, 3);
  EXPECT_FALSE(monitor.interrupt);
  EXPECT_EQ(LSWEEP, 20);
  sweeps(4, 5);  // no panel again: an unfed wait would fail the test
}

TEST_F(MonitorTest, EndjobEndsTheSweepsAndStopsPolling) {
  MONPOL = 1;
  start();
  sweeps(1, 2);
  type("e");
  poll_until_interrupt();
  click(gui::Button::Left, 0.31f, 0.275f);  // Endjob
  sweeps(3, 3);
  EXPECT_TRUE(monitor.finished);
  EXPECT_EQ(LSWEEP, 4);
  EXPECT_TRUE(ENUFSW);
  type("q");
  sweeps(4, 4);  // finished: no poll, the key stays unread
  EXPECT_FALSE(monitor.interrupt);
}

TEST_F(MonitorTest, EndjobOfTransientAndParabolicRuns) {
  STEADY = false;
  ISTEP = 7;
  ISWEEP = 3;
  LSTEP = 50;
  step_print_words[0] = step_print_words[1] = false;
  monitor_end_job();
  EXPECT_EQ(LSTEP, 7);
  EXPECT_EQ(LSWEEP, 4);
  EXPECT_TRUE(step_print_words[0] && step_print_words[1]);
  STEADY = true;
  PARAB = true;
  ITHYD = 6;
  LITHYD = 30;
  kept_lithyd = 30;
  IZSTEP = 9;
  monitor_end_job();
  EXPECT_EQ(LITHYD, 6);
  EXPECT_EQ(kept_lithyd, 6);
  EXPECT_EQ(NZSTEP, 10);
}

TEST_F(MonitorTest, AbortUnwindsWithTheUserAbortStatus) {
  MONPOL = 1;
  start();
  sweeps(1, 2);
  type("a");
  poll_until_interrupt();
  click(gui::Button::Left, 0.50f, 0.275f);  // Abort
  click(gui::Button::Left, 0.41f, 0.375f);  // ABORT
  end_pause_milliseconds = 0;
  int status = -1;
  try {
    sweeps(3, 3);
  } catch (const ProgramStop& stop) {
    status = stop.exit_status;
  }
  reset_process_exit_status();
  EXPECT_EQ(status, 3);
}

TEST_F(MonitorTest, ParabolicRunStoresAtEveryIzmonthSlab) {
  PARAB = true;
  IZMON = 5;
  NZ = 12;
  LITHYD = 3;
  MONPOL = 1;
  start();
  std::vector<int32_t> slabs;
  for (int32_t iz = 1; iz <= NZ; ++iz) {
    IZSTEP = iz;
    for (ITHYD = 1; ITHYD <= LITHYD; ++ITHYD) {
      const float before = MONVAL[monitor_word(ITHYD, 1)];
      M0F[1] = kP1;
      M0F[3] = kU1;
      F[kP1 + IYMON + (IXMON - 1) * NY] = static_cast<float>(iz * 10 + ITHYD);
      call(19, 5);
      if (ITHYD == 1 && MONVAL[monitor_word(1, 1)] != before) slabs.push_back(iz);
    }
  }
  EXPECT_EQ(slabs, (std::vector<int32_t>{1, 5, 10}));
}

}  // namespace
}  // namespace braxo

namespace braxo {
namespace {

// The sweep count raised during the run: points beyond the histories are dropped, not written
// past them.
TEST_F(MonitorTest, PointsPastTheHistoriesAreDropped) {
  start();
  sweeps(1, 3);
  LSWEEP = 3000;
  const float kept = MONVAL[MONITOR_HISTORY];
  sweeps(1500, 1500);
  EXPECT_EQ(monitor.current_point, 3);
  EXPECT_EQ(MONVAL[MONITOR_HISTORY], kept);
}

}  // namespace
}  // namespace braxo
