// The view-factor routines' laid-out run (support/view_factor_case.hpp) as a test fixture: the
// printed output on a recorded unit, GXVIEW by mode, the case afresh for the next row of a table.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "models/radiation/surface_zones.hpp"
#include "models/radiation/view_factor_routines.hpp"
#include "models/radiation/view_factor_tables.hpp"
#include "rundata/blocks.hpp"
#include "support/slab_run.hpp"
#include "support/view_factor_case.hpp"
#include "window/console/recorded_unit.hpp"

namespace braxo::testing_support {

class CastRun : public ::testing::Test, public ViewFactorCase {
 protected:
  static constexpr int32_t kPrintUnit = 21;

  void SetUp() override {
    begin(kPrintUnit);
    printed_ = std::make_unique<RecordedUnit>(kPrintUnit);
  }
  void TearDown() override {
    printed_.reset();
    end();
  }
  void fresh() {
    TearDown();
    SetUp();
  }

  // Both routines, each followed by the check that whatever the case, no Inf or NaN has reached
  // the view factors or the exchange matrix.
  static void gxview(int32_t mode = 1) {
    GXVIEW(mode);
    expect_finite();
  }
  static void view2d() {
    VIEW2D();
    expect_finite();
  }
  static void expect_finite() {
    for (int32_t i = 1; i <= NZONE; ++i)
      for (int32_t j = 1; j <= NZONE; ++j) {
        EXPECT_TRUE(std::isfinite(RFAC(i, j))) << "RFAC(" << i << "," << j << ")";
        for (int32_t b = 1; b <= JLMX; ++b)
          EXPECT_TRUE(std::isfinite(GVIEW(i, j, b))) << "GVIEW(" << i << "," << j << "," << b << ")";
      }
  }
  std::vector<std::string> printed() { return printed_->records(); }

 private:
  std::unique_ptr<RecordedUnit> printed_;
};

}  // namespace braxo::testing_support
