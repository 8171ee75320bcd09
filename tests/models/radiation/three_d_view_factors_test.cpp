// Three-dimensional view factors of GXVIEW against the catalogue's rectangle factors: parallel
// squares converging with the faces per side (point estimates) and exact with FINE3D, squares
// with a common edge, reciprocity and summation in a box of six zones, a mirror plane that gives
// the doubled domain's factor, blocking solid cells, semitransparent sheets, the set-up's limits
// and stops.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "cast_fixture.hpp"
#include "util/messages/stop.hpp"
#include "models/radiation/ray_cast_tables.hpp"
#include "models/radiation/view_factor_tables.hpp"
#include "support/radiation_cases.hpp"
#include "view_factor_closed_forms.hpp"

namespace braxo {
namespace {

using testing_support::optical_data;

using testing_support::parallel;

using testing_support::has_line;

// A line holding both texts.
bool line_with(const std::vector<std::string>& lines, const std::string& a, const std::string& b) {
  for (const std::string& l : lines)
    if (l.find(a) != std::string::npos && l.find(b) != std::string::npos) return true;
  return false;
}

// Unit squares with a common edge.
constexpr double kCommonEdge = 0.20004;

class ThreeDCast : public testing_support::CastRun {
 public:
  // The unit box on n x n x nz cells with its floor and ceiling as zones 1 and 2.
  void floor_and_ceiling(int32_t n, int32_t nz) {
    grid(uniform(n, 1.0f), uniform(n, 1.0f), uniform(nz, 1.0f));
    fields({});
    patches({{"@RI001", 7, 1, n, 1, n, 1, 1}, {"@RI002", 6, 1, n, 1, n, nz, nz}});
    cvd("VFNORM", 'L', "F");
  }
};

TEST_F(ThreeDCast, ParallelSquaresConvergeWithTheFacesPerSide) {
  std::vector<double> errors;
  for (const int32_t n : {4, 8, 16}) {
    fresh();
    floor_and_ceiling(n, 2);
    gxview();
    errors.push_back(std::fabs(factor(1, 2) - parallel(1, 1, 1)) / parallel(1, 1, 1));
  }
  EXPECT_LT(errors[1], errors[0]);
  EXPECT_LT(errors[2], errors[1]);
  EXPECT_LT(errors[2], 0.005);
  // Every pair by the contour integral: exact already with 4 faces a side.
  fresh();
  floor_and_ceiling(4, 2);
  cvd("FINE3D", 'L', "T");
  gxview();
  EXPECT_NEAR(factor(1, 2), parallel(1, 1, 1), 1.0E-4);
  EXPECT_NEAR(parallel(1, 1, 1), 0.19982, 1.0E-5);
}

TEST_F(ThreeDCast, SquaresWithACommonEdgeAndABoxOfSixZones) {
  const int32_t n = 8;
  for (const bool recip : {true, false}) {
    fresh();
    grid(uniform(n, 1.0f), uniform(n, 1.0f), uniform(n, 1.0f));
    fields({});
    patches({{"@RI001", 7, 1, n, 1, n, 1, 1},
             {"@RI002", 6, 1, n, 1, n, n, n},
             {"@RI003", 3, 1, 1, 1, n, 1, n},
             {"@RI004", 2, n, n, 1, n, 1, n},
             {"@RI005", 5, 1, n, 1, 1, 1, n},
             {"@RI006", 4, 1, n, n, n, 1, n}});
    cvd("VFNORM", 'L', "F");
    if (!recip) cvd("RECIP", 'L', "F");
    gxview();
    EXPECT_NEAR(factor(1, 2), parallel(1, 1, 1), 0.01 * parallel(1, 1, 1));
    EXPECT_NEAR(factor(1, 3), kCommonEdge, 0.01 * kCommonEdge);
    for (int32_t i = 1; i <= 6; ++i) {
      double sum = 0.0;
      for (int32_t j = 1; j <= 6; ++j) {
        sum += factor(i, j);
        if (recip && i < j) {
          EXPECT_EQ(GVIEW(i, j, 1), GVIEW(j, i, 1) * ZAREA(i) / ZAREA(j));
        } else {
          EXPECT_NEAR(ZAREA(i) * factor(i, j), ZAREA(j) * factor(j, i), 0.01) << i << " " << j;
        }
      }
      EXPECT_NEAR(sum, 1.0, 0.01) << "zone " << i;
      EXPECT_EQ(factor(i, i), 0.0);
    }
  }
}

TEST_F(ThreeDCast, AMirrorPlaneGivesTheDoubledDomainsFactor) {
  // Half of the unit box, x from 0 to 0.5, the plane x = 0 a mirror.
  for (const bool mirror : {false, true}) {
    fresh();
    grid(uniform(4, 0.5f), uniform(8, 1.0f), uniform(2, 1.0f));
    fields({});
    patches({{"@RI001", 7, 1, 4, 1, 8, 1, 1}, {"@RI002", 6, 1, 4, 1, 8, 2, 2}});
    cvd("VFNORM", 'L', "F");
    if (mirror) cvd("XMIR", 'L', "T");
    gxview();
    const double expected = mirror ? parallel(1, 1, 1) : parallel(0.5, 1, 1);
    EXPECT_NEAR(factor(1, 2), expected, 0.01 * expected) << mirror;
  }
}

TEST_F(ThreeDCast, SolidCellsBlockAndASolidSourceCellSeesNothing) {
  floor_and_ceiling(4, 4);
  fields({"PRPS"});
  // A solid layer across the box.
  fill_field("PRPS", [](int32_t, int32_t, int32_t iz) { return iz == 2 ? 150.0f : 0.0f; });
  gxview();
  EXPECT_EQ(factor(1, 2), 0.0);
  // Only the floor's cells solid: the floor's rays end in their first cell.
  fill_field("PRPS", [](int32_t, int32_t, int32_t iz) { return iz == 1 ? 150.0f : 0.0f; });
  gxview();
  EXPECT_EQ(factor(1, 2), 0.0);
  // The ceiling's rays would have to cross the floor's solid cells to leave them through the
  // floor's face.
  EXPECT_EQ(factor(2, 1), 0.0);
}

TEST_F(ThreeDCast, ASemitransparentSheetTransmitsWhatItNeitherEmitsNorReflects) {
  struct Sheet {
    double e, r, transmitted;
  };
  for (const Sheet s : {Sheet{0.2, 0.1, 0.7}, Sheet{0.7, 0.5, 0.0}}) {
    double with[2] = {0, 0};
    for (const bool sheet : {false, true}) {
      fresh();
      grid(uniform(4, 1.0f), uniform(4, 1.0f), uniform(4, 1.0f));
      fields({"EMIS", "TEM1"});
      std::vector<Patch> zones = {{"@RI001", 7, 1, 4, 1, 4, 1, 1}, {"@RI002", 6, 1, 4, 1, 4, 4, 4}};
      std::vector<Coval> covals = {{"@RI001", "EMIS", 150, 0}, {"@RI002", "EMIS", 150, 0}};
      if (sheet) {
        // A thin sheet (given thickness 1 mm) on the low faces of layer 3, radiating upwards.
        zones.push_back({"@RI003", 7, 1, 4, 1, 4, 3, 3});
        covals.push_back({"@RI003", "EMIS", 250, -0.001f});
        covals.push_back({"@RI003", "TEM1", 0.0f, TLPX1});
      }
      patches(zones, covals);
      write_file("opticdat", optical_data({{150, 0.5, 0.5}, {250, s.e, s.r}}));
      cvd("VFNORM", 'L', "F");
      cvd("NOSPCT", 'L', "T");
      gxview();
      with[sheet] = factor(1, 2);
    }
    EXPECT_GT(with[0], 0.1);
    EXPECT_NEAR(with[1], s.transmitted * with[0], 1.0E-6) << s.e + s.r;
  }
}

TEST_F(ThreeDCast, CrossingsAndStartingCodesWithoutAZone) {
  // A crossing attenuates by the optics of the zone of the surface crossed, never below 0; one
  // without such a zone attenuates nothing.
  ray_cast_tables.nzone = 2;
  view_factor_tables().nball = 1;
  IBST(1) = 1;
  EMS(1, 1) = 0.2f, RFL(1, 1) = 0.1f;
  EMS(2, 1) = 0.7f, RFL(2, 1) = 0.5f;
  const struct {
    int32_t zone;
    float left;
  } crossings[] = {{1, 0.7f}, {2, 0.0f}, {0, 1.0f}, {-1, 1.0f}};
  for (const auto& c : crossings) {
    RayMaterials r;
    r.pending = true;
    r.pending_zone = c.zone;
    float trans[1] = {1.0f};
    EXPECT_FALSE(apply_crossing(r, trans));
    EXPECT_FLOAT_EQ(trans[0], c.left) << c.zone;
    EXPECT_FALSE(r.pending);
  }
  // The material behind the source surface starts a ray; no zone behind it (0 or -1): gas.
  PPROP(2, 2) = 250.0f;
  RELPAT(1, 3) = 2;
  EXPECT_EQ(start_materials(1, 2).remembered, 250);
  for (const int32_t behind : {0, -1}) {
    RELPAT(1, 3) = behind;
    EXPECT_EQ(start_materials(1, 2).remembered, 0);
  }
}

// ---- Set-up ---------------------------------------------------------------------------------

TEST_F(ThreeDCast, SetUpSettingsGeometryZonesAndMarkers) {
  // NUMRAY is held within 1..5; the grid's shape and the settings choose the geometry.
  struct Shape {
    int32_t nx, ny, nz;
    bool cartes, axibfc;
    int32_t numray;
    CastGeometry geometry;
    int32_t nsub;
  };
  const Shape shapes[] = {{1, 10, 20, true, false, 0, CastGeometry::planar, 1},
                          {1, 10, 20, false, false, 9, CastGeometry::axisymmetric, 5},
                          {1, 10, 20, true, true, 3, CastGeometry::axisymmetric, 3},
                          {4, 10, 20, false, false, -2, CastGeometry::three_d, 1}};
  for (const Shape& g : shapes) {
    fresh();
    grid(uniform(g.nx, 1.0f), uniform(g.ny, 1.0f), uniform(g.nz, 1.0f));
    CARTES = g.cartes;
    fields({});
    // Only names that begin "@RI" are zones.
    patches({{"@RI", 6, 1, 1, 1, 1, 1, 1}, {"@RX001", 6, 1, 1, 1, 1, 1, 1},
             {"RI001", 6, 1, 1, 1, 1, 1, 1}, {"@RIfoo", 6, 1, 1, 2, 2, 1, 1}});
    if (g.axibfc) cvd("AXIBFC", 'L', "T");
    cvd("NUMRAY", 'I', std::to_string(g.numray));
    gxview(0);
    EXPECT_EQ(ray_cast_tables.geometry, g.geometry) << g.nx << g.cartes << g.axibfc;
    EXPECT_EQ(ray_cast_tables.NSUB, g.nsub);
    EXPECT_EQ(ray_cast_tables.nzone, 2);
    // MODE 0 writes no record of its own.
    EXPECT_EQ(read_file("rad.dat"), "");
  }
  // A thin semitransparent wall on gas; two zones on one cell.
  fresh();
  grid(uniform(2, 1.0f), uniform(2, 1.0f), uniform(2, 1.0f));
  fields({"EMIS", "PRPS", "TEM1"});
  // Both zones move across their faces onto the gas cell (1, 1, 1).
  patches({{"@RI001", 7, 1, 1, 1, 1, 2, 2}, {"@RI002", 5, 1, 1, 2, 2, 1, 1}},
          {{"@RI001", "EMIS", 250, -0.002f},
           {"@RI001", "TEM1", 0.0f, 300.0f},
           {"@RI002", "EMIS", 150, 100.0f},
           {"@RI002", "TEM1", 0.0f, 300.0f}});
  write_file("opticdat", optical_data({{150, 0.5, 0.5}, {250, 0.3, 0.2}}));
  gxview(0);
  EXPECT_EQ(PPROP(1, 3), 0.002f);
  EXPECT_EQ(RELPAT(1, 1), 1);
  EXPECT_EQ(PPROP(1, 5), 300.0f);
  EXPECT_EQ(PPROP(2, 5), 300.0f);
  EXPECT_EQ(value("EMIS", 1, 1, 1), 1.0f);  // the first zone's marker stays
  EXPECT_EQ(RELPAT(1, 4), 2);               // its cell's north face is zone 2's
  EXPECT_EQ(RELPAT(1, 6), 1);
}

// ---- Set-up limits and stops ----------------------------------------------------------------

TEST_F(ThreeDCast, GridAndZoneLimitsAtTheirEdges) {
  // 250 cells along x pass the set-up, 251 stop; 350 zones pass, 351 stop.
  for (const int32_t nx : {250, 251}) {
    fresh();
    grid(uniform(nx, 1.0f), uniform(2, 1.0f), uniform(2, 1.0f));
    fields({});
    patches({{"@RI001", 7, 1, 1, 1, 1, 1, 1}});
    if (nx == 250) {
      gxview(0);
    } else {
      EXPECT_THROW(gxview(0), ProgramStop);
      EXPECT_TRUE(line_with(printed(), "Increase JCOR in GXVIEW to =", "252"));
    }
  }
  for (const int32_t zones : {350, 351}) {
    fresh();
    grid(uniform(20, 1.0f), uniform(20, 1.0f), uniform(2, 1.0f));
    fields({});
    std::vector<Patch> list;
    for (int32_t k = 0; k < zones; ++k)
      list.push_back({"@RI" + std::to_string(k), 7, 1 + k % 20, 1 + k % 20, 1 + k / 20, 1 + k / 20, 1, 1});
    patches(list);
    if (zones == 350) {
      gxview(0);
    } else {
      EXPECT_THROW(gxview(0), ProgramStop);
      EXPECT_TRUE(line_with(printed(), "Increase JPTHMX globally in GXVIEW to =", "351"));
    }
  }
}

TEST_F(ThreeDCast, BadZonesAndMarkersStopNamingWhatIsWrong) {
  struct Case {
    const char* text;
    std::vector<Patch> zones;
    std::vector<Coval> covals;
    bool program;
    void (*fields)(ThreeDCast&);
  };
  const auto none = [](ThreeDCast&) {};
  const Case cases[] = {
      {"Wrong radiation patch type in Q1", {{"@RI001", 8, 1, 2, 1, 2, 1, 1}}, {}, false, none},
      {"CHECK VALUE OF EMIS FOR ZONE", {{"@RI001", 7, 1, 2, 1, 2, 1, 1}},
       {{"@RI001", "EMIS", 50, 0}}, true, none},
      // No EMIS entry: the coefficient -999 is no material number.
      {"is not a material number from 1 to 500", {{"@RI001", 7, 1, 2, 1, 2, 1, 1}}, {}, false,
       none},
      {"THICKNESS OF LAYER NOT GIVEN", {{"@RI001", 6, 1, 2, 1, 2, 1, 1}},
       {{"@RI001", "EMIS", 250, 400}, {"@RI001", "TEM1", 0, TLPX1}}, false,
       [](ThreeDCast& t) { t.fill_field("PRPS", [](int32_t, int32_t, int32_t) { return 300.0f; }); }},
      {"should be inside conducting solid", {{"@RI001", 7, 1, 2, 1, 2, 1, 1}},
       {{"@RI001", "EMIS", 150, 400}, {"@RI001", "TEM1", 0, TLPX1}}, false, none},
      {"holds the zone marker",
       {{"@RI001", 7, 1, 2, 1, 2, 1, 1}, {"@RI002", 6, 1, 2, 1, 2, 2, 2}},
       {{"@RI001", "EMIS", 150, 400}, {"@RI002", "EMIS", 150, 400}}, false,
       [](ThreeDCast& t) { t.value("EMIS", 1, 1, 1) = 7.0f; }},
      {"its cells are not a range of cells of the grid", {{"@RI001", 7, 1, 5, 1, 2, 1, 1}},
       {{"@RI001", "EMIS", 150, 400}}, false, none},
  };
  for (const Case& c : cases) {
    fresh();
    grid(uniform(2, 1.0f), uniform(2, 1.0f), uniform(2, 1.0f));
    fields({"EMIS", "PRPS", "TEM1"});
    c.fields(*this);
    patches(c.zones, c.covals);
    write_file("opticdat", optical_data({{150, 0.5, 0.5}, {300, 0.5, 0.5}}));
    if (c.program) {
      EXPECT_THROW(gxview(), ProgramStop) << c.text;
    } else {
      EXPECT_THROW(gxview(), RunStop) << c.text;
    }
    const auto lines = printed();
    EXPECT_TRUE(has_line(lines, c.text)) << c.text << ::testing::PrintToString(lines);
  }
  // A semitransparent PRPS without EMIS.
  fresh();
  floor_and_ceiling(2, 2);
  fields({"PRPS"});
  fill_field("PRPS", [](int32_t, int32_t, int32_t) { return 250.0f; });
  EXPECT_THROW(gxview(), RunStop);
  EXPECT_TRUE(has_line(printed(), "Must use EMIS for semitransparent media"));
}

}  // namespace
}  // namespace braxo
