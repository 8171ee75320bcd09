// Ring configuration factors against closed forms evaluated here: coaxial discs and rings, a
// cylinder to its end disc and to itself, adjacent sections, concentric cylinders over the range
// where they see each other, a ring under a cylinder standing on its inner edge; the contour
// quadrature over the full ring and over sectors that add up to it; the body-fitted entry; the
// stops.
#include "models/radiation/ring_configuration_factors.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "util/messages/stop.hpp"
#include "support/slab_run.hpp"
#include "view_factor_closed_forms.hpp"

namespace braxo {
namespace {

using testing_support::adjacent;
using testing_support::cylinder_to_end;
using testing_support::disc;
using testing_support::inner_to_outer;
using testing_support::kPi;
using testing_support::ring;

using testing_support::has_line;


// A face for AXIAL: ends a and b with their radial (I) and axial (J) indices, and its area.
struct RingFace {
  float ra, xa, rb, xb;
  int32_t ia, ja, ib, jb;
  float area;
};
float axial(const RingFace& f1, const RingFace& f2, float th1 = 180.0f, float th2 = 0.0f) {
  float f = -1.0f;
  AXIAL(f, f1.area, f2.area, f1.ra, f1.xa, f1.rb, f1.xb, f2.ra, f2.xa, f2.rb, f2.xb, f1.ia, f1.ja,
        f1.ib, f1.jb, f2.ia, f2.ja, f2.ib, f2.jb, th1, th2);
  return f;
}
float quadrature(const RingFace& f1, const RingFace& f2, float th1, float th2) {
  float f = 0.0f;
  AXQUAD(f, f1.area, f1.ra, f1.xa, f1.rb, f1.xb, f2.ra, f2.xa, f2.rb, f2.xb, th1, th2);
  return std::fabs(f);
}

// Radii 0, 0.5, 1, 2 at I = 1..4; axial planes 0, 1, 1.5, 2, 3 at J = 1..5.
constexpr float R[5] = {0, 0.0f, 0.5f, 1.0f, 2.0f};
constexpr float X[6] = {0, 0.0f, 1.0f, 1.5f, 2.0f, 3.0f};
RingFace disc_face(int32_t io, int32_t ii, int32_t j) {
  return {R[io], X[j], R[ii], X[j], io, j, ii, j,
          static_cast<float>(kPi * (R[io] * R[io] - R[ii] * R[ii]))};
}
RingFace cylinder_face(int32_t i, int32_t ja, int32_t jb) {
  return {R[i], X[ja], R[i], X[jb], i, ja, i, jb,
          static_cast<float>(2.0 * kPi * R[i] * std::fabs(X[jb] - X[ja]))};
}

struct Case {
  const char* what;
  RingFace one, two;
  double expected;
  bool seen_whole;  // apart, facing over the whole ring: the quadrature agrees too
};

TEST(RingFactors, ClosedFormsOfTheRingAgreeWithTheCatalogue) {
  const Case cases[] = {
      {"discs r = h", disc_face(3, 1, 1), disc_face(3, 1, 2), disc(1, 1, 1), true},
      {"discs of unequal radii", disc_face(2, 1, 1), disc_face(4, 1, 3), disc(0.5, 2, 1.5), true},
      {"rings", disc_face(3, 2, 1), disc_face(4, 3, 2), ring(1, 0.5, 2, 1, 1), true},
      {"disc to ring", disc_face(2, 1, 1), disc_face(4, 2, 5), ring(0.5, 0, 2, 0.5, 3), true},
      {"cylinder to end disc", cylinder_face(3, 1, 4), disc_face(3, 1, 4), cylinder_to_end(2),
       false},
      {"end disc to cylinder", disc_face(3, 1, 1), cylinder_face(3, 1, 4),
       4.0 * cylinder_to_end(2), false},
      {"cylinder to itself", cylinder_face(3, 1, 4), cylinder_face(3, 1, 4),
       1.0 - 2.0 * cylinder_to_end(2), false},
      {"adjacent sections", cylinder_face(3, 1, 2), cylinder_face(3, 2, 4), adjacent(1, 1), false},
      {"adjacent sections, the other way", cylinder_face(3, 2, 5), cylinder_face(3, 1, 2),
       adjacent(2, 1), false},
      {"two rings in one plane", disc_face(2, 1, 3), disc_face(4, 3, 3), 0.0, false},
      // Numerical integration over the ring and the cylinder's visible half, extrapolated.
      {"ring under a cylinder on its inner edge", disc_face(4, 3, 1), cylinder_face(3, 1, 2),
       0.1786, false},
  };
  for (const Case& c : cases) {
    const double tolerance = c.expected == 0.1786 ? 5.0E-4 : 2.0E-5;
    EXPECT_NEAR(axial(c.one, c.two), c.expected, tolerance) << c.what;
    if (c.seen_whole) {
      EXPECT_NEAR(quadrature(c.one, c.two, 180.0f, 0.0f), c.expected, 1.0E-4) << c.what;
    }
  }
}

TEST(RingFactors, ConcentricCylindersOverTheRangeWhereTheySeeEachOther) {
  // Radius 1 inside radius 2, length 2: a point of the inner surface sees the outer one within
  // 60 degrees of its own azimuth (2 cos 60 = 1).
  const RingFace inner = cylinder_face(3, 1, 4), outer = cylinder_face(4, 1, 4);
  EXPECT_NEAR(axial(inner, outer, 60.0f, 0.0f), inner_to_outer(2.0, 2.0), 1.0E-4);
  EXPECT_NEAR(quadrature(inner, outer, 60.0f, 0.0f), inner_to_outer(2.0, 2.0), 1.0E-4);
}

TEST(RingFactors, SectorsAddUpToTheRingAndTheSectorLeftOutIsSubtracted) {
  const RingFace one = disc_face(3, 1, 1), two = disc_face(3, 1, 2);
  double sum = 0.0;
  for (int s = 1; s <= 18; ++s)
    sum += quadrature(one, two, 190.0f - 10.0f * s, 180.0f - 10.0f * s);
  EXPECT_NEAR(sum, disc(1, 1, 1), 1.0E-5);
  // A range starting at 1 degree or more is the quadrature's alone; one reaching 0 is the closed
  // form less the part above it.
  EXPECT_EQ(axial(one, two, 90.0f, 10.0f), quadrature(one, two, 90.0f, 10.0f));
  EXPECT_NEAR(axial(one, two, 90.0f, 0.0f), quadrature(one, two, 90.0f, 0.0f), 1.0E-5);
  EXPECT_NEAR(axial(one, two, 90.0f, 0.0f) + quadrature(one, two, 180.0f, 90.0f), disc(1, 1, 1),
              1.0E-5);
}

TEST(RingFactors, ClosedFormMembersOnTheirOwn) {
  // DSKCYL: a cylinder of relative length h to its end disc; the radius raised from 0.
  float f = 0.0f, a = 1.0f;
  DSKCYL(f, a, 0.0f, 1.0f, 3.0f);
  EXPECT_NEAR(f, cylinder_to_end(3.0), 1.0E-6);
  a = 0.0f;
  DSKCYL(f, a, 0.0f, 1.0f, 1.0f);
  EXPECT_EQ(a, 1.0E-6f);
  EXPECT_TRUE(std::isfinite(f));
  // DISKVF of touching rings (separation 0, raised): finite.
  DISKVF(f, static_cast<float>(kPi * 0.75), 1.0f, 0.0f, 0.5f, 0.0f, 1.0f, 0.0f, 0.5f, 0.0f);
  EXPECT_TRUE(std::isfinite(f));
  // CONVF: a frustum's inside to its end disc equals the disc-rule value; CONDSK from the other
  // face gives the reciprocal.
  CONVF(f, 1.0f, 0.0f, 1.0f, 2.0f, 1.0f, 2.0f, 0.0f, 2.0f);
  EXPECT_NEAR(f, cylinder_to_end(2.0), 1.0E-6);
  float f12 = 0.0f, f21 = 0.0f;
  CONDSK(f12, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 3.0f, 1);
  CONDSK(f21, 1.0f, 1.0f, 1.0f, 3.0f, 1.0f, 0.0f, 1.0f, 1.0f, 2);
  EXPECT_NEAR(f12, adjacent(1, 2), 1.0E-6);
  EXPECT_NEAR(f21, adjacent(1, 2), 1.0E-6);
}

TEST(RingFactors, TheBodyFittedEntryGivesTheSameFactors) {
  const auto axibf = [](const RingFace& f1, const RingFace& f2, float g1, float g3, float th1,
                        float th2) {
    float f = -1.0f;
    AXIBF(f, f1.area, f2.area, g1, 0.0f, g3, 0.0f, f1.ra, f1.xa, f1.rb, f1.xb, f2.ra, f2.xa,
          f2.rb, f2.xb, f1.ia, f1.ja, f1.ib, f1.jb, f2.ia, f2.ja, f2.ib, f2.jb, th1, th2);
    return f;
  };
  // Faces apart: the four circles; within a sector: the quadrature.
  const RingFace d1 = disc_face(3, 1, 1), d2 = disc_face(3, 1, 2);
  EXPECT_NEAR(axibf(d1, d2, 0, 0, 180, 0), disc(1, 1, 1), 1.0E-5);
  EXPECT_EQ(axibf(d1, d2, 0, 0, 90, 30), quadrature(d1, d2, 90, 30));
  // A shared circle: the frustum's inside to its end disc (both slopes not positive), two
  // sections of one tube (both positive), the same face twice.
  EXPECT_NEAR(axibf(cylinder_face(3, 1, 4), disc_face(3, 1, 4), 0, 0, 180, 0),
              cylinder_to_end(2.0), 1.0E-5);
  EXPECT_NEAR(axibf(cylinder_face(3, 1, 2), cylinder_face(3, 2, 4), 1, 1, 180, 0), adjacent(1, 1),
              1.0E-5);
  EXPECT_NEAR(axibf(cylinder_face(3, 1, 4), cylinder_face(3, 1, 4), 1, 1, 180, 0),
              1.0 - 2.0 * cylinder_to_end(2), 1.0E-5);
}

class RingFactorStops : public testing_support::SlabRun {};

TEST_F(RingFactorStops, ImpossibleFacesAndMisplacedFrustaStop) {
  runs_left();
  struct Stop {
    const char* text;
    void (*call)();
  };
  const Stop stops[] = {
      {"AXIAL: IMPOSSIBLE COORDINATES ARGUMENTS",
       [] {  // a disc whose two ends share the radial index
         RingFace bad = disc_face(3, 1, 1);
         bad.ib = bad.ia;
         axial(bad, disc_face(3, 1, 2));
       }},
      {"AXIBF: IMPOSSIBLE COORDINATES ARGUMENTS",
       [] {
         float f = 0.0f;
         const float n = std::numeric_limits<float>::quiet_NaN();
         AXIBF(f, 1, 1, 0, 0, 0, 0, n, n, n, n, n, n, n, n, 1, 1, 2, 2, 3, 3, 4, 4, 180, 0);
       }},
      {"There is something wrong with C-49",
       [] {
         float f = 0.0f;
         CYLVF(f, 2.0f, 0.0f, 1.0f, 0.0f, 1.5f, 0.0f, 1.5f, 1.0f);
       }},
      {"There is something wrong with C-112",
       [] {
         float f = 0.0f;
         CONVF(f, 1.0f, 0.0f, 1.0f, 1.0f, 3.0f, 5.0f, 2.0f, 5.0f);
       }},
  };
  for (const Stop& s : stops) EXPECT_THROW(s.call(), RunStop) << s.text;
  const auto lines = printed();
  for (const Stop& s : stops) EXPECT_TRUE(has_line(lines, s.text)) << s.text;
}

}  // namespace
}  // namespace braxo
