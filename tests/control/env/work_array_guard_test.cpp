// The work-array check point stops the run once the guard words have been overwritten.
#include "control/env/work_array_guard.hpp"

#include <gtest/gtest.h>

#include "control/run_state.hpp"
#include "control/stop.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "support/global_state.hpp"
#include "window/console/text_window.hpp"

namespace braxo {
namespace {

// Checks both outcomes of CHKF1: 0 and no window output while the guard words are intact, then a
// RunStop with code 1 and a report in the text window once one is overwritten. The global state is
// reset at both ends because the test writes to F and the run counters.
TEST(WorkArrayGuard, PassesIntactGuardAndStopsOnAnOverwrittenOne) {
  testing_support::reset_global_state();
  EXPECT_EQ(CHKF1(1, "MAIN2 "), 0);
  EXPECT_EQ(text_window.NWLINE, 0);

  IMAIN = 1;
  NRUN = 2;
  INDVAR = 5;
  ISWEEP = 7;
  F[3] = 1.0f;
  try {
    CHKF1(2, "l0pvar");
    FAIL() << "the check point let an overwritten guard pass";
  } catch (const RunStop& stop) {
    EXPECT_EQ(stop.code, 1);
  }
  ASSERT_GE(text_window.NWLINE, 3);
  EXPECT_NE(text_window.WINRNG[1].view().find("stop because F(1) over-written in l0pvar"),
            std::string_view::npos);
  // The location is CHKF1's first argument, 2; indvar is the 5 set above.
  EXPECT_EQ(text_window.WINRNG[2].trimmed(), " location=       2   indvar=       5");
  EXPECT_EQ(text_window.WINRNG[3].trimmed(),
            "   izstep=     0   isweep=     7    istep=     0    ithyd=     0");
  testing_support::reset_global_state();
}

}  // namespace
}  // namespace braxo
