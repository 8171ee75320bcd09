/*
 * Calls hooks that return 0 and checks what each does to the variables passed in. The first group
 * leaves them alone. The second overwrites a status or answer with 0, and the last clears its
 * argument along with the process-wide parallel state.
 */
#include "control/env/absent_hooks.hpp"

#include <gtest/gtest.h>

#include <string>

namespace braxo {
namespace {

TEST(AbsentHooks, LeaveTheirArgumentsAsTheyWere) {
  // The value that the settings-file reader delivered stays.
  int32_t ok = 1;
  std::string value = "ON";
  float r[2] = {1.5f, -2.0f};
  EXPECT_EQ(MPIKEY(std::string("[Compression]"), std::string("Compress"), value, ok, 7, r[0],
                   r[1], 0, 0, 0),
            0);
  EXPECT_EQ(value, "ON");
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(r[0], 1.5f);

  int32_t n = 42;
  EXPECT_EQ(MPSLB6(n, r[0], r[1], ok), 0);
  EXPECT_EQ(MPPSM2(n, n, n, r[0], 3), 0);
  EXPECT_EQ(MPBARR(1, 2, "MAIN2 ", 6), 0);
  EXPECT_EQ(MHTEXT(1, 2, 'W', value, 2, 0, 0, n), 0);
  EXPECT_EQ(MHWRN3(1, 2, 3, 4, 5, n), 0);
  EXPECT_EQ(n, 42);
  EXPECT_EQ(COSPMAIN(), 0);
  EXPECT_EQ(MPDUMP(), 0);
  EXPECT_EQ(MHDONE(), 0);
}

TEST(AbsentHooks, StatusHooksReportSuccess) {
  // The nonzero start, restored before each later call, means a 0 read back can only have been
  // written by the hook.
  int32_t status = -3, data = 5;
  EXPECT_EQ(MPRVCN(data, data, data, data, data, status), 0);
  EXPECT_EQ(status, 0);
  status = -3;
  EXPECT_EQ(MPSDDN(1, 2, 3, 4, 5, status), 0);
  EXPECT_EQ(status, 0);
  status = -3;
  EXPECT_EQ(MPRVD2(data, 2, 3, 4, 5, 6, status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(data, 5);
  int32_t answer = 1;
  EXPECT_EQ(MHWRN2(answer), 0);
  EXPECT_EQ(answer, 0);
}

TEST(AbsentHooks, InitialisationLeavesOneProcess) {
  int32_t arg = 9;
  // The three globals start with other values, so the call must write them; the count ends at 0,
  // not 1.
  parallel_process_number = 3;
  parallel_process_count = 4;
  parallel_run = true;
  EXPECT_EQ(init_parallel_state(arg), 0);
  EXPECT_EQ(arg, 0);
  EXPECT_EQ(parallel_process_number, 0);
  EXPECT_EQ(parallel_process_count, 0);
  EXPECT_FALSE(parallel_run);
}

}  // namespace
}  // namespace braxo
