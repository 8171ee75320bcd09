// Fixture of the printed-graph tests: a fresh state, the printed output on a recorded unit, and
// a cleared stretch of the work array for the fabricated stores.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "support/global_state.hpp"
#include "window/console/recorded_unit.hpp"

namespace braxo::testing_support {

class PrintoutTest : public ::testing::Test {
 protected:
  static constexpr int32_t kUnit = 21;
  void SetUp() override {
    reset_global_state();
    std::fill(&F[1], &F[20001], 0.0f);
    printed_ = std::make_unique<RecordedUnit>(kUnit);
    LUPRT = kUnit;
    TINY = 1.0E-30f;
    GREAT = 1.0E10f;
    NUMCLS = 5;
    FSWEEP = 1;
    set_special_values();
  }
  void TearDown() override {
    printed_.reset();
    reset_global_state();
  }
  std::vector<std::string> lines() { return printed_->records(); }
  static bool has(const std::vector<std::string>& l, const std::string& text) {
    return std::any_of(l.begin(), l.end(),
                       [&](const std::string& s) { return s.find(text) != std::string::npos; });
  }
  // A message line of 40 columns: the text right-justified after the leading blank.
  static std::string message(const std::string& text) {
    return " " + std::string(40 - text.size(), ' ') + text;
  }
  std::unique_ptr<RecordedUnit> printed_;
};

}  // namespace braxo::testing_support
