// Fixture of the field-file tests: the scratch directory, file references and window of the input
// fixture, with helpers for the lines a stop leaves and for expecting a stop.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "control/stop.hpp"
#include "rundata/input/input_fixture.hpp"
#include "window/console/text_window.hpp"

namespace braxo::testing_support {

class FieldFiles : public InputFiles {
 protected:
  // A line of the window's store, also after a program stop has emptied its line count.
  static bool shown(std::string_view text) {
    for (int n = 1; n <= WINRNG_LINES; ++n)
      if (text_window.WINRNG[n].view().find(text) != std::string_view::npos) return true;
    return false;
  }
  static std::string shown_lines() {
    std::string all;
    for (int n = 1; n <= WINRNG_LINES; ++n)
      if (!text_window.WINRNG[n].is_blank()) all += std::string(text_window.WINRNG[n].trimmed()) + "\n";
    return all;
  }
  // The code of the stop that `body` ends with (run or program stop); -1 when it returns.
  template <class Body>
  static int stop_code(Body&& body) {
    try {
      body();
    } catch (const RunStop& s) {
      return s.code;
    } catch (const ProgramStop& s) {
      return s.code;
    }
    return -1;
  }
};

}  // namespace braxo::testing_support
