// The tracker's view of the grid: cell geometry of structured and body-fitted cells, the face
// types of a cell, the cell search, the interpolation pair, the cyclic state and the polar
// conversions.
#include "models/particles/cell_geometry.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

#include "models/particles/tracker_case.hpp"
#include "rundata/standard_variables.hpp"

namespace braxo {
namespace {

using Geometry = testing_support::TrackerCase;
using Types = std::array<int32_t, 6>;

constexpr float kPi = 3.1415927f;

// A sheared body-fitted box: x' = x + 0.4 y + 0.2 z over 4 x 3 x 2 cells of the unit box.
void sheared(Geometry& c) { c.sheared_box(0.4f, 0.2f); }

TEST_F(Geometry, StructuredCellsFromTheGridLines) {
  settings();
  grid(4, 1, 2, 2.0f, 3.0f, 1.0f);
  F[KXXU + 1] = 0.2f;  // a first column narrower than the others
  start_run();
  FACECH(2, 1, 2);
  const TrackerCommon& t = TRKCOM;
  // Corner C (e,n,h) and H (w,s,l); y has a single cell and spans the domain.
  EXPECT_EQ(t.CORNER[CORNER_C][0], 1.0f);
  EXPECT_EQ(t.CORNER[CORNER_C][1], 3.0f);
  EXPECT_EQ(t.CORNER[CORNER_C][2], 1.0f);
  EXPECT_EQ(t.CORNER[CORNER_H][0], 0.2f);
  EXPECT_EQ(t.CORNER[CORNER_H][1], 0.0f);
  EXPECT_EQ(t.CORNER[CORNER_H][2], 0.5f);
  const float outward[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (int k = 0; k < 6; ++k) {
    for (int j = 0; j < 3; ++j) EXPECT_FLOAT_EQ(t.FACNRM[k][j], outward[k][j]) << k << j;
  }
  EXPECT_FLOAT_EQ(t.FACCEN[0][0], 1.0f);
  EXPECT_FLOAT_EQ(t.FACCEN[3][1], 0.0f);
  EXPECT_FLOAT_EQ(t.CELCEN[0], 0.6f);
  EXPECT_FLOAT_EQ(t.CELCEN[2], 0.75f);
  EXPECT_FLOAT_EQ(t.cell_width, 0.5f);  // the least of 0.8 (x) and 0.5 (z); y has one cell
}

TEST_F(Geometry, SkewedCellsHaveUnitOutwardNormalsAcrossTheirFaces) {
  settings();
  sheared(*this);
  start_run();
  FACECH(2, 2, 1);
  const TrackerCommon& t = TRKCOM;
  for (int k = 0; k < 6; ++k) {
    const float* n = t.FACNRM[k];
    EXPECT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0f, 1.0e-6f) << k;
    float out = 0.0f;
    for (int j = 0; j < 3; ++j) out += (t.FACCEN[k][j] - t.CELCEN[j]) * n[j];
    EXPECT_GT(out, 0.0f) << k;
    // Normal to every edge of the face.
    const int* c = FACE_CORNERS[k];
    for (int e = 0; e < 4; ++e) {
      float along = 0.0f;
      for (int j = 0; j < 3; ++j) along += (t.CORNER[c[(e + 1) % 4]][j] - t.CORNER[c[e]][j]) * n[j];
      EXPECT_NEAR(along, 0.0f, 1.0e-6f) << k << " " << e;
    }
  }
  // The east face: x - 0.4 y - 0.2 z = 0.5.
  const double norm = std::sqrt(1.0 + 0.16 + 0.04);
  EXPECT_NEAR(t.FACNRM[0][0], 1.0 / norm, 1.0e-6);
  EXPECT_NEAR(t.FACNRM[0][1], -0.4 / norm, 1.0e-6);
}

TEST_F(Geometry, FaceTypes) {
  struct Case {
    const char* what;
    std::function<void(Geometry&)> set;
    int32_t ix, iy, iz;
    Types types;
    int32_t ibodry;
  };
  const Case cases[] = {
      {"a cell on the low z boundary", [](Geometry&) {}, 2, 2, 1, {0, 0, 0, 0, 0, 1}, 1},
      {"the east face of the last column is a wall", [](Geometry&) {}, 4, 2, 1,
       {1, 0, 0, 0, 0, 1}, 2},
      {"an exit patch makes it an exit",
       [](Geometry& c) { c.patch("GXOUT", 2.0f, 4, 4, 1, 3); }, 4, 2, 1, {2, 0, 0, 0, 0, 1}, 3},
      {"a symmetry patch on the west face",
       [](Geometry& c) { c.patch("GSYM", 3.0f, 1, 1, 1, 3); }, 1, 2, 1, {0, 6, 0, 0, 0, 1}, 7},
      {"a blocked neighbour (porosity at GPOROS)",
       [](Geometry& c) {
         c.variables({Geometry::var(28, "VPOR")});
         VPOR = 28;
         Geometry::fill_field(28, 1.0f);
         Geometry::slab(28, 1)[(3 - 1) * NY + 2] = 0.0f;  // cell (3, 2, 1)
       },
       2, 2, 1, {1, 0, 0, 0, 0, 1}, 2},
      {"a solid neighbour (PRPS 100)",
       [](Geometry& c) {
         c.variables({Geometry::var(29, "PRPS")});
         Geometry::slab(29, 2)[(2 - 1) * NY + 2] = 100.0f;  // cell (2, 2, 2)
       },
       2, 2, 1, {0, 0, 0, 0, 1, 1}, 2},
      {"a closed north face (NPOR 0)",
       [](Geometry& c) {
         c.variables({Geometry::var(27, "NPOR")});
         NPOR = 27;
         Geometry::fill_field(27, 1.0f);
         Geometry::slab(27, 1)[(2 - 1) * NY + 2] = 0.0f;  // the north face of cell (2, 2, 1)
       },
       2, 2, 1, {0, 0, 1, 0, 0, 1}, 2},
      {"a blocked diagonal neighbour only",
       [](Geometry& c) {
         c.variables({Geometry::var(28, "VPOR")});
         VPOR = 28;
         Geometry::fill_field(28, 1.0f);
         Geometry::slab(28, 2)[(3 - 1) * NY + 3] = 0.0f;  // cell (3, 3, 2)
       },
       2, 2, 1, {0, 0, 0, 0, 0, 1}, 101},
      {"x-cyclic: the ends of the x direction join", [](Geometry&) { Geometry::x_cyclic(); }, 4,
       2, 1, {3, 0, 0, 0, 0, 1}, 4},
      {"a direction with a single cell is open", [](Geometry& c) { c.grid(4, 1, 2); }, 2, 1, 1,
       {0, 0, 0, 0, 0, 1}, 1},
      {"polar: the axis below the first row", [](Geometry&) { CARTES = false; }, 2, 1, 2,
       {0, 0, 0, 5, 1, 0}, 6},
      {"polar, one slab: the axis of a plane case", [](Geometry& c) {
         c.grid(4, 3, 1);
         CARTES = false;
       },
       2, 1, 1, {0, 0, 0, 4, 0, 0}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    settings();
    c.set(*this);
    start_run();
    TrackerCommon& t = TRKCOM;
    t.IXPARO = t.IXPARN = c.ix;
    t.IYPARO = t.IYPARN = c.iy;
    t.IZPARO = t.IZPARN = c.iz;
    CHKCYC();
    BNDCHK();
    EXPECT_EQ((Types{t.NFACE[0], t.NFACE[1], t.NFACE[2], t.NFACE[3], t.NFACE[4], t.NFACE[5]}),
              c.types);
    EXPECT_EQ(t.IBODRY, c.ibodry);
  }
}

// The cell search from a cell of the 4 x 3 x 2 unit box, as grid lines and as a sheared
// body-fitted grid (the points in the box's own co-ordinates).
TEST_F(Geometry, CellSearch) {
  struct Case {
    const char* what;
    bool body_fitted;
    int32_t from[3];
    float x, y, z;
    int32_t status, ix, iy, iz;
  };
  const Case cases[] = {
      {"stayed", false, {2, 2, 1}, 0.3f, 0.5f, 0.2f, 0, 2, 2, 1},
      {"east", false, {2, 2, 1}, 0.6f, 0.5f, 0.2f, -1, 3, 2, 1},
      {"east and up", false, {2, 2, 1}, 0.6f, 0.5f, 0.7f, -2, 3, 2, 2},
      {"on the face between two cells: the lower", false, {2, 2, 1}, 0.25f, 0.5f, 0.2f, -1, 1, 2,
       1},
      {"two columns on: not found", false, {2, 2, 1}, 0.9f, 0.5f, 0.2f, 1000, 0, 0, 0},
      {"body-fitted: stayed", true, {2, 2, 1}, 0.3f, 0.5f, 0.2f, 0, 2, 2, 1},
      {"body-fitted: one cell on in x, y and z", true, {2, 2, 1}, 0.6f, 0.7f, 0.7f, -1, 3, 3, 2},
      {"body-fitted: two cells on in x, two moves", true, {2, 2, 1}, 0.8f, 0.5f, 0.2f, -1, 4, 2,
       1},
      {"body-fitted: beyond the domain", true, {2, 2, 1}, 0.3f, 0.5f, 1.2f, 1000, 0, 0, 0},
      {"body-fitted: three moves away", true, {4, 3, 2}, 0.05f, 0.5f, 0.2f, 1000, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    settings();
    if (c.body_fitted) sheared(*this);
    start_run();
    TrackerCommon& t = TRKCOM;
    t.XCPARN = c.body_fitted ? c.x + 0.4f * c.y + 0.2f * c.z : c.x;
    t.YCPARN = c.y;
    t.ZCPARN = c.z;
    int32_t ix = c.from[0], iy = c.from[1], iz = c.from[2], status = 0;
    LOCATE(ix, iy, iz, status);
    EXPECT_EQ(status, c.status);
    if (status < 1000) {
      EXPECT_EQ(ix, c.ix);
      EXPECT_EQ(iy, c.iy);
      EXPECT_EQ(iz, c.iz);
    }
  }
}

TEST_F(Geometry, InterpolationPair) {
  struct Case {
    const char* what;
    bool cyclic;
    float x, y;
    int32_t ix, iy;
    int32_t ixint, iyint;
  };
  const Case cases[] = {
      {"low halves", false, 0.3f, 0.4f, 2, 2, 1, 1},
      {"high halves", false, 0.45f, 0.6f, 2, 2, 2, 2},
      {"the low half of the first column", false, 0.1f, 0.1f, 1, 1, 1, 1},
      {"and of an x-cyclic grid: the last column", true, 0.1f, 0.1f, 1, 1, 4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    settings();
    if (c.cyclic) x_cyclic();
    start_run();
    TrackerCommon& t = TRKCOM;
    t.IXPARN = c.ix;
    t.IYPARN = c.iy;
    t.IZPARN = 1;
    t.XCPARN = c.x;
    t.YCPARN = c.y;
    t.ZCPARN = 0.1f;
    CHKCYC();
    set_interpolation_pair();
    EXPECT_EQ(t.IXINT, c.ixint);
    EXPECT_EQ(t.IYINT, c.iyint);
    EXPECT_EQ(t.IZINT, 1);
  }
  // A body-fitted cell: the plane through the mid-points of its edges.
  SetUp();
  settings();
  sheared(*this);
  start_run();
  TrackerCommon& t = TRKCOM;
  t.IXPARN = 2;
  t.IYPARN = 2;
  t.IZPARN = 1;
  t.XCPARN = 0.3f + 0.4f * 0.5f + 0.2f * 0.3f;  // box x 0.3: the low half of column 2
  t.YCPARN = 0.55f;                            // the high half of row 2
  t.ZCPARN = 0.3f;                             // the high half of slab 1
  set_interpolation_pair();
  EXPECT_EQ(t.IXINT, 1);
  EXPECT_EQ(t.IYINT, 2);
  EXPECT_EQ(t.IZINT, 1);
}

TEST_F(Geometry, CyclicStateAndSwirl) {
  settings();
  x_cyclic();
  start_run();
  CHKCYC();
  EXPECT_TRUE(TRKCOM.XCYCON);
  EXPECT_FALSE(TRKCOM.CYCRNG);  // the ends of the unit box lie 1 m apart
  EXPECT_FALSE(TRKCOM.SWIRL);
  // A full polar ring.
  SetUp();
  settings();
  grid(4, 3, 2, 2.0f * kPi, 1.0f, 1.0f);
  CARTES = false;
  x_cyclic();
  start_run();
  CHKCYC();
  EXPECT_TRUE(TRKCOM.CYCRNG);
  // One angular cell of a polar grid with U1 stored: swirl.
  SetUp();
  settings();
  grid(1, 3, 2, 0.1f, 1.0f, 1.0f);
  CARTES = false;
  variables({var(3, "U1")});
  start_run();
  CHKCYC();
  EXPECT_FALSE(TRKCOM.XCYCON);
  EXPECT_TRUE(TRKCOM.SWIRL);
  EXPECT_TRUE(TRKCOM.AXISYM);
}

TEST_F(Geometry, PolarConversions) {
  settings();
  grid(4, 3, 2, 2.0f * kPi, 2.0f, 1.0f);
  CARTES = false;
  start_run();
  struct Case {
    const char* what;
    float x, y;
    float angle, radius;
  };
  const Case cases[] = {
      {"straight above the axis", 2.0f, 3.0f, 0.5f * kPi, 1.0f},
      {"straight below", 2.0f, 1.5f, 1.5f * kPi, 0.5f},
      {"first quadrant", 3.0f, 3.0f, 0.25f * kPi, std::sqrt(2.0f)},
      {"second", 1.0f, 3.0f, 0.75f * kPi, std::sqrt(2.0f)},
      {"third", 1.0f, 1.0f, 1.25f * kPi, std::sqrt(2.0f)},
      {"fourth", 3.0f, 1.0f, 1.75f * kPi, std::sqrt(2.0f)},
      {"beyond the outer radius: held inside", 4.5f, 2.0f, 0.0f, 2.0f - 1.0e-8f},
      {"on the axis", 2.0f, 2.0f, 0.5f * kPi, 1.0e-7f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double angle, radius;
    cartesian_to_polar(c.x, c.y, angle, radius);
    EXPECT_NEAR(angle, c.angle, 1.0e-6f);
    EXPECT_NEAR(radius, c.radius, 1.0e-6f);
    if (radius > 1.0e-3f && radius < 1.9f) {
      double x, y;
      polar_to_cartesian(angle, radius, x, y);
      EXPECT_NEAR(x, c.x, 1.0e-6f);
      EXPECT_NEAR(y, c.y, 1.0e-6f);
    }
  }
  // Velocities: at the angle PI/2 the x velocity is circumferential (negative), y radial.
  double circumferential, radial, u, v;
  cartesian_velocity_to_polar(0.5f * kPi, -2.0f, 3.0f, circumferential, radial);
  EXPECT_NEAR(circumferential, 2.0f, 1.0e-6f);
  EXPECT_NEAR(radial, 3.0f, 1.0e-6f);
  polar_velocity_to_cartesian(0.5f * kPi, circumferential, radial, u, v);
  EXPECT_NEAR(u, -2.0f, 1.0e-6f);
  EXPECT_NEAR(v, 3.0f, 1.0e-6f);
}

}  // namespace
}  // namespace braxo
