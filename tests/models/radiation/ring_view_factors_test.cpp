// Axisymmetric view factors of GXVIEW: coaxial discs in an empty cylinder by the whole-zone
// method, a cylinder closed by two discs (to its ends, to itself, summation and reciprocity),
// adjacent sections, concentric cylinders over the sectors where they see each other, a
// semitransparent sheet weighting every sector by its transmission, and zones of no area.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "cast_fixture.hpp"
#include "util/messages/stop.hpp"
#include "models/radiation/view_factor_tables.hpp"
#include "support/radiation_cases.hpp"
#include "view_factor_closed_forms.hpp"

namespace braxo {
namespace {

using testing_support::optical_data;

using testing_support::adjacent;
using testing_support::cylinder_to_end;
using testing_support::disc;
using testing_support::inner_to_outer;

using testing_support::has_line;
using testing_support::window_has;
class RingCast : public testing_support::CastRun {
 protected:
  // A cylinder of radius `outer` on ny rings from the inner radius, length `length` on nz cells.
  void rings(int32_t ny, int32_t nz, float length, float inner = 0.0f, float outer = 1.0f) {
    grid({1.0f}, uniform(ny, outer - inner), uniform(nz, length));
    RINNER = inner;
    CARTES = false;
    fields({});
    cvd("VFNORM", 'L', "F");
  }
};

TEST_F(RingCast, ACylinderClosedByTwoDiscs) {
  for (const bool recip : {true, false}) {
    fresh();
    rings(6, 8, 1.0f);
    patches({{"@RI001", 7, 1, 1, 1, 6, 1, 1},     // bottom disc, facing up
             {"@RI002", 6, 1, 1, 1, 6, 8, 8},     // top disc
             {"@RI003", 4, 1, 1, 6, 6, 1, 8}});   // the cylinder, facing in
    if (!recip) cvd("RECIP", 'L', "F");
    gxview();
    // Coaxial discs in an empty cylinder: the whole-zone factor, the same in every band.
    EXPECT_NEAR(factor(1, 2), disc(1, 1, 1), 1.0E-5);
    EXPECT_NEAR(factor(3, 1), cylinder_to_end(1.0), 1.0E-4);
    EXPECT_NEAR(factor(3, 3), 1.0 - 2.0 * cylinder_to_end(1.0), 1.0E-4);
    for (int32_t i = 1; i <= 3; ++i) {
      double sum = 0.0;
      for (int32_t j = 1; j <= 3; ++j) {
        sum += factor(i, j);
        EXPECT_NEAR(ZAREA(i) * factor(i, j), ZAREA(j) * factor(j, i), 1.0E-4) << i << " " << j;
      }
      EXPECT_NEAR(sum, 1.0, 0.01) << "zone " << i << (recip ? " RECIP" : "");
    }
  }
}

TEST_F(RingCast, AdjacentSectionsAndConcentricCylinders) {
  rings(4, 8, 2.0f);
  patches({{"@RI001", 4, 1, 1, 4, 4, 1, 4}, {"@RI002", 4, 1, 1, 4, 4, 5, 8}});
  gxview();
  EXPECT_NEAR(factor(1, 2), adjacent(1, 1), 1.0E-4);
  // Radius 1 inside radius 2, length 2: the inner surface sees the outer within 60 degrees of
  // its azimuth, a bound of the sectors.
  fresh();
  rings(4, 8, 2.0f, 1.0f, 2.0f);
  patches({{"@RI001", 5, 1, 1, 1, 1, 1, 8}, {"@RI002", 4, 1, 1, 4, 4, 1, 8}});
  gxview();
  EXPECT_NEAR(factor(1, 2), inner_to_outer(2.0, 2.0), 1.0E-3);
}

TEST_F(RingCast, ARayThatLeavesTheGridBeforeItsTargetIsBlocked) {
  // The annulus between radius 1 (the inner boundary) and 2, closed by two annular ends. Rays
  // from the outer cylinder to itself over the wider angles pass the inner boundary and leave
  // the grid: reported and blocked, as the inner cylinder blocks them, so the outer cylinder's
  // factors still add up to 1 and keep reciprocity.
  rings(4, 8, 2.0f, 1.0f, 2.0f);
  patches({{"@RI001", 5, 1, 1, 1, 1, 1, 8},
           {"@RI002", 4, 1, 1, 4, 4, 1, 8},
           {"@RI003", 7, 1, 1, 1, 4, 1, 1},
           {"@RI004", 6, 1, 1, 1, 4, 8, 8}});
  gxview();
  EXPECT_TRUE(window_has("ERROR! RAY HAS MISSED TARGET"));
  for (int32_t i = 1; i <= 4; ++i) {
    double sum = 0.0;
    for (int32_t j = 1; j <= 4; ++j) {
      sum += factor(i, j);
      EXPECT_NEAR(ZAREA(i) * factor(i, j), ZAREA(j) * factor(j, i), 0.01 * ZAREA(i)) << i << " " << j;
    }
    EXPECT_NEAR(sum, 1.0, 0.01) << "zone " << i;
  }
  EXPECT_GT(factor(2, 2), 0.1);
}

TEST_F(RingCast, ASemitransparentSheetWeightsEverySectorByItsTransmission) {
  rings(4, 4, 1.0f);
  fields({"EMIS", "TEM1"});
  patches({{"@RI001", 7, 1, 1, 1, 4, 1, 1},
           {"@RI002", 6, 1, 1, 1, 4, 4, 4},
           {"@RI003", 7, 1, 1, 1, 4, 3, 3}},
          {{"@RI001", "EMIS", 150, 0},
           {"@RI002", "EMIS", 150, 0},
           {"@RI003", "EMIS", 250, -0.001f},
           {"@RI003", "TEM1", 0.0f, TLPX1}});
  write_file("OPTICDAT", optical_data({{150, 0.5, 0.5}, {250, 0.3, 0.2}}));
  cvd("NOSPCT", 'L', "T");
  gxview();
  EXPECT_NEAR(factor(1, 2), 0.5 * disc(1, 1, 1), 1.0E-4);
}

TEST_F(RingCast, AZoneOnTheAxisHasNoAreaAndStops) {
  rings(4, 4, 1.0f);
  patches({{"@RI001", 5, 1, 1, 1, 1, 1, 4}, {"@RI002", 6, 1, 1, 1, 4, 4, 4}});
  EXPECT_THROW(gxview(), RunStop);
  EXPECT_TRUE(has_line(printed(), "its surface has no area (a face on the axis?)."));
}

}  // namespace
}  // namespace braxo
