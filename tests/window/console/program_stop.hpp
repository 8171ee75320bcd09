// A routine that must stop the program: its exit status and the records it wrote to a unit.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "util/messages/stop.hpp"
#include "window/console/recorded_unit.hpp"
#include "window/console/text_window.hpp"

namespace braxo::testing_support {

// Runs ACTION, which must stop the program with EXIT_STATUS; returns what it wrote to UNIT. The
// process's exit status and the stop line are reset afterwards.
inline std::vector<std::string> records_of_stop(int unit, int exit_status,
                                                const std::function<void()>& action) {
  RecordedUnit recorded(unit);
  const int32_t pause = end_pause_milliseconds;
  end_pause_milliseconds = 0;
  try {
    action();
    ADD_FAILURE() << "no stop";
  } catch (const ProgramStop& stop) {
    EXPECT_EQ(stop.exit_status, exit_status);
  }
  end_pause_milliseconds = pause;
  reset_process_exit_status();
  normal_stop_line_written = false;
  return recorded.records();
}

}  // namespace braxo::testing_support
