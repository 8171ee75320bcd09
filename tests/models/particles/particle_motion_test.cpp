// The particle's step: walls, exits, cyclic joins and symmetry faces, the cut of a step at a
// face, the halving of a step that goes out of reach, and the reflection at walls of structured
// and body-fitted grids. Stubborn particles (GPTYPE 20) keep their velocity between walls, so
// their tracks are folded straight lines.
#include "models/particles/particle_motion.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "models/particles/cell_geometry.hpp"
#include "models/particles/tracker_case.hpp"
#include "models/particles/tracking_loop.hpp"

namespace braxo {
namespace {

using Motion = testing_support::TrackerCase;

float speed(float u, float v, float w) { return std::sqrt(u * u + v * v + w * w); }

// The position on a straight line folded into [0, length] by reflection.
double folded(double s, double length) {
  double r = std::fmod(s, 2.0 * length);
  if (r < 0.0) r += 2.0 * length;
  return r > length ? 2.0 * length - r : r;
}

// A stubborn particle in the 4 x 3 x 2 unit box: one towards the east wall from x = 0.9.
void towards_east_wall(Motion& c, int32_t wall_condition, float restitution) {
  c.settings(20);
  IG[19] = wall_condition;
  RG[84] = restitution;
  RG[83] = 0.15f;
  c.start_run();
  c.add_records(1, 0.9f, 0.4f, 0.4f, 1.0f, 0.5f);
  c.log_steps();
  Motion::pass(false);
}

TEST_F(Motion, WallsStopOrReflectAParticle1E7InsideTheFace) {
  struct Case {
    const char* what;
    int32_t gwallc;
    float gwrest;
    int32_t mvstat;
    float u_after;  // the x velocity once the wall is met
  };
  const Case cases[] = {{"restitution 0.5: half the normal velocity back", 3, 0.5f, 3, -0.5f},
                        {"restitution 1: all of it", 3, 1.0f, 3, -1.0f},
                        {"sticking wall: stopped", 2, 0.5f, 2, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    towards_east_wall(*this, c.gwallc, c.gwrest);
    ASSERT_FALSE(steps().empty());
    const auto& hit = steps().front();
    EXPECT_EQ(hit.mvstat, c.mvstat);
    EXPECT_NEAR(hit.gdt, 0.1f, 1.0e-6f);
    EXPECT_EQ(hit.x, 1.0f - 1.0e-7f);
    EXPECT_NEAR(hit.y, 0.45f, 1.0e-6f);
    EXPECT_EQ(hit.u, c.u_after);
    EXPECT_EQ(hit.v, c.gwallc == 2 ? 0.0f : 0.5f);  // the tangential part is kept
  }
}

// Symmetry patches reflect the normal velocity in full, whatever the restitution.
TEST_F(Motion, SymmetryFacesReverseTheNormalVelocityInFull) {
  settings(20);
  IG[19] = 3;
  RG[84] = 0.5f;
  RG[83] = 0.15f;
  patch("GSYM", 2.0f, NX, NX, 1, NY);
  start_run();
  add_records(1, 0.9f, 0.4f, 0.4f, 1.0f);
  log_steps();
  pass(false);
  ASSERT_FALSE(steps().empty());
  EXPECT_EQ(steps().front().mvstat, 6);
  EXPECT_EQ(steps().front().u, -1.0f);
}

// A particle that leaves the last column of an x-cyclic grid comes back into column 1 at x = 0.
TEST_F(Motion, ACyclicJoinTakesTheParticleToTheOtherEnd) {
  settings(20);
  x_cyclic();
  RG[83] = 0.15f;
  start_run();
  add_records(1, 0.95f, 0.4f, 0.4f, 1.0f);
  log_steps();
  pass(false);
  ASSERT_GE(steps().size(), 2u);
  EXPECT_EQ(steps()[0].mvstat, 5);
  EXPECT_EQ(steps()[0].x, 0.0f);
  EXPECT_EQ(TRKCOM.IXPARN, 1);
  EXPECT_GT(steps()[1].x, 0.0f);
}

// Through an open face the step ends beyond it by 2 % of the travel time, or half the gap to the
// face met before, whichever is less; at a wall it ends at the face; a face beyond the step is
// not reached.
TEST_F(Motion, TheStepIsCutAtTheFaceItReaches) {
  struct Case {
    const char* what;
    int32_t type;
    float travt, margin, gdt;
    float expected_gdt;
    int32_t expected_ihit;
  };
  const Case cases[] = {{"open, far gap: 2 %", FACE_OPEN, 1.0f, 1.0f, 2.0f, 1.02f, 1},
                        {"open, near gap: half of it", FACE_OPEN, 1.0f, 0.01f, 2.0f, 1.005f, 1},
                        {"wall: at the face", FACE_WALL, 1.0f, 1.0f, 2.0f, 1.0f, 1},
                        {"beyond the step", FACE_OPEN, 3.0f, 1.0f, 2.0f, 2.0f, 0},
                        {"at least GDTMIN", FACE_WALL, 0.0f, 1.0f, 2.0f, 1.0e-7f, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TrackerCommon& t = TRKCOM;
    t.NFACE[0] = c.type;
    t.GDT = c.gdt;
    float travt = c.travt;
    int32_t ihit = 1;
    FNALDT(travt, c.margin, ihit);
    EXPECT_FLOAT_EQ(t.GDT, c.expected_gdt);
    EXPECT_EQ(ihit, c.expected_ihit);
  }
}

// In an interior cell of a 4 x 4 x 4 box a step that would carry the particle two cells on is
// halved until the neighbour search finds it.
TEST_F(Motion, AStepOutOfReachIsHalved) {
  settings(20);
  grid(4, 4, 4);
  RG[83] = 0.4f;
  start_run();
  add_records(1, 0.3f, 0.4f, 0.4f);
  trkius_entry = [](int32_t ipoint, int32_t isub) {
    if (ipoint == 3 && TRKCOM.JTSCOU == 1) TRKCOM.UCPARN = 0.5f;  // 0.5 m in the step of 1 s
    Motion::log_steps_hook(ipoint, isub);
  };
  pass(false);
  ASSERT_FALSE(steps().empty());
  EXPECT_EQ(steps()[0].gdt, 0.5f);
  EXPECT_FLOAT_EQ(steps()[0].x, 0.55f);
  EXPECT_EQ(steps()[0].mvstat, -1);
  EXPECT_EQ(TRKCOM.IXPARN, 3);
}

// NZ = 1: z is not a direction of the grid; a drop falling in z never crosses a z face.
TEST_F(Motion, ADirectionWithASingleCellHasNoCrossings) {
  settings(30);
  grid(4, 3, 1);
  IG[15] = 20;
  RG[98] = -9.81f;
  start_run();
  add_records(1, 0.4f, 0.4f, 0.5f);
  log_steps();
  pass(false);
  EXPECT_EQ(TRKCOM.IFATE, 7);
  for (const auto& s : steps()) EXPECT_EQ(s.mvstat, 0);
  EXPECT_LT(steps().back().w, 0.0f);
}

// A stubborn particle in a closed box of 5 x 4 x 3 cells with walls of restitution 1 keeps its
// speed over 100 bounces and stays on the folded straight line within 1E-5 of the box.
TEST_F(Motion, AStubbornParticleBouncesRoundAClosedBoxOnItsFoldedLine) {
  settings(20);
  grid(5, 4, 3);
  IG[19] = 3;
  RG[84] = 1.0f;
  RG[83] = 8.0f;
  start_run();
  const float x0 = 0.3f, y0 = 0.45f, z0 = 0.6f, u = 7.0f, v = -5.0f, w = 3.0f;
  add_records(1, x0, y0, z0, u, v, w);
  log_steps();
  pass(false);
  int32_t bounces = 0;
  for (const auto& s : steps()) {
    bounces += s.mvstat == 3;
    EXPECT_NEAR(speed(s.u, s.v, s.w), speed(u, v, w), 1.0e-5f * speed(u, v, w));
    EXPECT_NEAR(s.x, folded(x0 + u * s.time, 1.0), 1.0e-5) << s.time;
    EXPECT_NEAR(s.y, folded(y0 + v * s.time, 1.0), 1.0e-5) << s.time;
    EXPECT_NEAR(s.z, folded(z0 + w * s.time, 1.0), 1.0e-5) << s.time;
  }
  EXPECT_GE(bounces, 100);
}

// A sheared body-fitted box (x' = x + 0.4 y + 0.2 z): at its skewed walls a particle leaves with
// v - 2 (v.n) n, keeps its speed and stays inside.
TEST_F(Motion, BodyFittedWallsReflectAboutTheirNormals) {
  settings(20);
  sheared_box(0.4f, 0.2f);
  IG[19] = 3;
  RG[84] = 1.0f;
  RG[83] = 3.0f;
  start_run();
  const float u = 1.3f, v = -0.7f, w = 0.5f;
  add_records(1, 0.6f, 0.5f, 0.5f, u, v, w);
  log_steps();
  pass(false);
  int32_t bounces = 0;
  for (const auto& s : steps()) {
    bounces += s.mvstat == 3;
    EXPECT_NEAR(speed(s.u, s.v, s.w), speed(u, v, w), 1.0e-5f * speed(u, v, w)) << s.time;
    const float xs = s.x - 0.4f * s.y - 0.2f * s.z;  // the box's own x
    EXPECT_GE(xs, -1.0e-5f);
    EXPECT_LE(xs, 1.0f + 1.0e-5f);
    EXPECT_GE(s.y, -1.0e-5f);
    EXPECT_LE(s.y, 1.0f + 1.0e-5f);
    EXPECT_GE(s.z, -1.0e-5f);
    EXPECT_LE(s.z, 1.0f + 1.0e-5f);
  }
  EXPECT_GE(bounces, 5);
  // The rule itself at the skewed west face of the first cell: n = -(1, -0.4, -0.2)/|.|.
  FACECH(1, 2, 1);
  TrackerCommon& t = TRKCOM;
  t.UCPARN = -1.0f;
  t.VCPARN = 0.3f;
  t.WCPARN = 0.2f;
  t.WALRST = 1.0f;
  BOUNCE(2, 3);
  const double norm = std::sqrt(1.0 + 0.16 + 0.04);
  const double n[3] = {-1.0 / norm, 0.4 / norm, 0.2 / norm};
  const double vel[3] = {-1.0, 0.3, 0.2};
  const double vn = vel[0] * n[0] + vel[1] * n[1] + vel[2] * n[2];
  EXPECT_NEAR(t.UCPARN, vel[0] - 2.0 * vn * n[0], 1.0e-6);
  EXPECT_NEAR(t.VCPARN, vel[1] - 2.0 * vn * n[1], 1.0e-6);
  EXPECT_NEAR(t.WCPARN, vel[2] - 2.0 * vn * n[2], 1.0e-6);
}

// Polar grids: at the axis of an axisymmetric case the radial velocity turns outwards; elsewhere
// the normal polar component is reversed times the restitution.
TEST_F(Motion, BounceOnPolarGrids) {
  settings(20);
  grid(4, 3, 2, 1.0f, 1.0f, 1.0f);
  CARTES = false;
  start_run();
  TrackerCommon& t = TRKCOM;
  t.XPPARN = 0.3f;
  t.WALRST = 0.5f;
  t.UPPARN = 0.2f;
  t.VPPARN = -0.8f;
  t.WPPARN = 0.1f;
  BOUNCE(4, 4);
  EXPECT_EQ(t.VPPARN, 0.8f);
  double u, v;
  polar_velocity_to_cartesian(0.3f, 0.2f, 0.8f, u, v);
  EXPECT_FLOAT_EQ(t.UCPARN, u);
  EXPECT_FLOAT_EQ(t.VCPARN, v);
  BOUNCE(3, 3);
  EXPECT_FLOAT_EQ(t.VPPARN, -0.4f);
  EXPECT_FLOAT_EQ(t.WCPARN, 0.1f);
}

}  // namespace
}  // namespace braxo
