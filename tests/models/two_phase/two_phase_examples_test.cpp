// The two-phase examples run whole (examples/settling_column and its kin).
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "support/case_result.hpp"
#include "support/two_phase_cases.hpp"

namespace braxo::testing_support {
namespace {

// The height at which a fraction that falls with y first drops below `level` from above the
// column's bottom (linear between cell centres); -1 when it never does.
double front_height(const std::vector<float>& r, double dy, double level) {
  for (size_t i = r.size() - 1; i > 0; --i)
    if (r[i] < level && r[i - 1] >= level)
      return (static_cast<double>(i) - 0.5 + (r[i - 1] - level) / (r[i - 1] - r[i])) * dy;
  return -1.0;
}

// Sand of 100 um at 1 % in a closed water column: the water rises as the sand settles, so that
// the top front falls at the hindered speed s (1 - R0), s the Stokes speed 8.99E-3 m/s. The
// upwind front is smeared over a few cells; its half-level point lags the exact front by 1.7 %
// on 40 cells, 0.8 % on 80 (first order), hence 3 %.
TEST(TwoPhaseExamples, SettlingColumnFrontFallsAtTheHinderedSpeed) {
  constexpr int ny = 40;
  constexpr double height = 0.2, end = 10.0, r0 = 0.01;
  const CaseResult r = run_case(settling_column(ny, height, 40, end / 40));
  const std::vector<float>& sand = r.fields.at("PTS");
  const std::vector<float>& water = r.fields.at("PTW");
  ASSERT_EQ(sand.size(), static_cast<size_t>(ny));
  const double stokes = 1.65 * 9.81 * 100.0e-6 * 100.0e-6 / (18.0 * 1.0e-6);
  const double fall = height - front_height(sand, height / ny, 0.5 * r0);
  EXPECT_NEAR(fall / end, stokes * (1.0 - r0), 0.03 * stokes * (1.0 - r0));
  // The model's fractions: the sand is kept, clear water above the front, and the phases fill
  // each cell.
  const double total = std::accumulate(sand.begin(), sand.end(), 0.0);
  EXPECT_NEAR(total, r0 * ny, 1.0e-4 * r0 * ny);
  EXPECT_LT(sand[ny - 1], 1.0e-6);
  EXPECT_GT(sand[0], 5.0 * r0) << "the sediment gathers in the bottom cell";
  for (int i = 0; i < ny; ++i) EXPECT_NEAR(sand[i] + water[i], 1.0, 1.0e-5) << "cell " << i;
}

}  // namespace
}  // namespace braxo::testing_support
