// Table search and interpolation, the fan module's tabulated curves and the grid-step sizes.
#include <gtest/gtest.h>

#include <vector>

#include "util/messages/stop.hpp"
#include "support/slab_run.hpp"
#include "util/slab/tables.hpp"

namespace braxo {
namespace {

using testing_support::has_line;

// Checks table search, interpolation and the widths of grid steps taken from an array of
// fractions. The search and interpolation tests pass plain arrays, while the curve tests first
// fill the shared fan_curves array. The step tests write their fractions into the common F array
// and pass the index just before the first one, so fraction k sits at frac + k. Steps are asked
// for in rising order from 1, and settings that give no usable step must end in an exception.
class Tables : public testing_support::SlabRun {};

TEST_F(Tables, SearchBracketsInsideBelowBeyondAndOnPointsOfRisingAndFallingTables) {
  const float rising[] = {1.0f, 2.0f, 3.0f, 4.0f};
  const float falling[] = {4.0f, 3.0f, 2.0f, 1.0f};
  struct Case {
    const float* x;
    float xv;
    int ilo, ihi, iout;
  };
  // On a point both bounds name that point. Outside, they name the end segment, and iout is 1
  // before the first point or 2 past the last. Position counts here, not size: 5.0 exceeds the
  // whole falling table yet gives bounds 1 and 2 with iout 1.
  const Case cases[] = {
      {rising, 2.5f, 2, 3, 0}, {rising, 0.0f, 1, 2, 1}, {rising, 9.0f, 3, 4, 2},
      {rising, 3.0f, 3, 3, 0}, {rising, 1.0f, 1, 1, 0}, {rising, 4.0f, 4, 4, 0},
      {falling, 2.5f, 2, 3, 0}, {falling, 5.0f, 1, 2, 1}, {falling, 0.5f, 3, 4, 2},
  };
  for (const Case& c : cases) {
    int32_t ilo = -1, ihi = -1, iout = -1;
    TBSRCH(c.x, c.xv, 4, ilo, ihi, iout);
    EXPECT_EQ(ilo, c.ilo) << c.xv;
    EXPECT_EQ(ihi, c.ihi) << c.xv;
    EXPECT_EQ(iout, c.iout) << c.xv;
  }
}

TEST_F(Tables, InterpolationIsExactOnLinearDataInsideAndBeyondTheTable) {
  // y = 3x - 2 on unevenly spaced points.
  const std::vector<float> x = {0.5f, 1.0f, 2.5f, 4.0f, 7.0f};
  std::vector<float> y;
  for (float v : x) y.push_back(3.0f * v - 2.0f);
  const int32_t nm[2] = {5, 1};
  for (float xv : {0.5f, 0.75f, 2.0f, 3.25f, 7.0f, -1.0f, 9.5f}) {
    EXPECT_FLOAT_EQ(TBLERP(x.data(), y.data(), xv, nm), 3.0f * xv - 2.0f) << xv;
    EXPECT_FLOAT_EQ(TBLIN2(x.data(), y.data(), nullptr, xv, 0.0f, nm), 3.0f * xv - 2.0f);
  }
  // Beyond the last point the last segment is followed, not the line through other points.
  const float bent_y[] = {0.0f, 1.0f, 3.0f};
  const float bent_x[] = {0.0f, 1.0f, 2.0f};
  const int32_t three[2] = {3, 1};
  // The last segment climbs from 1 to 3 over one unit, so x = 3 gives 3 + 2 = 5; a line through
  // the first and last points would give 4.5.
  EXPECT_FLOAT_EQ(TBLERP(bent_x, bent_y, 3.0f, three), 5.0f);
  const int32_t one[2] = {1, 1};
  EXPECT_EQ(TBLERP(bent_x, bent_y, 40.0f, one), 0.0f);
}

TEST_F(Tables, TabulatedCurvesOfTheFanModuleInterpolateBetweenTheirColumns) {
  // Curve 3: column 0 the flow rate, column 1 the pressure rise, four points.
  const int k = 3;
  // Word k + 50 * column + 100 * p holds point p; p = 0 holds the number of points, here 4 for
  // both columns.
  fan_curves[k] = 4.0f;
  fan_curves[k + 50] = 4.0f;
  const float flow[] = {0.0f, 1.0f, 2.0f, 4.0f};
  for (int p = 1; p <= 4; ++p) {
    fan_curves[k + 100 * p] = flow[p - 1];
    fan_curves[k + 50 + 100 * p] = 100.0f - 10.0f * flow[p - 1];
  }
  EXPECT_FLOAT_EQ(TBLINT(0, 1, k, 3.0f), 70.0f);
  // The pressure column falls, so this searches downwards: 85 lies midway between 90 and 80, and
  // the flow midway between 1 and 2.
  EXPECT_FLOAT_EQ(TBLINT(1, 0, k, 85.0f), 1.5f);
}

TEST_F(Tables, EqualColumnsEndTheProgramAtOnce) {
  testing_support::RecordedUnit screen(6);
  fan_curves[1] = 2.0f;
  EXPECT_THROW(TBLINT(0, 0, 1, 1.0f), ProgramStop);
  const auto lines = screen.records();
  // Fatal on a wrong count, because the next lines index both records.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "  indices in property evaluation identical");
  EXPECT_EQ(lines[1], "  error in function statement");
}

TEST_F(Tables, CumulativeFractionsGiveTheStepsAndTheLastStepThereafter) {
  const int32_t frac = store(1);
  F[frac + 1] = 0.25f;
  F[frac + 2] = 0.5f;
  F[frac + 3] = 1.0f;
  const float expected[] = {2.0f, 2.0f, 4.0f, 4.0f, 4.0f};
  float total = 0.0f;
  for (int step = 1; step <= 5; ++step) {
    float d = 0.0f;
    GRDINT(step, frac, 3, 8.0f, d, 0.0f);
    EXPECT_EQ(d, expected[step - 1]) << step;
    if (step <= 3) total += d;
  }
  EXPECT_EQ(total, 8.0f);  // the steps of the array sum to the total
}

TEST_F(Tables, PairsGiveCountsOfEqualStepsAndTheFirstWordIsMadePositive) {
  const int32_t frac = store(1);
  const float pairs[] = {-2.0f, 0.1f, 3.0f, 0.2f};
  for (int k = 0; k < 4; ++k) F[frac + 1 + k] = pairs[k];
  // The negative first word marks pairs of a count and a fraction of the total 10: two steps of
  // 0.1 * 10, then three of 0.2 * 10. Steps 6 and 7 lie past the last pair and keep its width.
  const float expected[] = {1.0f, 1.0f, 2.0f, 2.0f, 2.0f, 2.0f, 2.0f};
  float total = 0.0f;
  for (int step = 1; step <= 7; ++step) {
    float d = 0.0f;
    GRDINT(step, frac, 4, 10.0f, d, 0.0f);
    EXPECT_FLOAT_EQ(d, expected[step - 1]) << step;
    if (step <= 5) total += d;
  }
  EXPECT_FLOAT_EQ(total, 8.0f);  // 2 steps of 1.0 and 3 of 2.0
  EXPECT_EQ(F[frac + 1], 2.0f);
}

TEST_F(Tables, PairsWithAnUnpairedLastWordStopAtTheLastWholePair) {
  const int32_t frac = store(1);
  const float pairs[] = {-1.0f, 0.3f, 9.0f};
  for (int k = 0; k < 3; ++k) F[frac + 1 + k] = pairs[k];
  float d = 0.0f;
  // Three words hold one whole pair, so 9.0 is not taken as a count and step 2 repeats 0.3 * 10.
  GRDINT(1, frac, 3, 10.0f, d, 0.0f);
  EXPECT_FLOAT_EQ(d, 3.0f);
  GRDINT(2, frac, 3, 10.0f, d, 0.0f);
  EXPECT_FLOAT_EQ(d, 3.0f);  // no read beyond the array
}

TEST_F(Tables, ZeroStepIsReportedWithTheArrayAndStopsTheRun) {
  runs_left();
  const int32_t frac = store(1);
  XFRAC = frac;
  F[frac + 1] = 0.5f;
  F[frac + 2] = 0.5f;  // a step of width zero
  F[frac + 3] = 1.0f;
  float d = 0.0f;
  GRDINT(1, frac, 3, 4.0f, d, 0.0f);
  // Step 1 is 0.5 * 4 = 2 and passes; step 2 is (0.5 - 0.5) * 4 = 0 and throws.
  EXPECT_THROW(GRDINT(2, frac, 3, 4.0f, d, 0.0f), RunStop);
  const auto lines = printed();
  EXPECT_TRUE(has_line(lines, "error in x-direction grid setting."));
  EXPECT_TRUE(has_line(lines, "   pairs=    F"));
  EXPECT_TRUE(has_line(lines, "new dist= 0.000000E+00  new int= 0.000000E+00"));
  EXPECT_TRUE(has_line(lines, "tot dist= 4.000000E+00"));
  EXPECT_TRUE(has_line(lines, " step no=       2"));
  EXPECT_TRUE(has_line(lines, "contents of frac array..."));
  EXPECT_TRUE(has_line(lines, "arr size=       3"));
  EXPECT_TRUE(has_line(lines, "F INDEX =" + std::string(8 - std::to_string(frac).size(), ' ') +
                                  std::to_string(frac)));
  EXPECT_TRUE(has_line(lines, "   5.000E-01   5.000E-01   1.000E+00"));
}

TEST_F(Tables, AnEmptyFractionArrayIsRefused) {
  runs_left();
  float d = 0.0f;
  EXPECT_THROW(GRDINT(1, store(1), 0, 4.0f, d, 0.0f), RunStop);
}

}  // namespace
}  // namespace braxo
