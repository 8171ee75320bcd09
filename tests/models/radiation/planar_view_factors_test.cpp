// Two-dimensional view factors of GXVIEW's planar casting and of VIEW2D against crossed strings
// evaluated here: parallel, perpendicular, unequal and offset plates for every NUMRAY;
// reciprocity and summation in a square; an opaque strip between parallel plates against the
// taut-string value; the stops and limits of both routines.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cast_fixture.hpp"
#include "util/messages/stop.hpp"
#include "models/radiation/surface_zones.hpp"
#include "models/radiation/view_factor_tables.hpp"
#include "support/radiation_cases.hpp"
#include "util/messages/text_window.hpp"

namespace braxo {
namespace {

using testing_support::optical_data;

using testing_support::has_line;
using testing_support::window_has;

// Crossed strings between segment a1-a2 and segment b1-b2 (unobstructed), per unit length of a.
struct P2 {
  double x, y;
};
double dist(P2 a, P2 b) { return std::hypot(a.x - b.x, a.y - b.y); }
double strings(P2 a1, P2 a2, P2 b1, P2 b2) {
  return std::fabs(dist(a1, b2) + dist(a2, b1) - dist(a1, b1) - dist(a2, b2)) / (2.0 * dist(a1, a2));
}

class PlanarCast : public testing_support::CastRun {
 public:
  // A w x h rectangle on nx x ny cells of the x-y plane.
  void rectangle(float w, float h, int32_t nx, int32_t ny) {
    grid(uniform(nx, w), uniform(ny, h), {1.0f});
  }
};

// Zones of a rectangle w x h on n x n cells: bottom (SOUTH of row 1), top (NORTH of row n), left
// (WEST of column 1), in cell ranges given as fractions of the side.
struct Plates {
  const char* what;
  float w, h;
  std::vector<testing_support::CastRun::Patch> (*zones)(int32_t n);
  double expected;  // factor from zone 1 to zone 2
};

TEST_F(PlanarCast, PlatesByCrossedStringsForEveryNumray) {
  const Plates cases[] = {
      {"equal parallel plates", 1.0f, 1.0f,
       [](int32_t n) {
         return std::vector<Patch>{{"@RI001", 5, 1, n, 1, 1, 1, 1}, {"@RI002", 4, 1, n, n, n, 1, 1}};
       },
       std::sqrt(2.0) - 1.0},
      {"parallel plates w = 2, h = 1", 2.0f, 1.0f,
       [](int32_t n) {
         return std::vector<Patch>{{"@RI001", 5, 1, n, 1, 1, 1, 1}, {"@RI002", 4, 1, n, n, n, 1, 1}};
       },
       (std::sqrt(5.0) - 1.0) / 2.0},
      {"perpendicular plates with a common edge", 1.0f, 1.0f,
       [](int32_t n) {
         return std::vector<Patch>{{"@RI001", 5, 1, n, 1, 1, 1, 1}, {"@RI002", 3, 1, 1, 1, n, 1, 1}};
       },
       1.0 - std::sqrt(2.0) / 2.0},
      {"unequal offset plates", 1.0f, 0.5f,
       [](int32_t n) {
         return std::vector<Patch>{{"@RI001", 5, 1, n / 4, 1, 1, 1, 1},
                                   {"@RI002", 4, n / 2 + 1, n, n, n, 1, 1}};
       },
       strings({0, 0}, {0.25, 0}, {0.5, 0.5}, {1.0, 0.5})},
  };
  for (const Plates& c : cases)
    for (int32_t numray = 1; numray <= 5; ++numray) {
      fresh();
      rectangle(c.w, c.h, 8, 8);
      fields({});
      patches(c.zones(8));
      cvd("VFNORM", 'L', "F");
      cvd("NUMRAY", 'I', std::to_string(numray));
      gxview();
      EXPECT_NEAR(factor(1, 2), c.expected, 2.0E-5) << c.what << ", NUMRAY " << numray;
    }
}

TEST_F(PlanarCast, ReciprocityAndSummationInASquare) {
  for (const bool recip : {true, false}) {
    fresh();
    rectangle(1.0f, 1.0f, 10, 10);
    fields({});
    patches({{"@RI001", 5, 1, 10, 1, 1, 1, 1},
             {"@RI002", 4, 1, 10, 10, 10, 1, 1},
             {"@RI003", 3, 1, 1, 1, 10, 1, 1},
             {"@RI004", 2, 10, 10, 1, 10, 1, 1}});
    cvd("VFNORM", 'L', "F");
    if (!recip) cvd("RECIP", 'L', "F");
    gxview();
    for (int32_t i = 1; i <= 4; ++i) {
      double sum = 0.0;
      for (int32_t j = 1; j <= 4; ++j) {
        sum += factor(i, j);
        const double ai = ZAREA(i) * factor(i, j), aj = ZAREA(j) * factor(j, i);
        if (recip && i < j) {
          EXPECT_EQ(GVIEW(i, j, 1), GVIEW(j, i, 1) * ZAREA(i) / ZAREA(j));
        }
        EXPECT_NEAR(ai, aj, 1.0E-5) << i << " " << j;
      }
      EXPECT_NEAR(sum, 1.0, 1.0E-4) << "zone " << i;
    }
  }
}

// The taut strings between plates y = 0 and y = 1 (x from 0 to 1) around an opaque strip
// x < 0.5, 0.4 < y < 0.6: the strings A(0,0)-C(0,1) and A-D(1,1) wrap round its lower right
// corner, B(1,0)-C round its upper right corner.
double strip_factor() {
  const P2 a{0, 0}, b{1, 0}, c{0, 1}, d{1, 1}, low{0.5, 0.4}, high{0.5, 0.6};
  const double ac = dist(a, low) + dist(low, high) + dist(high, c);
  const double ad = dist(a, low) + dist(low, d);
  const double bc = dist(b, high) + dist(high, c);
  return ((ad + bc) - (ac + dist(b, d))) / 2.0;
}

TEST_F(PlanarCast, AnOpaqueStripBetweenPlatesConvergesToTheTautStrings) {
  const double exact = strip_factor();
  std::vector<double> errors;
  for (const int32_t n : {10, 20, 40})
    for (int32_t numray = 1; numray <= 5; numray += 2) {
      fresh();
      rectangle(1.0f, 1.0f, n, n);
      fields({"PRPS"});
      fill_field("PRPS", [n](int32_t ix, int32_t iy, int32_t) {
        const bool strip = ix <= n / 2 && iy > 2 * n / 5 && iy <= 3 * n / 5;
        return strip ? 150.0f : 0.0f;
      });
      patches({{"@RI001", 5, 1, n, 1, 1, 1, 1}, {"@RI002", 4, 1, n, n, n, 1, 1}});
      cvd("VFNORM", 'L', "F");
      cvd("NUMRAY", 'I', std::to_string(numray));
      gxview();
      errors.push_back(std::fabs(factor(1, 2) - exact) / exact);
    }
  // errors[3 g + r]: grid g (10, 20, 40 cells), NUMRAY 1, 3, 5. Measured: 1.48 %, 0.07 %,
  // 0.06 %; 0.36 %, 0.02 %, 0.01 %; 0.09 %, 0.02 %, 0.05 %.
  EXPECT_LT(errors[8], 0.02);
  for (int g = 0; g < 3; ++g) EXPECT_LT(errors[3 * g + 2], errors[3 * g]) << "grid " << g;
  EXPECT_LT(errors[3], errors[0]);
  EXPECT_LT(errors[6], errors[3]);
}

TEST_F(PlanarCast, ARayReachingAFaceBetweenGasCellsArrives) {
  // Two zones inside the plane with gas beyond them, 0.5 apart: a ray ends as it leaves its
  // target's cell through the target's face.
  rectangle(1.0f, 1.0f, 8, 8);
  fields({});
  patches({{"@RI001", 5, 1, 8, 3, 3, 1, 1}, {"@RI002", 4, 1, 8, 6, 6, 1, 1}});
  cvd("VFNORM", 'L', "F");
  gxview();
  EXPECT_NEAR(factor(1, 2), std::sqrt(1.25) - 0.5, 2.0E-5);
  view2d();
  EXPECT_NEAR(RFAC(1, 2) / 5.67E-8, std::sqrt(1.25) - 0.5, 2.0E-5);
}

// ---- VIEW2D -----------------------------------------------------------------------------------

TEST_F(PlanarCast, View2dGivesTheCrossedStringsOfHalfFaces) {
  struct Case {
    const char* what;
    std::vector<Patch> zones;
    double expected;
  };
  const Case cases[] = {
      {"equal parallel plates",
       {{"@RI001", 5, 1, 8, 1, 1, 1, 1}, {"@RI002", 4, 1, 8, 8, 8, 1, 1}},
       std::sqrt(2.0) - 1.0},
      {"perpendicular plates",
       {{"@RI001", 5, 1, 8, 1, 1, 1, 1}, {"@RI002", 3, 1, 1, 1, 8, 1, 1}},
       1.0 - std::sqrt(2.0) / 2.0},
      {"offset plates",
       {{"@RI001", 5, 1, 2, 1, 1, 1, 1}, {"@RI002", 4, 5, 8, 8, 8, 1, 1}},
       strings({0, 0}, {0.25, 0}, {0.5, 1}, {1, 1})},
  };
  for (const Case& c : cases) {
    fresh();
    rectangle(1.0f, 1.0f, 8, 8);
    fields({});
    patches(c.zones);
    view2d();
    EXPECT_NEAR(RFAC(1, 2) / 5.67E-8, c.expected, 2.0E-5) << c.what;
    EXPECT_NEAR(RFAC(1, 1), 0.0, 1.0E-20) << c.what;
  }
}

TEST_F(PlanarCast, View2dBlocksRaysAtClosedFacesAndOpaqueCells) {
  // A wall of closed east faces across the middle of the square: nothing passes.
  rectangle(1.0f, 1.0f, 8, 8);
  fields({"EPOR"});
  fill_field("EPOR", [](int32_t ix, int32_t, int32_t) { return ix == 4 ? 0.0f : 1.0f; });
  patches({{"@RI001", 3, 1, 1, 1, 8, 1, 1}, {"@RI002", 2, 8, 8, 1, 8, 1, 1}});
  view2d();
  EXPECT_EQ(RFAC(1, 2), 0.0f);
  // Open again: the parallel-plate value.
  fill_field("EPOR", [](int32_t, int32_t, int32_t) { return 1.0f; });
  view2d();
  EXPECT_NEAR(RFAC(1, 2) / 5.67E-8, std::sqrt(2.0) - 1.0, 2.0E-5);
}

TEST_F(PlanarCast, View2dWithZoneMaterialsMarksTheZonesAndKeepsTheFactors) {
  rectangle(1.0f, 1.0f, 4, 4);
  fields({"EMMS"});
  patches({{"@RI001", 5, 1, 4, 1, 1, 1, 1}, {"@RI002", 4, 1, 4, 4, 4, 1, 1}},
          {{"@RI001", "EMMS", 150, 1000}, {"@RI002", "EMMS", 50, 500}});
  write_file("optical.data", optical_data({{150, 0.8, 0.2}, {50, 0.5, 0.5}}));
  view2d();
  EXPECT_NEAR(RFAC(1, 2) / 5.67E-8, std::sqrt(2.0) - 1.0, 2.0E-5);
  // The zones' cells carry their numbers; the zone of material 50 is reported and kept.
  EXPECT_EQ(value("EMMS", 2, 1, 1), 1.0f);
  EXPECT_EQ(value("EMMS", 3, 4, 1), 2.0f);
  EXPECT_EQ(value("EMMS", 3, 2, 1), 0.0f);
  EXPECT_TRUE(window_has("CANNOT BE A GAS!"));
  // A semitransparent zone on another semitransparent material, without a thickness; a marker
  // that is no zone number.
  fresh();
  rectangle(1.0f, 1.0f, 4, 4);
  fields({"EMMS", "PRPS"});
  fill_field("PRPS", [](int32_t, int32_t iy, int32_t) { return iy == 1 ? 450.0f : 0.0f; });
  // The zone on the gas cells of row 2, its wall row 1 of material 450.
  patches({{"@RI001", 5, 1, 4, 2, 2, 1, 1}}, {{"@RI001", "EMMS", 400, 1000}});
  EXPECT_THROW(VIEW2D(), RunStop);
  EXPECT_TRUE(has_line(printed(), "THICKNESS OF LAYER NOT GIVEN"));
  fresh();
  rectangle(1.0f, 1.0f, 4, 4);
  fields({"EMMS"});
  value("EMMS", 1, 1, 1) = 9.0f;
  patches({{"@RI001", 5, 1, 4, 1, 1, 1, 1}}, {{"@RI001", "EMMS", 150, 1000}});
  EXPECT_THROW(VIEW2D(), RunStop);
  EXPECT_TRUE(has_line(printed(), "holds the zone marker"));
}

TEST_F(PlanarCast, View2dLimitsAndItsStops) {
  struct Stop {
    const char* text;
    void (*setup)(PlanarCast&);
    bool program;  // WAYOUT
  };
  const Stop stops[] = {
      {"Cylindrical not coded yet", [](PlanarCast& t) { t.rectangle(1, 1, 4, 4); CARTES = false; },
       false},
      {"3D  not coded yet", [](PlanarCast& t) { t.grid(uniform(3, 1), uniform(3, 1), uniform(3, 1)); },
       false},
      {" Increase the corner tables of VIEW2D (99 cells) to =",
       [](PlanarCast& t) { t.rectangle(1, 1, 100, 2); }, true},
  };
  for (const Stop& s : stops) {
    fresh();
    fields({});
    s.setup(*this);
    patches({{"@RI001", 5, 1, 1, 1, 1, 1, 1}, {"@RI002", 4, 1, 1, 1, 1, 1, 1}});
    if (s.program) {
      EXPECT_THROW(VIEW2D(), ProgramStop) << s.text;
    } else {
      EXPECT_THROW(VIEW2D(), RunStop) << s.text;
    }
    EXPECT_TRUE(has_line(printed(), s.text)) << s.text;
  }
  // 99 cells pass; 51 zones stop, 50 pass.
  fresh();
  rectangle(1, 1, 99, 2);
  fields({});
  patches({{"@RI001", 5, 1, 99, 1, 1, 1, 1}, {"@RI002", 4, 1, 99, 2, 2, 1, 1}});
  view2d();
  EXPECT_GT(RFAC(1, 2), 0.0f);
  for (const int32_t n : {50, 51}) {
    fresh();
    rectangle(1, 1, 60, 2);
    fields({});
    std::vector<Patch> zones;
    for (int32_t k = 1; k <= n; ++k) zones.push_back({"@RI" + std::to_string(100 + k), 5, k, k, 1, 1, 1, 1});
    patches(zones);
    if (n == 50) {
      view2d();
    } else {
      EXPECT_THROW(VIEW2D(), ProgramStop);
      EXPECT_TRUE(has_line(printed(), " Increase the zone limit of VIEW2D (50) to =")) << n;
    }
  }
}

TEST_F(PlanarCast, View2dZonesThatAreNotFacesOfThePlaneStopNamingTheZone) {
  struct Case {
    const char* text;
    Patch zone;
    float emms;
  };
  const Case cases[] = {
      {"its patch type is not a face of the plane.", {"@RI001", 6, 1, 4, 1, 1, 1, 1}, 150},
      {"its cells are not a range of cells of the plane.", {"@RI001", 5, 1, 5, 1, 1, 1, 1}, 150},
      {"is not a material number from 1 to 500.", {"@RI001", 5, 1, 4, 1, 1, 1, 1}, 501},
  };
  for (const Case& c : cases) {
    fresh();
    rectangle(1.0f, 1.0f, 4, 4);
    fields({"EMMS"});
    patches({c.zone, {"@RI002", 4, 1, 4, 4, 4, 1, 1}},
            {{"@RI001", "EMMS", c.emms, 1000}, {"@RI002", "EMMS", 150, 1000}});
    write_file("optical.data", optical_data({{150, 0.8, 0.2}}));
    EXPECT_THROW(VIEW2D(), RunStop) << c.text;
    EXPECT_TRUE(has_line(printed(), "VIEW2D: radiation zone 1")) << c.text;
    EXPECT_TRUE(has_line(printed(), c.text)) << c.text;
  }
}

TEST_F(PlanarCast, ARayThatFindsNoWayOutOfItsCellStopsTheRun) {
  // Cells of 1E30: the exit search overflows and no face of the cell takes the ray; both
  // planar routines write the ray's record and stop rather than walk on from a guessed face.
  for (const bool view_2d : {false, true}) {
    fresh();
    rectangle(4.0E30f, 4.0E30f, 4, 4);
    fields({});
    patches({{"@RI001", 5, 1, 4, 1, 1, 1, 1}, {"@RI002", 4, 1, 4, 4, 4, 1, 1}});
    if (view_2d) {
      EXPECT_THROW(VIEW2D(), RunStop);
    } else {
      EXPECT_THROW(gxview(), RunStop);
    }
    EXPECT_TRUE(has_line(printed(), "ERROR! RAY HAS MISSED CELL")) << view_2d;
  }
}

}  // namespace
}  // namespace braxo
