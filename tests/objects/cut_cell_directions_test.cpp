// A cut-cell body poses the same problem whichever way the stream crosses the slabs: a sphere with
// the grid and facets turned so that the stream runs along x, y or z gives one field (the slab
// march sees it along the slabs, across them and in them). A body that runs out of the grid
// without end faces is cut as its closed twin; one that is open inside the grid stops, naming
// the open end.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "objects/cut_cell_geometry_case.hpp"
#include "support/case_result.hpp"
#include "support/sphere_cutcell_case.hpp"
#include "util/messages/stop.hpp"

namespace braxo::testing_support {
namespace {

// The 44 geometry words of a cut-cell record.
using Record = std::array<float, 44>;

class OpenEnds : public CutCellGeometry {
 protected:
  // Every cut cell's record and every cell's centre mark, after a build.
  struct Built {
    std::map<std::array<int, 3>, Record> records;
    std::vector<bool> solid;
  };
  Built cells() const {
    Built b;
    for (int32_t iz = 1; iz <= NZ; ++iz)
      for (int32_t ix = 1; ix <= NX; ++ix)
        for (int32_t iy = 1; iy <= NY; ++iy) {
          b.solid.push_back(centre_solid(ix, iy, iz));
          const int32_t r = record(ix, iy, iz);
          if (r == 0) continue;
          Record w;
          std::copy_n(F + r + 1, w.size(), w.begin());
          b.records[{ix, iy, iz}] = w;
        }
    return b;
  }
};

// A polygon (corners counter-clockwise in the two directions after `axis`, cyclically) drawn out
// along the axis from lo to hi: its sides, and with `ends` its end faces as the given
// rectangles (u0, u1, v0, v1) that tile it.
std::vector<Quad> extruded(int axis, const std::vector<std::array<double, 2>>& polygon, double lo,
                           double hi, const std::vector<std::array<double, 4>>& ends = {}) {
  const int ia = (axis + 1) % 3, ib = (axis + 2) % 3;
  const auto at = [&](double u, double v, double h) {
    Point p{};
    p[ia] = u, p[ib] = v, p[axis] = h;
    return p;
  };
  std::vector<Quad> f;
  for (size_t k = 0; k < polygon.size(); ++k) {
    const auto& a = polygon[k];
    const auto& b = polygon[(k + 1) % polygon.size()];
    f.push_back({at(a[0], a[1], lo), at(b[0], b[1], lo), at(b[0], b[1], hi), at(a[0], a[1], hi)});
  }
  for (const auto& r : ends) {
    f.push_back({at(r[0], r[2], lo), at(r[0], r[3], lo), at(r[1], r[3], lo), at(r[1], r[2], lo)});
    f.push_back({at(r[0], r[2], hi), at(r[1], r[2], hi), at(r[1], r[3], hi), at(r[0], r[3], hi)});
  }
  return f;
}

// A prism given only its sides, open where it meets (or passes) the edge of the grid, marks the
// same centres and makes the same cut cells, word for word within rounding, as its closed twin:
// a 64-gon through three slabs as the cylinder example laid on three slabs, the same across the
// grid's x ends and reaching beyond the grid, and an L-shaped section.
TEST_F(OpenEnds, APrismThroughTheGridIsCutAsItsClosedTwin) {
  const double pi = std::acos(-1.0);
  std::vector<std::array<double, 2>> gon;
  for (int k = 0; k < 64; ++k)
    gon.push_back({0.503 + 0.31 * std::cos(2 * pi * k / 64), 0.487 + 0.31 * std::sin(2 * pi * k / 64)});
  // An L, whose end is not convex but seen whole from its centroid.
  const std::vector<std::array<double, 2>> ell = {{0.23, 0.27}, {0.71, 0.27}, {0.71, 0.49},
                                                  {0.47, 0.49}, {0.47, 0.73}, {0.23, 0.73}};
  const std::vector<std::array<double, 4>> ell_ends = {{0.23, 0.71, 0.27, 0.49},
                                                       {0.23, 0.47, 0.49, 0.73}};
  struct Case {
    const char* what;
    int axis;
    std::vector<Quad> open, closed;
  };
  const Case cases[] = {
      {"64-gon along z, three slabs", 2, extruded(2, gon, 0.0, 1.0),
       prism_facets(2, 0.503, 0.487, 0.31, 64, 0.0, 1.0)},
      {"64-gon along x", 0, extruded(0, gon, 0.0, 1.0),
       prism_facets(0, 0.503, 0.487, 0.31, 64, 0.0, 1.0)},
      {"64-gon along z beyond the grid", 2, extruded(2, gon, -0.5, 1.5),
       prism_facets(2, 0.503, 0.487, 0.31, 64, -0.5, 1.5)},
      {"L along y", 1, extruded(1, ell, 0.0, 1.0), extruded(1, ell, 0.0, 1.0, ell_ends)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<float> w[3];
    for (int a = 0; a < 3; ++a) w[a] = cell_widths(a == c.axis ? 3 : 10, 1.0);
    TearDown();
    SetUp();
    build(c.closed, w[0], w[1], w[2]);
    const Built closed = cells();
    TearDown();
    SetUp();
    build(c.open, w[0], w[1], w[2]);
    const Built open = cells();
    EXPECT_EQ(open.solid, closed.solid);
    ASSERT_EQ(open.records.size(), closed.records.size());
    EXPECT_GE(closed.records.size(), 60u);
    for (const auto& [cell, words] : closed.records) {
      const auto o = open.records.find(cell);
      ASSERT_NE(o, open.records.end()) << cell[0] << " " << cell[1] << " " << cell[2];
      for (size_t k = 0; k < words.size(); ++k)
        EXPECT_NEAR(o->second[k], words[k], 1.0e-6f * (1.0f + std::fabs(words[k])))
            << "word " << k + 1 << " of cell " << cell[0] << " " << cell[1] << " " << cell[2];
    }
  }
}

// Ends that cannot be closed stop the build naming them: a square tube from z 0.4 to 0.9, its
// ends inside the grid (its facets' area vectors cancel, so only its open edges show them), and
// a U through the grid, whose ends its centroid does not see whole.
TEST_F(OpenEnds, EndsThatCannotBeClosedStopTheBuildNamingThem) {
  const std::vector<float> w = cell_widths(10, 1.0), wz = cell_widths(3, 1.0);
  const std::vector<std::array<double, 2>> square = {{0.25, 0.25}, {0.75, 0.25}, {0.75, 0.75},
                                                     {0.25, 0.75}};
  const std::vector<std::array<double, 2>> u = {{0.25, 0.25}, {0.75, 0.25}, {0.75, 0.75},
                                                {0.625, 0.75}, {0.625, 0.375}, {0.375, 0.375},
                                                {0.375, 0.75}, {0.25, 0.75}};
  struct Case {
    const char* what;
    std::vector<Quad> facets;
    std::vector<const char*> ends;
  };
  const Case cases[] = {
      {"a tube ending inside the grid", extruded(2, square, 0.4, 0.9),
       {"open end of 4 edges in the plane z = 4.000E-01,",
        "open end of 4 edges in the plane z = 9.000E-01,",
        "x from 2.500E-01 to 7.500E-01, y from 2.500E-01 to 7.500E-01"}},
      {"a U through the grid", extruded(2, u, 0.0, 1.0),
       {"open end of 8 edges in the plane z = 0.000E+00,",
        "open end of 8 edges in the plane z = 1.000E+00,"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    EXPECT_THROW(build(c.facets, w, w, wz, {.stops = true}), RunStop);
    EXPECT_TRUE(window_has("VRPBGMCC: the surface of object 1 (OBJ) has open ends it cannot close:"));
    for (const char* line : c.ends) EXPECT_TRUE(window_has(line)) << line;
    EXPECT_TRUE(window_has("an end lying flat on or beyond a boundary plane of the grid is closed there"));
  }
}

// The sphere at Re 20 with the stream along x, y and z: the same field in the stream's frame to
// the convergence tolerance (before the mends the stream across the slabs gave a drag 17 % low
// and velocities 0.3 U apart near the body), the same drag.
TEST(CutCellDirections, ASphereGivesOneFieldWhicheverWayTheStreamCrossesTheSlabs) {
  StreamFields fields[3];
  double drag[3];
  for (int axis : {0, 1, 2}) {
    SCOPED_TRACE(::testing::Message() << "stream along " << "xyz"[axis]);
    const CaseResult r = run_case(sphere_cutcell(axis), sphere_cutcell_files(axis), 120);
    const std::vector<std::string> ending = ending_lines(r.print_out);
    ASSERT_FALSE(ending.empty());
    EXPECT_EQ(ending.front().rfind("Converged in", 0), 0u) << ending.front();
    fields[axis] = sphere_stream_fields(r, axis);
    drag[axis] = sphere_drag(fields[axis]);
  }
  const StreamFields& x = fields[0];
  for (int axis : {1, 2}) {
    SCOPED_TRACE(::testing::Message() << "stream along " << "xyz"[axis]);
    const StreamFields& o = fields[axis];
    double du = 0.0, dp = 0.0;
    for (size_t c = 0; c < x.p.size(); ++c) {
      du = std::max({du, std::fabs(double{x.along[c]} - o.along[c]),
                     std::fabs(double{x.across1[c]} - o.across1[c]),
                     std::fabs(double{x.across2[c]} - o.across2[c])});
      dp = std::max(dp, std::fabs(double{x.p[c]} - o.p[c]));
    }
    std::printf("stream along x and %c: Cd %.4f and %.4f, velocities within %.2e U, pressures %.2e\n",
                "xyz"[axis], drag[0], drag[axis], du, dp);
    // Measured 5E-5 and 1.7E-3 (in a cut cell of little fluid); the unit is U and rho U^2.
    EXPECT_LT(du, 5.0e-4);
    EXPECT_LT(dp, 5.0e-3);
    EXPECT_NEAR(drag[axis], drag[0], 1.0e-4 * drag[0]);
  }
}

}  // namespace
}  // namespace braxo::testing_support
