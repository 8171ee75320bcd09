// What the particles give to the gas: balances of mass, heat and momentum over whole tracks, the
// relaxation of the source fields from pass to pass, the floor of the mass source, where a
// source lands, and the residence-time and volume-fraction fields.
#include "models/particles/interphase_sources.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "models/particles/tracker_case.hpp"
#include "models/particles/tracking_loop.hpp"

namespace braxo {
namespace {

using Sources = testing_support::TrackerCase;

constexpr double kPi = 3.14159265358979;
constexpr int32_t MOMX = 20, MOMY = 21, MOMZ = 22, HEAT = 23, MASS = 24;

// The sum of a source field over the domain.
double total(int32_t n) {
  double s = 0.0;
  for (int32_t iz = 1; iz <= NZ; ++iz)
    for (int32_t i = 1; i <= NXNY; ++i) s += Sources::slab(n, iz)[i];
  return s;
}

// The source fields, relaxed by factor 1 (the field is this pass's sum).
#define SOURCE_FIELDS                                                                       \
  Sources::var(MOMX, "MOMX"), Sources::var(MOMY, "MOMY"), Sources::var(MOMZ, "MOMZ"),      \
      Sources::var(HEAT, "HEAT"), Sources::var(MASS, "MASS")
void unrelaxed() {
  for (int32_t n = MOMX; n <= MASS; ++n) DTFALS[n] = -1.0f;
}

// The parcel's mass flow: one drop of 100 um and 1000 kg/m3 a second.
const double kMass = kPi * 1.0e-12 * 1000.0 / 6.0;

// A drop moving at 1 m/s in still air gives its momentum to the gas: the x source over the track
// is m (u0 - u), u its velocity when it counts as stagnant (under 1 % of its speed), the others
// nothing.
TEST_F(Sources, MomentumOfADropStoppedByTheAir) {
  settings(30);
  variables({SOURCE_FIELDS});
  unrelaxed();
  start_run();
  add_records(1, 0.3f, 0.5f, 0.25f, 1.0f);
  pass(false);
  EXPECT_EQ(TRKCOM.IFATE, 6);
  EXPECT_LT(TRKCOM.UCPARN, 0.01f);
  EXPECT_NEAR(total(MOMX), kMass * (1.0 - TRKCOM.UCPARN), 1.0e-4 * kMass);
  EXPECT_EQ(total(MOMY), 0.0);
  EXPECT_EQ(total(MOMZ), 0.0);
}

// Linear relaxation by DTFALS -0.5: two passes with the same particle give half and then three
// quarters of the full source; DTFALS 0 keeps the old field; a positive DTFALS (a false time step,
// which the set-up replaces by -1 with Warning 010) rebuilds it in every pass.
TEST_F(Sources, RelaxationFromPassToPass) {
  struct Case {
    const char* what;
    float dtfals;
    double after_one, after_two;  // of the full source
  };
  const Case cases[] = {{"-0.5", -0.5f, 0.5, 0.75},
                        {"0: nothing new", 0.0f, 0.0, 0.0},
                        {"positive: unrelaxed", 2.0f, 1.0, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    settings(30);
    variables({SOURCE_FIELDS});
  unrelaxed();
    start_run();
    DTFALS[MOMX] = c.dtfals;
    add_records(1, 0.3f, 0.5f, 0.25f, 1.0f);
    pass(false);
    const double full = kMass * (1.0 - TRKCOM.UCPARN);
    EXPECT_NEAR(total(MOMX), c.after_one * full, 1.0e-4 * full);
    pass(false);
    EXPECT_NEAR(total(MOMX), c.after_two * full, 1.0e-4 * full);
  }
}

// Stubborn drops keep their velocity: only the mass they lose carries momentum to the gas. An
// evaporating drop at 0.01 m/s gives m u0 in all, and a heated one that loses no mass nothing.
TEST_F(Sources, StubbornDropsGiveOnlyTheMomentumOfTheirLostMass) {
  settings(22);
  variables({Sources::var(1, "P1"), SOURCE_FIELDS, Sources::var(26, "VAPO")});
  unrelaxed();
  water_in_air();
  start_run();
  add_records(1, 0.3f, 0.5f, 0.25f, 0.01f);
  pass(false);
  EXPECT_EQ(TRKCOM.IFATE, 3);
  EXPECT_NEAR(total(MOMX), kMass * 0.01, 1.0e-4 * kMass * 0.01);
  EXPECT_NEAR(total(MASS), kMass, 1.0e-4 * kMass);
}

// A drop of 300 K heated by air at 400 K to the air's temperature takes m cp 100 from the gas.
TEST_F(Sources, HeatOfADropWarmedToTheGasTemperature) {
  settings(21);
  variables({SOURCE_FIELDS, Sources::var(25, "TEM1")});
  unrelaxed();
  fill_field(25, 400.0f);
  heat_transfer_in_air();
  RG[83] = 3.0f;
  start_run();
  add_records(1, 0.3f, 0.5f, 0.25f, 0.01f);
  pass(false);
  const double gained = TRKCOM.TPARTN - 300.0;
  EXPECT_NEAR(gained, 100.0, 1.0e-3);
  EXPECT_NEAR(total(HEAT), -kMass * 4180.0 * gained, 1.0e-4 * kMass * 4180.0 * gained);
}

TEST_F(Sources, TheMassSourceIsNeverZero) {
  settings(30);
  variables({SOURCE_FIELDS});
  unrelaxed();
  start_run();
  struct Case {
    float old, delta, expected;
  };
  for (const Case& c : {Case{0.0f, 0.0f, 1.0e-10f}, Case{-0.0f, -0.0f, -1.0e-10f},
                        Case{1.0e-11f, -3.0e-11f, -1.0e-10f}, Case{0.0f, 2.0f, 2.0f}}) {
    slab(MASS, 1)[5] = c.old;
    GNSRFN(MASS, 1, 2, 2, c.delta);
    EXPECT_EQ(slab(MASS, 1)[5], c.expected) << c.old << " " << c.delta;
  }
  // Other fields may be 0.
  GNSRFN(MOMX, 1, 2, 2, 0.0f);
  EXPECT_EQ(slab(MOMX, 1)[5], 0.0f);
}

// A drop released at rest falls under gravity: the force of gravity is not a source, only the
// drag that the air exerts. Its first step gives nothing; at its settling velocity the y source
// per second is its weight less the buoyancy, once the steps are short against the relaxation
// time tau (a step gives m g' tau (1 - exp(-dt/tau)), short of m g' dt by dt/2tau). The field
// holds the sum of the steps' amounts, however many steps add to the one word: rounded into it
// one by one, the 30000 amounts of the shorter step would miss their sum by 2E-5.
TEST_F(Sources, GravityIsNoSourceOnlyTheDragIs) {
  struct Steps {
    static void hook(int32_t ipoint, int32_t isub) {
      if (ipoint == 5) {
        if (TRKCOM.JTSCOU == 1) first() = TRKCOM.DELMOY;
        sum() += TRKCOM.DELMOY;
      }
      TRKIUS_DEFAULT(ipoint, isub);
    }
    static double& first() {
      static double v = 1.0;
      return v;
    }
    static double& sum() {
      static double v = 0.0;
      return v;
    }
  };
  for (const float step : {2.5e-4f, 1.0e-5f}) {  // a hundredth and 1/2500 of tau
    SCOPED_TRACE(step);
    SetUp();
    settings(30);
    variables({SOURCE_FIELDS});
    unrelaxed();
    RG[99] = -9.81f;
    LG[20] = true;
    RG[80] = step;
    RG[83] = 0.3f;
    start_run();
    add_records(1, 0.3f, 0.5f, 0.25f);
    Steps::first() = 1.0;
    Steps::sum() = 0.0;
    trkius_entry = Steps::hook;
    pass(false);
    EXPECT_EQ(Steps::first(), 0.0);
    EXPECT_NEAR(total(MOMY), Steps::sum(), 1.0e-6 * std::fabs(Steps::sum()));
    // After ten relaxation times the drop has settled: the source is -m g' per second, less the
    // momentum it gathered first (m v_t).
    const double weight = kMass * 9.81 * (1.0 - 1.2 / 1000.0);
    const double v_t = -TRKCOM.VCPARN;
    EXPECT_NEAR(total(MOMY), -weight * TRKCOM.TPART + kMass * v_t, 0.01 * weight * TRKCOM.TPART);
  }
}

// The x momentum goes to the u cell holding the particle: the east face of the lower cell of the
// interpolation pair; heat and mass to the particle's cell, in the slab where the step began.
TEST_F(Sources, WhereTheSourcesLand) {
  settings(30);
  variables({SOURCE_FIELDS});
  unrelaxed();
  start_run();
  TrackerCommon& t = TRKCOM;
  t.IXPARN = 3;
  t.IYPARN = 2;
  t.IZPARO = 2;
  t.IZPARN = 2;
  t.IXINT = 2;
  t.IYINT = 1;
  t.IZINT = 1;
  t.PMASSO = t.PMASSN = 1.0f;
  t.UCPARO = 3.0f;
  t.VCPARO = 2.0f;
  t.WCPARO = 1.0f;
  t.velocity_advanced = true;
  t.DRAGVL[0] = 2.0f;
  t.DRAGVL[1] = 1.0f;
  t.DRAGVL[2] = 0.5f;
  SOURCE(-1, 0.1f);
  EXPECT_EQ(slab(MOMX, 2)[(2 - 1) * NY + 2], 1.0f);
  EXPECT_EQ(slab(MOMY, 2)[(3 - 1) * NY + 1], 1.0f);
  EXPECT_EQ(slab(MOMZ, 1)[(3 - 1) * NY + 2], 0.5f);
  EXPECT_DOUBLE_EQ(total(MOMX) + total(MOMY) + total(MOMZ), 2.5);
}

// On a body-fitted grid each momentum amount is the momentum along the grid direction of its
// staggered location: in the box sheared by x' = x + 0.4 y the x lines run along x, the y lines
// along (0.4, 1, 0).
TEST_F(Sources, BodyFittedMomentumAlongTheGridDirections) {
  settings(30);
  sheared_box(0.4f, 0.0f);
  variables({SOURCE_FIELDS});
  unrelaxed();
  start_run();
  TrackerCommon& t = TRKCOM;
  t.IXPARN = t.IXINT = 2;
  t.IYPARN = t.IYINT = 2;
  t.IZPARO = t.IZPARN = t.IZINT = 1;
  t.PMASSO = 1.0f;
  t.PMASSN = 0.0f;
  t.UCPARO = 1.0f;
  t.VCPARO = 2.0f;
  t.WCPARO = 3.0f;
  t.velocity_advanced = false;  // the whole momentum leaves with the mass
  SOURCE(0, 0.1f);
  EXPECT_NEAR(t.DELMOX, 1.0f, 1.0e-6f);
  EXPECT_NEAR(t.DELMOY, (0.4f + 2.0f) / std::sqrt(1.16f), 1.0e-5f);
  EXPECT_NEAR(t.DELMOZ, 3.0f, 1.0e-6f);
  EXPECT_NEAR(total(MOMY), (0.4 + 2.0) / std::sqrt(1.16), 1.0e-5);
}

// The residence field of a steady run's final pass: at each change of cell, the time the
// particle spent in the cell it left. A stubborn particle at 1 m/s crosses the cells of 0.25 m.
TEST_F(Sources, ResidenceTimeAndVolumeFraction) {
  struct Case {
    int32_t gresti;
    std::function<double(double)> value;  // of the time spent
  };
  const double volume = 0.25 * (1.0 / 3.0) * 0.5;
  const Case cases[] = {
      {-1, [](double time) { return time; }},
      {1, [](double time) { return time; }},
      {-2, [volume](double time) { return kPi * 1.0e-12 / 6.0 * time / volume; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gresti);
    SetUp();
    settings(30);
    IG[13] = c.gresti;
    variables({var(19, "REST"), SOURCE_FIELDS});
    unrelaxed();
    start_run();
    add_records(1, 0.1f, 0.5f, 0.25f, 1.0f);
    // Stubborn in effect: no drag on the drop (a zero drag coefficient would stop; a tiny one
    // barely slows it).
    TRKCOM.GPRSET[1] = 1.0e-12f;
    log_steps();
    pass(true);
    ASSERT_GE(steps().size(), 3u);
    // The first three steps end in a new cell.
    double entered = 0.0;
    for (int32_t k = 0; k < 3; ++k) {
      const double spent = steps()[static_cast<std::size_t>(k)].time - entered;
      entered = steps()[static_cast<std::size_t>(k)].time;
      EXPECT_NEAR(slab(19, 1)[k * NY + 2], c.value(spent), 1.0e-5 * c.value(spent)) << k;
    }
    EXPECT_EQ(slab(19, 2)[2], 0.0f);
  }
}

}  // namespace
}  // namespace braxo
