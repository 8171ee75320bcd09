// Ray stepping and cell geometry: RAYSTP cell by cell against points sampled on the line,
// corners and the axis, RAYAXB on a regular grid given as corners, RAYTET's exits of a cube and
// of a skewed hexahedron against line-plane intersections, CELFAC's areas and normals, the mirror
// routines, the 3 by 3 helpers, and QUADVF against the catalogue's rectangle factors.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "models/radiation/hexahedral_cells.hpp"
#include "models/radiation/quadrilateral_view_factor.hpp"
#include "models/radiation/ring_ray_steps.hpp"
#include "support/slab_run.hpp"
#include "view_factor_closed_forms.hpp"

namespace braxo {
namespace {

using testing_support::parallel;
using testing_support::perpendicular;
using testing_support::ring;


// ---- Rings ------------------------------------------------------------------------------------

// Radii R(1..5) = 0, 1, 2, 3, 4 (ring I between R(I) and R(I+1)); planes X(1..5) = 0, 1, 2.5, 3,
// 4. The walks below stay within rings 1..3.
const float RTAB[5] = {0.0f, 1.0f, 2.0f, 3.0f, 4.0f};
const float XTAB[5] = {0.0f, 1.0f, 2.5f, 3.0f, 4.0f};

struct RingState {
  int32_t kdir = 0, kface = 0, i = 1, j = 1, iold = 0, jold = 0, ierr = 0;
  float rad, xa, y, z, dx, dy, dz;
};
void raystp(RingState& s) {
  RAYSTP(s.kdir, s.kface, s.i, s.j, s.iold, s.jold, s.rad, s.xa, s.y, s.z, s.dx, s.dy, s.dz,
         s.ierr, RTAB, XTAB, 5);
}
// The ring cell of a point, 0 outside the tables.
std::pair<int32_t, int32_t> ring_cell(double x, double r) {
  int32_t i = 0, j = 0;
  for (int32_t k = 1; k <= 3; ++k)
    if (r >= RTAB[k - 1] && r < RTAB[k]) i = k;
  for (int32_t k = 1; k <= 4; ++k)
    if (x >= XTAB[k - 1] && x < XTAB[k]) j = k;
  return {i, j};
}

// A ray from a random point of the rings (radial spread `spread`) in a random direction, in its
// ring cell; i = 0 when the point lies outside the tables.
RingState random_ray(std::mt19937& random, float spread) {
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  RingState s;
  s.xa = 0.5f + 3.0f * (0.5f + 0.5f * u(random));
  s.y = spread * (1.0f + u(random));
  s.z = 0.6f * spread * u(random);
  s.rad = std::hypot(s.y, s.z);
  s.dx = u(random), s.dy = u(random), s.dz = u(random);
  std::tie(s.i, s.j) = ring_cell(s.xa, s.rad);
  if (s.j == 0) s.i = 0;
  return s;
}

TEST(RingSteps, EveryStepCrossesIntoTheCellTheLinePassesNext) {
  std::mt19937 random(7);
  for (int ray = 0; ray < 200; ++ray) {
    RingState s = random_ray(random, 1.4f);
    if (s.i == 0) continue;
    for (int step = 0; step < 40 && s.i >= 1 && s.i <= 3 && s.j >= 1 && s.j <= 4; ++step) {
      const float x0 = s.xa, y0 = s.y, z0 = s.z;
      raystp(s);
      ASSERT_EQ(s.ierr, 0);
      // The midpoint of the step lies in the cell left, a point just beyond in the cell entered.
      const auto mid = ring_cell(0.5 * (x0 + s.xa), std::hypot(0.5 * (y0 + s.y), 0.5 * (z0 + s.z)));
      EXPECT_EQ(mid, std::make_pair(s.iold, s.jold)) << "ray " << ray << " step " << step;
      EXPECT_NEAR(std::hypot(s.y, s.z), s.rad, 1.0E-5f);
    }
  }
}

TEST(RingSteps, AxialRaysCornersAndTheAxis) {
  // Along the axis only: plane by plane, never a cylinder.
  RingState a{.rad = 0.5f, .xa = 0.5f, .y = 0.5f, .z = 0.0f, .dx = 1.0f, .dy = 0.0f, .dz = 0.0f};
  for (int32_t j = 2; j <= 4; ++j) {
    raystp(a);
    EXPECT_EQ(a.kface, 2);
    EXPECT_EQ(a.j, j);
    EXPECT_EQ(a.i, 1);
    EXPECT_EQ(a.xa, XTAB[j - 1]);
  }
  EXPECT_EQ(a.kdir, 2);
  // Aimed at the corner (x 1, r 1): both indices change, 0.001 % beyond the corner.
  RingState c{.rad = 0.5f, .xa = 0.5f, .y = 0.5f, .z = 0.0f, .dx = 0.5f, .dy = 0.5f, .dz = 0.0f};
  raystp(c);
  EXPECT_EQ(c.i, 2);
  EXPECT_EQ(c.j, 2);
  EXPECT_NEAR(c.xa, 0.5f + 0.5f * 1.00001f, 1.0E-6f);
  // Ring 1 reaches the axis: a ray through it goes straight on to the far side of ring 1.
  RingState through{.rad = 0.5f, .xa = 0.5f, .y = 0.5f, .z = 0.0f, .dx = 0.0f, .dy = -1.0f, .dz = 0.0f};
  raystp(through);
  EXPECT_EQ(through.kface, 1);
  EXPECT_EQ(through.i, 2);
  EXPECT_NEAR(through.y, -1.0f, 1.0E-6f);
  // Ring 2 moving inwards meets its inner cylinder.
  RingState in{.i = 2, .rad = 1.5f, .xa = 0.5f, .y = 1.5f, .z = 0.0f, .dx = 0.0f, .dy = -1.0f, .dz = 0.0f};
  raystp(in);
  EXPECT_EQ(in.kface, 3);
  EXPECT_EQ(in.i, 1);
  EXPECT_EQ(in.rad, 1.0f);
}

class RingStepFaults : public testing_support::SlabRun {};

TEST_F(RingStepFaults, ARayOutsideItsRingOrItsTablesIsFlagged) {
  // Outside its ring: the message, the step still made (with the outer distance of the step
  // before).
  RingState out{.rad = 1.5f, .xa = 0.5f, .y = 1.5f, .z = 0.0f, .dx = 1.0f, .dy = 0.0f, .dz = 0.0f};
  raystp(out);
  EXPECT_EQ(out.ierr, -1);
  EXPECT_TRUE(testing_support::window_has("EXIT OF RAY !!!"));
  EXPECT_NE(std::make_pair(out.i, out.j), std::make_pair(1, 1));
  // A cell beyond the tables: nothing is read or moved.
  RingState beyond{.i = 5, .rad = 4.5f, .xa = 0.5f, .y = 4.5f, .z = 0.0f, .dx = 1.0f, .dy = 0.0f,
                   .dz = 0.0f};
  raystp(beyond);
  EXPECT_EQ(beyond.ierr, -1);
  EXPECT_EQ(beyond.i, 5);
  EXPECT_EQ(beyond.xa, 0.5f);
}

TEST(RingSteps, TheBodyFittedStepOnARegularGridRepeatsTheRegularOne) {
  std::mt19937 random(11);
  int compared = 0;
  for (int ray = 0; ray < 100; ++ray) {
    RingState s = random_ray(random, 1.2f);
    if (s.i == 0) continue;
    RingState b = s;
    int32_t ks1 = 0, ks2 = 0, kside = 0;
    for (int step = 0; step < 40; ++step) {
      if (s.i < 1 || s.i > 3 || s.j < 1 || s.j > 4) break;
      const RingState before = s;
      // The cell's corners in order: (R(I), X(J+1)), (R(I), X(J)), (R(I+1), X(J)), (R(I+1),
      // X(J+1)), the first again.
      const float rc[5] = {RTAB[s.i - 1], RTAB[s.i - 1], RTAB[s.i], RTAB[s.i], RTAB[s.i - 1]};
      const float xc[5] = {XTAB[s.j], XTAB[s.j - 1], XTAB[s.j - 1], XTAB[s.j], XTAB[s.j]};
      raystp(s);
      RAYAXB(ks1, ks2, kside, b.i, b.j, b.iold, b.jold, rc, xc, b.rad, b.xa, b.y, b.z, b.dx, b.dy,
             b.dz, b.ierr);
      ASSERT_EQ(b.ierr, 0) << "ray " << ray;
      ASSERT_EQ(std::make_pair(b.i, b.j), std::make_pair(s.i, s.j))
          << "ray " << ray << " step " << step << " from " << before.i << "," << before.j
          << " r=" << before.rad << " x=" << before.xa << " d=" << before.dx << "," << before.dy
          << "," << before.dz << " y,z=" << before.y << "," << before.z;
      EXPECT_NEAR(b.xa, s.xa, 1.0E-4f);
      ++compared;
    }
  }
  EXPECT_GT(compared, 300);
}

TEST_F(RingStepFaults, ARayThatFindsNoSideIsNudgedThenCancelled) {
  // A cell of zero size: no side can be met.
  const float rc[5] = {1, 1, 1, 1, 1}, xc[5] = {1, 1, 1, 1, 1};
  int32_t ks1 = 0, ks2 = 0, kside = 0, i = 1, j = 1, iold = 0, jold = 0, ierr = 0;
  float rad = 5.0f, xa = 5.0f, y = 5.0f, z = 0.0f, dy = 0.0f, dz = 0.0f;
  const int64_t calls = rayaxb_calls;
  RAYAXB(ks1, ks2, kside, i, j, iold, jold, rc, xc, rad, xa, y, z, 1.0f, dy, dz, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(rayaxb_calls, calls + 1);
  EXPECT_TRUE(testing_support::window_has("Message from RAYAXB: numerical problem"));
  EXPECT_TRUE(testing_support::window_has(
      "Message from RAYAXB:                   ray cancelled, numerical problems"));
}

// ---- Hexahedral cells ------------------------------------------------------------------------

// A grid of 3 x 3 x 3 corners (2 x 2 x 2 cells): unit cubes mapped by x -> A x.
struct Skew {
  float a[3][3];
  Vec3 map(float x, float y, float z) const {
    return {a[0][0] * x + a[0][1] * y + a[0][2] * z, a[1][0] * x + a[1][1] * y + a[1][2] * z,
            a[2][0] * x + a[2][1] * y + a[2][2] * z};
  }
};
std::vector<Vec3> corner_table(const Skew& s) {
  std::vector<Vec3> t;
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) t.push_back(s.map(static_cast<float>(i), static_cast<float>(j),
                                                    static_cast<float>(k)));
  return t;
}
void use_table(const std::vector<Vec3>& t) {
  grid_corners = CornerGrid{};
  grid_corners.table = t;
  grid_corners.ni = grid_corners.nj = grid_corners.nk = 3;
}

TEST(HexahedralCells, RayExitsOfACubeAndASkewedCellAreLinePlaneIntersections) {
  const Skew skews[] = {{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
                        {{{1.2f, 0.3f, -0.2f}, {0.1f, 0.9f, 0.25f}, {-0.15f, 0.2f, 1.1f}}}};
  std::mt19937 random(3);
  std::uniform_real_distribution<float> u(0.2f, 0.8f), d(-1.0f, 1.0f);
  for (const Skew& s : skews) {
    const std::vector<Vec3> table = corner_table(s);
    use_table(table);
    for (int ray = 0; ray < 100; ++ray) {
      // From inside cell (1, 1, 1), in unit coordinates, mapped.
      const float p[3] = {u(random), u(random), u(random)};
      const float dir[3] = {d(random), d(random), d(random)};
      // Where the line leaves the unit cube: the nearest face plane ahead.
      double best = 1.0E30;
      int axis = -1, side = 0;
      for (int a = 0; a < 3; ++a) {
        if (dir[a] == 0.0f) continue;
        const double t = ((dir[a] > 0 ? 1.0 : 0.0) - p[a]) / dir[a];
        if (t < best) best = t, axis = a, side = dir[a] > 0 ? 1 : -1;
      }
      const Vec3 at = s.map(p[0], p[1], p[2]), step = s.map(dir[0], dir[1], dir[2]);
      const Vec3 expected = at + static_cast<float>(best) * step;
      std::array<int32_t, 3> cell = {1, 1, 1}, istep{};
      TetraOffsets ioff = {{{9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {9, 9, 9}}};
      Vec3 q = at;
      RAYTET(cell, istep, ioff, q, step);
      std::array<int32_t, 3> want = {0, 0, 0};
      want[static_cast<size_t>(axis)] = side;
      // Exits close to an edge are held 0.1 % inside their triangle.
      EXPECT_EQ(istep, want) << "ray " << ray;
      EXPECT_NEAR(q.x, expected.x, 2.0E-3f) << "ray " << ray;
      EXPECT_NEAR(q.y, expected.y, 2.0E-3f) << "ray " << ray;
      EXPECT_NEAR(q.z, expected.z, 2.0E-3f) << "ray " << ray;
      EXPECT_EQ(cell[static_cast<size_t>(axis)], 1 + side);
    }
  }
  // No direction: the ray cannot leave and is cancelled.
  const std::vector<Vec3> cube = corner_table(skews[0]);
  use_table(cube);
  std::array<int32_t, 3> cell = {1, 1, 1}, istep = {5, 5, 5};
  TetraOffsets ioff{};
  Vec3 q{0.5f, 0.5f, 0.5f};
  RAYTET(cell, istep, ioff, q, Vec3{});
  EXPECT_EQ(istep, (std::array<int32_t, 3>{0, 0, 0}));
  EXPECT_EQ(cell, (std::array<int32_t, 3>{1, 1, 1}));
  grid_corners = CornerGrid{};
}

TEST(HexahedralCells, FaceAreasNormalsAndTheLargerTriangle) {
  // A box of 2 x 3 x 5, and a wedge-shaped east face (its top corners pulled in).
  std::vector<Vec3> table = corner_table({{{2, 0, 0}, {0, 3, 0}, {0, 0, 5}}});
  use_table(table);
  int32_t idiag = 0;
  std::array<int32_t, 3> icorn{};
  TetraOffsets ioff{};
  float a1 = 0, a2 = 0;
  Vec3 n1, n2, p1, p2, p3, p4;
  struct Face {
    int32_t f;
    float area;
    Vec3 inward;
  };
  const Face faces[] = {{2, 15, {-1, 0, 0}}, {3, 15, {1, 0, 0}}, {4, 10, {0, -1, 0}},
                        {5, 10, {0, 1, 0}},  {6, 6, {0, 0, -1}}, {7, 6, {0, 0, 1}}};
  for (const Face& f : faces) {
    CELFAC(1, 1, 1, f.f, idiag, icorn, ioff, a1, a2, n1, n2, p1, p2, p3, p4);
    EXPECT_NEAR(a1 + a2, f.area, 1.0E-5f) << f.f;
    EXPECT_NEAR(dot(n1, f.inward), 1.0f, 1.0E-6f) << f.f;
    EXPECT_NEAR(dot(n2, f.inward), 1.0f, 1.0E-6f) << f.f;
    EXPECT_EQ(icorn, (std::array<int32_t, 3>{1, 1, 1}));
  }
  // Corner (2, 2, 2) of cell (1, 1, 1) moved inwards: the east face's triangle 1-3-4 shrinks.
  table[static_cast<size_t>(1 + 3 * (1 + 3 * 1))] = {1.0f, 3.0f, 5.0f};
  CELFAC(1, 1, 1, 2, idiag, icorn, ioff, a1, a2, n1, n2, p1, p2, p3, p4);
  EXPECT_EQ(idiag, a1 < a2 ? 2 : 1);
  const auto heron = [](Vec3 a, Vec3 b, Vec3 c) {
    const Vec3 n = cross(b - a, c - a);
    return 0.5f * std::sqrt(dot(n, n));
  };
  EXPECT_NEAR(a1, heron(p1, p2, p3), 1.0E-5f);
  EXPECT_NEAR(a2, heron(p1, p3, p4), 1.0E-5f);
  grid_corners = CornerGrid{};
}

TEST(HexahedralCells, MirrorsAndTheThreeByThreeHelpers) {
  Vec3 a{1, 2, 3}, b{-4, 5, 6}, c{7, 8, -9};
  int32_t face = 2;
  MIRRAY(1, 1, 1, face, a, b, c);
  EXPECT_EQ(face, 2);
  EXPECT_EQ(a.x, 1.0f);
  MIRRAY(-1, 1, 1, face, a, b, c);
  EXPECT_EQ(face, 3);
  EXPECT_EQ(a.x, -1.0f);
  EXPECT_EQ(b.x, 4.0f);
  EXPECT_EQ(c.y, 8.0f);
  face = 5;
  MIRRAY(1, -1, -1, face, a, b, c);
  EXPECT_EQ(face, 4);
  EXPECT_EQ(c.z, 9.0f);
  Vec3 v[6] = {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}, {5, 5, 5}, {6, 6, 6}};
  MIRPTS(1, 1, -1, v[0], v[1], v[2], v[3], v[4], v[5]);
  for (int k = 0; k < 6; ++k) EXPECT_EQ(v[k].z, -static_cast<float>(k + 1));
  // Columns (2, 0, 1), (1, 3, 0), (0, 1, 4): determinant 2*12 - 1*(0 - 1) = 25.
  const std::array<float, 9> m = {2, 0, 1, 1, 3, 0, 0, 1, 4};
  EXPECT_EQ(DET3(m), 25.0f);
  std::array<float, 3> rhs = {3, 4, 5};  // m (1, 1, 1)
  SOLV3(m, rhs);
  for (float x : rhs) EXPECT_NEAR(x, 1.0f, 1.0E-6f);
  std::array<float, 3> none = {1, 2, 3};
  SOLV3({1, 2, 3, 2, 4, 6, 0, 1, 1}, none);
  EXPECT_EQ(none, (std::array<float, 3>{1.0E20f, 1.0E20f, 1.0E20f}));
}

// ---- The contour integral of two quadrilaterals -------------------------------------------------

TEST(QuadrilateralFactor, TheContourIntegralMatchesTheCatalogue) {
  struct Case {
    const char* what;
    std::array<Vec3, 4> p, q;
    double area, expected;
  };
  const Case cases[] = {
      {"parallel unit squares one apart",
       {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}},
       {{{0, 0, 1}, {0, 1, 1}, {1, 1, 1}, {1, 0, 1}}},
       1.0, parallel(1, 1, 1)},
      {"parallel rectangles 2 x 0.5, 0.7 apart",
       {{{0, 0, 0}, {2, 0, 0}, {2, 0.5f, 0}, {0, 0.5f, 0}}},
       {{{0, 0, 0.7f}, {0, 0.5f, 0.7f}, {2, 0.5f, 0.7f}, {2, 0, 0.7f}}},
       1.0, parallel(2, 0.5, 0.7)},
      {"perpendicular unit squares with a common edge",
       {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}},
       {{{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}}},
       1.0, perpendicular(1, 1, 1)},
      {"perpendicular 2 x 1 to 0.5 x 1",
       {{{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {0, 2, 0}}},
       {{{0, 0, 0}, {0, 0, 0.5f}, {1, 0, 0.5f}, {1, 0, 0}}},
       2.0, perpendicular(2, 0.5, 1)},
  };
  EXPECT_NEAR(parallel(1, 1, 1), 0.19982, 1.0E-5);
  EXPECT_NEAR(perpendicular(1, 1, 1), 0.20004, 1.0E-5);
  for (const Case& c : cases) {
    float fa = -1.0f;
    QUADVF(fa, true, 1.0f, c.p[0], c.p[1], c.p[2], c.p[3], c.q[0], c.q[1], c.q[2], c.q[3]);
    EXPECT_NEAR(std::fabs(fa) / c.area, c.expected, 1.0E-4) << c.what;
  }
  // Far apart, without the force: the caller's point estimate stays.
  float fa = 0.123f;
  QUADVF(fa, false, 100.0f, cases[0].p[0], cases[0].p[1], cases[0].p[2], cases[0].p[3],
         cases[0].q[0], cases[0].q[1], cases[0].q[2], cases[0].q[3]);
  EXPECT_EQ(fa, 0.123f);
  // Close: replaced.
  QUADVF(fa, false, 1.0f, cases[0].p[0], cases[0].p[1], cases[0].p[2], cases[0].p[3],
         cases[0].q[0], cases[0].q[1], cases[0].q[2], cases[0].q[3]);
  EXPECT_NEAR(std::fabs(fa), parallel(1, 1, 1), 1.0E-4);
}

}  // namespace
}  // namespace braxo
