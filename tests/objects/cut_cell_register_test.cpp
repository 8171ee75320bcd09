// The centre mask against the exact inside test, the cut-cell register when limbs or objects
// meet in a cell, "#FAC", and the faults of the facet input: a limb range outside its block or an
// open surface stops the run; zero-area and repeated facets build without harm; a two-dimensional
// object without a section says so on the result file.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <tuple>
#include <vector>

#include "util/messages/stop.hpp"
#include "objects/cut_cell_geometry_case.hpp"
#include "rundata/file_references.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "window/console/recorded_unit.hpp"

namespace braxo::testing_support {
namespace {

using Cell = std::tuple<int, int, int>;

class Register : public CutCellGeometry {
 protected:
  std::set<Cell> cut_cells() const {
    std::set<Cell> s;
    for (int32_t iz = 1; iz <= NZ; ++iz)
      for (int32_t ix = 1; ix <= NX; ++ix)
        for (int32_t iy = 1; iy <= NY; ++iy)
          if (record(ix, iy, iz) != 0) s.insert({ix, iy, iz});
    return s;
  }
};

TEST_F(Register, CentreMaskIsTheInsideTest) {
  const std::vector<float> w = cell_widths(8, 1.0);
  // A box on grid planes: no cut cell, every cell of its box solid.
  build(box_facets({0.25, 0.25, 0.125}, {0.75, 0.625, 0.5}), w, w, w);
  EXPECT_EQ(NCUTC[1], 0);
  for (int32_t iz = 1; iz <= 8; ++iz)
    for (int32_t ix = 1; ix <= 8; ++ix)
      for (int32_t iy = 1; iy <= 8; ++iy) {
        const bool in = ix >= 3 && ix <= 6 && iy >= 3 && iy <= 5 && iz >= 2 && iz <= 4;
        EXPECT_EQ(centre_solid(ix, iy, iz), in) << ix << " " << iy << " " << iz;
      }
  // A cube of side 0.4 turned 30 degrees about z, one vertex on the node (0.5, 0.25).
  const double pi = std::acos(-1.0), t = pi / 6, s = 0.4;
  const double u[2] = {std::cos(t), std::sin(t)}, v[2] = {-std::sin(t), std::cos(t)};
  std::array<Point, 8> c;
  for (int k = 0; k < 8; ++k) {
    const double a = (k == 1 || k == 2 || k == 5 || k == 6) ? s : 0;
    const double b = (k == 2 || k == 3 || k == 6 || k == 7) ? s : 0;
    c[k] = {0.5 + a * u[0] + b * v[0], 0.25 + a * u[1] + b * v[1], k >= 4 ? 0.625 : 0.125};
  }
  TearDown();
  SetUp();
  build(hexahedron_facets(c), w, w, w, {.segmal = false});
  int inside = 0;
  for (int32_t iz = 1; iz <= 8; ++iz)
    for (int32_t ix = 1; ix <= 8; ++ix)
      for (int32_t iy = 1; iy <= 8; ++iy) {
        const double px = (ix - 0.5) / 8 - 0.5, py = (iy - 0.5) / 8 - 0.25, pz = (iz - 0.5) / 8;
        const double a = px * u[0] + py * u[1], b = px * v[0] + py * v[1];
        const bool in = a > 0 && a < s && b > 0 && b < s && pz > 0.125 && pz < 0.625;
        inside += in;
        EXPECT_EQ(centre_solid(ix, iy, iz), in) << ix << " " << iy << " " << iz;
      }
  EXPECT_GT(inside, 20);
}

// Two spheres as two limbs of one object, closer than a cell: a cell cut by both ends solid
// without a record, the others keep theirs, renumbered.
TEST_F(Register, ACellCutByTwoLimbsEndsSolid) {
  // Cells of 1/16 along each axis, 20 of them along x.
  const std::vector<float> w = cell_widths(16, 1.0), wx = cell_widths(20, 1.25);
  const BuildOptions o{.margin = 1.0 / 32};
  // The gap between them (x 0.575 to 0.615) lies in the cells of x index 10.
  const std::vector<Quad> a = sphere_facets({0.375, 0.5, 0.5}, 0.2, 8, 16);
  const std::vector<Quad> b = sphere_facets({0.815, 0.5, 0.5}, 0.2, 8, 16);
  build(a, wx, w, w, o);
  const std::set<Cell> cut_a = cut_cells();
  TearDown();
  SetUp();
  build(b, wx, w, w, o);
  const std::set<Cell> cut_b = cut_cells();
  TearDown();
  SetUp();
  std::vector<Quad> both = a;
  both.insert(both.end(), b.begin(), b.end());
  const int na = static_cast<int>(a.size());
  build(both, wx, w, w, o, {{1, na}, {na + 1, static_cast<int>(both.size())}});
  std::set<Cell> expected, shared;
  for (const Cell& c : cut_a) (cut_b.count(c) ? shared : expected).insert(c);
  for (const Cell& c : cut_b)
    if (!cut_a.count(c)) expected.insert(c);
  ASSERT_FALSE(shared.empty());
  EXPECT_EQ(cut_cells(), expected);
  for (const auto& [ix, iy, iz] : shared) EXPECT_EQ(mask(ix, iy, iz), 0b110);
  check_register();
}

// A box blockage (object 1) and a sphere (object 2) that reaches into it: no cell whose centre
// lies in the box's mask becomes a cut cell of the sphere.
TEST_F(Register, NoCutCellInsideAnotherBlockage) {
  const std::vector<float> w = cell_widths(16, 1.0);
  const BuildOptions o{.margin = 1.0 / 32};
  const std::vector<Quad> sphere = sphere_facets({0.5, 0.5, 0.5}, 0.3, 8, 16);
  build(sphere, w, w, w, o);
  const std::set<Cell> alone = cut_cells();
  TearDown();
  SetUp();
  build_objects({{"BIG", box_facets({-1, -1, -1}, {0.4375, 2, 2}), {}, true},
                 {"OB2", sphere, {}, true}},
                w, w, w, o);
  int inside = 0;
  for (const auto& [ix, iy, iz] : alone) {
    if (!centre_solid(ix, iy, iz, "BIG")) continue;
    ++inside;
    const int32_t r = record(ix, iy, iz);
    EXPECT_TRUE(r == 0 || std::lround(F[r + 65]) != 2) << ix << " " << iy << " " << iz;
  }
  EXPECT_GT(inside, 0);
  check_register();
}

// "#FAC" holds the solid share of each cut cell and 1 in the cells whose centres are solid.
TEST_F(Register, SolidShareInFac) {
  const std::vector<float> w = cell_widths(16, 1.0);
  BuildOptions o{.margin = 1.0 / 32};
  o.fac = true;
  build(sphere_facets({0.5, 0.47, 0.52}, 0.3, 16, 32), w, w, w, o);
  const int32_t ifac = IVARNM("#FAC");
  ASSERT_GT(ifac, 0);
  int cut = 0;
  for (int32_t iz = 1; iz <= NZ; ++iz)
    for (int32_t ix = 1; ix <= NX; ++ix)
      for (int32_t iy = 1; iy <= NY; ++iy) {
        const float fac = F[L0WFZ(ifac, iz) + (ix - 1) * NY + iy];
        const int32_t r = record(ix, iy, iz);
        if (r != 0) {
          ++cut;
          EXPECT_FLOAT_EQ(fac, F[r + 44] / (F[r + 44] + F[r + 22]));
        } else {
          EXPECT_EQ(fac, centre_solid(ix, iy, iz) ? 1.0f : 0.0f) << ix << " " << iy << " " << iz;
        }
      }
  EXPECT_GT(cut, 100);
}

// Faulty facets stop the build naming the object: a limb range outside its block, a surface
// that does not close (half a sphere; a cube without its top). A facet repeated exactly and a
// facet of no area leave a closed body closed; a body within a cell of the domain's edge, or
// reaching beyond it (a wall lining it), is cut like any other.
TEST_F(Register, FacetFaults) {
  const std::vector<float> w = cell_widths(8, 1.0);
  const std::vector<Quad> cube = box_facets({0.2, 0.2, 0.2}, {0.7, 0.7, 0.7});
  std::vector<Quad> half_sphere = sphere_facets({0.5, 0.5, 0.5}, 0.3, 8, 16);
  half_sphere.resize(half_sphere.size() / 2);
  const std::vector<Quad> open_cube(cube.begin(), cube.begin() + 5);
  struct Case {
    const char* what;
    std::vector<Quad> facets;
    std::vector<std::array<int, 2>> limbs;
    std::vector<const char*> message;
  };
  const Case cases[] = {
      {"limb 1 names no facet", cube, {{1, 0}, {1, 6}},
       {"VRPBGMCC: limb 1 of object 1 (OBJ) lists facets 1 to 0 of the 6"}},
      // The open side's area: 8 R^2 sin(pi/8) of the 16-gon, R 0.3.
      {"half a sphere", half_sphere, {},
       {"VRPBGMCC: the surface of object 1 (OBJ) does not close:",
        "the area vectors of its 64 facets sum to 2.755E-01 m2, of 5.475E-01 m2 in all"}},
      {"a cube without its top", open_cube, {},
       {"VRPBGMCC: the surface of object 1 (OBJ) does not close:",
        "the area vectors of its 5 facets sum to 2.500E-01 m2, of 1.250E+00 m2 in all"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    EXPECT_THROW(build(c.facets, w, w, w, {.stops = true}, c.limbs), RunStop);
    for (const char* line : c.message) EXPECT_TRUE(window_has(line)) << line;
  }
  // A sphere with a facet repeated and a facet of no area; a box from beyond the south edge to
  // a whole cell short of the north edge; cubes 0.05 from the east edge and 0.1 from the low one.
  std::vector<Quad> sphere = sphere_facets({0.5, 0.5, 0.5}, 0.3, 8, 16);
  sphere.push_back(sphere.front());
  sphere.push_back({sphere[3][0], sphere[3][0], sphere[3][0], sphere[3][0]});
  for (const std::vector<Quad>& good :
       {sphere, box_facets({0.2, -1.0, 0.2}, {0.7, 0.875, 0.7}),
        box_facets({0.2, 0.2, 0.2}, {0.95, 0.7, 0.7}), box_facets({0.2, 0.2, 0.1}, {0.7, 0.7, 0.7})}) {
    TearDown();
    SetUp();
    build(good, w, w, w);
    EXPECT_GT(NCUTC[1], 0);
    check_register();
  }
}

// A one-cell-thick run whose object is only flat end facets: they go, and the result file says
// that the object has no section.
TEST_F(Register, AThinObjectWithoutSection) {
  const std::vector<float> w = cell_widths(8, 1.0);
  RecordedUnit result(31);
  FREFTB[14].LU = 31;
  build(box_facets({0.2, 0.2, 0.0}, {0.7, 0.7, 1.0}), w, w, {1.0f});
  EXPECT_GT(NCUTC[1], 0) << "a prism of one cell: its section cut from the far end plane";
  TearDown();
  SetUp();
  const Point p0{0.2, 0.2, 1.0}, p1{0.7, 0.2, 1.0}, p2{0.7, 0.7, 1.0}, p3{0.2, 0.7, 1.0};
  const Point q0{0.2, 0.2, 0.0}, q1{0.7, 0.2, 0.0}, q2{0.7, 0.7, 0.0}, q3{0.2, 0.7, 0.0};
  FREFTB[14].LU = 31;
  build({{p0, p1, p2, p3}, {q0, q3, q2, q1}}, w, w, {1.0f});
  FREFTB[14].LU = 0;
  const std::vector<std::string> lines = result.records();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), " THE OBJECT CAN NOT BE DETECTED, IVRP=           1");
}

}  // namespace
}  // namespace braxo::testing_support
