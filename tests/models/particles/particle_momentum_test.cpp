// The particle's momentum against closed forms in boxes of air (rho 1.2, nu 1.5E-5) with water
// drops (rho_p 1000): settling from rest, acceleration from rest in a uniform stream (Stokes
// range and Re 1 to 100 against a fine integration of the drag law); the drag law, the integrator,
// the step length and the rotating frame.
#include "models/particles/particle_momentum.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "models/particles/tracker_case.hpp"
#include "models/particles/tracker_properties.hpp"
#include "models/particles/tracking_loop.hpp"
#include "rundata/standard_variables.hpp"

namespace braxo {
namespace {

using Momentum = testing_support::TrackerCase;

constexpr double kRho = 1.2, kNu = 1.5e-5, kRhoP = 1000.0, kG = 9.81;

// The built-in drag law.
double drag(double re) {
  return 24.0 / re * (1.0 + 0.15 * std::pow(re, 0.687)) + 0.42 / (1.0 + 42500.0 * std::pow(re, -1.16));
}

// A drop of diameter d at rest in a uniform stream U: its velocity at time t by a fine Runge-Kutta
// integration of du/dt = 3 rho Cd |U - u| (U - u) / (4 rho_p d).
double fine_velocity(double d, double u_gas, double t) {
  auto rate = [&](double u) {
    const double rel = u_gas - u;
    const double re = std::max(d * std::fabs(rel) / kNu, 1.0e-12);
    return 3.0 * kRho * drag(re) * std::fabs(rel) * rel / (4.0 * kRhoP * d);
  };
  const int n = 20000;
  const double h = t / n;
  double u = 0.0;
  for (int i = 0; i < n; ++i) {
    const double k1 = rate(u), k2 = rate(u + 0.5 * h * k1), k3 = rate(u + 0.5 * h * k2),
                 k4 = rate(u + h * k3);
    u += h * (k1 + 2.0 * k2 + 2.0 * k3 + k4) / 6.0;
  }
  return u;
}

// Particles with drag (GPTYPE 30), one track of `seconds`.
void drops(Momentum& c, float seconds, float gdtmax) {
  c.settings(30);
  RG[80] = gdtmax;
  RG[83] = seconds;
}

// At rest in still air under gravity with buoyancy, d 10 um, steps tau/50: the velocity relaxes
// to the settling velocity as v_t (1 - exp(-t/tau)) and the drop falls v_t (t - tau (1 -
// exp(-t/tau))). tau = rho_p d^2 / (18 mu) = 3.0864E-4 s; v_t by the drag law 3.0178E-3 m/s
// (Re 2E-3 adds 0.21 % to the Stokes drag), by Stokes 3.0241E-3 m/s.
TEST_F(Momentum, SettlingFromRestFollowsTheRelaxationLaw) {
  constexpr double kTau = 3.0864e-4, kSettling = 3.0178e-3, kStokes = 3.0241e-3;
  drops(*this, static_cast<float>(20.0 * kTau), static_cast<float>(kTau / 50.0));
  RG[99] = -kG;
  LG[20] = true;
  start_run();
  add_records(1, 0.4f, 0.001f, 0.4f);
  record_word(1, 8) = 1.0e-5f;
  log_steps();
  pass(false);
  ASSERT_GE(steps().size(), 1000u);
  const double buoyant_g = kG * (1.0 - kRho / kRhoP);
  const double tau = kSettling / buoyant_g;  // the relaxation time at the settling Reynolds number
  for (const auto& s : steps()) {
    const double e = std::exp(-s.time / tau);
    EXPECT_NEAR(-s.v, kSettling * (1.0 - e), 1.0e-3 * kSettling) << s.time;
  }
  const auto& last = steps().back();
  EXPECT_NEAR(-last.v, kSettling, 1.0e-3 * kSettling);
  EXPECT_NEAR(-last.v, kStokes, 3.0e-3 * kStokes);
  const double fall = kSettling * (last.time - tau * (1.0 - std::exp(-last.time / tau)));
  EXPECT_NEAR(0.001 - last.y, fall, 1.0e-3 * fall);
  EXPECT_NEAR(tau, kTau, 3.0e-3 * kTau);
}

// At rest in a uniform stream of 0.01 m/s (Re 6.7E-3), d 10 um, steps tau/100: u = U (1 -
// exp(-t/tau)), and the drop lags the gas by U tau once it has caught up. The cells are 1 mm long
// so that the lag of a few micrometres is resolved.
TEST_F(Momentum, AtRestInAUniformStreamAtLowReynoldsNumber) {
  constexpr double kTau = 3.0864e-4, kU = 0.01;
  drops(*this, static_cast<float>(15.0 * kTau), static_cast<float>(kTau / 100.0));
  grid(10, 3, 2, 0.01f, 1.0f, 1.0f);
  variables({var(3, "U1")});
  fill_field(3, static_cast<float>(kU));
  start_run();
  add_records(1, 0.0015f, 0.5f, 0.25f);
  record_word(1, 8) = 1.0e-5f;
  log_steps();
  pass(false);
  ASSERT_GT(steps().size(), 1000u);
  for (const auto& s : steps()) {
    EXPECT_NEAR(s.u, kU * (1.0 - std::exp(-s.time / kTau)), 1.0e-2 * kU) << s.time;
  }
  const auto& last = steps().back();
  const double lag = 0.0015 + kU * last.time - last.x;
  EXPECT_NEAR(lag, kU * kTau, 1.0e-2 * kU * kTau);
}

// At rest in a uniform stream at Re 1, 10 and 100, d 100 um: the velocity within 0.5 % of the
// stream of a fine integration of the drag law. A step holds the drag coefficient of its start,
// so the error is of first order in the step: with the step fraction VSTFRC 1 (steps of one
// relaxation time) it reaches 1.3, 4.3 and 7.8 % of the stream at Re 1, 10, 100; VSTFRC 0.02
// (about 40 steps to 0.3 s) brings it to 0.06, 0.2 and 0.43 %.
TEST_F(Momentum, AtRestInAUniformStreamAtReynoldsNumbersOneToHundred) {
  constexpr double kD = 1.0e-4;
  for (double re : {1.0, 10.0, 100.0}) {
    SCOPED_TRACE(re);
    SetUp();
    const double u_gas = re * kNu / kD;
    drops(*this, 0.3f, 1.0f);
    RG[77] = 0.02f;
    grid(10, 3, 2, 10.0f, 1.0f, 1.0f);
    variables({var(3, "U1")});
    fill_field(3, static_cast<float>(u_gas));
    start_run();
    add_records(1, 1.5f, 0.5f, 0.25f);
    log_steps();
    pass(false);
    ASSERT_GT(steps().size(), 30u);
    for (const auto& s : steps()) {
      EXPECT_NEAR(s.u, fine_velocity(kD, u_gas, s.time), 5.0e-3 * u_gas) << s.time;
    }
  }
}

TEST_F(Momentum, DragLawAndTheFloorOfTheReynoldsNumber) {
  settings(30);
  start_run();
  EXPECT_NEAR(GPROPS(1, 1.0f, TLPX1), 24.0f * 1.15f + 0.42f / 42501.0f, 1.0e-5f);
  TrackerCommon& t = TRKCOM;
  t.DIPARO = 1.0e-4f;
  t.ROPARN = 1000.0f;
  t.DENGAS = 1.2f;
  t.GSENUL = 1.5e-5f;
  t.RELVEC = 1.0e-12f;
  const float tau = TAO();
  EXPECT_FLOAT_EQ(t.REYNOL, 1.0e-8f);
  // Stokes: tau = rho_p d^2 / (18 rho nu).
  EXPECT_NEAR(tau, 1000.0f * 1.0e-8f / (18.0f * 1.2f * 1.5e-5f), 1.0e-6f);
}

TEST_F(Momentum, ComponentIntegrator) {
  struct Case {
    const char* what;
    float u0, ug, a, b, c, dt;
    int32_t mode;
    double expected;
  };
  const Case cases[] = {
      {"no drag: the explicit step", 1.0f, 5.0f, 0.0f, 0.0f, 2.0f, 0.5f, 1, 2.0},
      {"exact for constant coefficients", 1.0f, 5.0f, 2.0f, 2.0f, 2.0f, 0.5f, 1,
       6.0 * (1.0 - std::exp(-1.0)) + std::exp(-1.0)},
      {"a long step tends to (B ug + C)/A", 1.0f, 5.0f, 2.0f, 2.0f, 2.0f, 100.0f, 1, 6.0},
      {"implicit", 1.0f, 5.0f, 2.0f, 2.0f, 2.0f, 0.5f, 2, (1.0 + 12.0 * 0.5) / 2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(integrate_component(c.u0, c.ug, c.a, c.b, c.c, c.dt, c.mode), c.expected, 1.0e-5);
  }
}

// Stubborn particles (no momentum limit): CELMIN/NSTPCL, a whole number of at least two steps in
// a transient step, the rest of the step, the 1E-7 minimum and, last, GDTMAX.
TEST_F(Momentum, StepLength) {
  struct Case {
    const char* what;
    bool steady;
    float dt, celmin, tpstep, gdtmax;
    float expected;
  };
  const Case cases[] = {
      {"transient, 0.3 a step: three steps", false, 1.0f, 0.3f, 0.0f, 10.0f, 1.0f / 3.0f},
      {"transient, 0.9 a step: two steps", false, 1.0f, 0.9f, 0.0f, 10.0f, 0.5f},
      {"the rest of the step", false, 1.0f, 0.3f, 0.9f, 10.0f, 0.1f},
      {"never below 1E-7", true, 1.0f, 1.0e-9f, 0.0f, 10.0f, 1.0e-7f},
      {"GDTMAX caps last", true, 1.0f, 1.0e-9f, 0.0f, 1.0e-8f, 1.0e-8f},
      {"steady: CELMIN", true, 1.0e10f, 0.3f, 0.0f, 10.0f, 0.3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    settings(20);
    STEADY = c.steady;
    start_run();
    TRKCOM.CELMIN = c.celmin;
    TRKCOM.GDTMAX = c.gdtmax;
    EXPECT_NEAR(TRAKDT(c.dt, c.tpstep), c.expected, 1.0e-6f * c.expected);
  }
}

// A drop at rest in still air: its time scale is the time to fall across the cell from rest,
// sqrt(2 L / g'), with L the cell's least width (0.25 m), not a time built from the transit time
// of a particle at rest (which would be minutes and keep the drop in place for them).
TEST_F(Momentum, FirstStepOfADropAtRestInStillAir) {
  drops(*this, 0.5f, 1000.0f);
  RG[99] = -kG;
  LG[20] = true;
  start_run();
  add_records(1, 0.4f, 0.9f, 0.4f);
  log_steps();
  pass(false);
  ASSERT_GE(steps().size(), 2u);
  const double g = kG * (1.0 - kRho / kRhoP);
  EXPECT_NEAR(steps()[0].gdt, std::sqrt(2.0 * 0.25 / g), 1.0e-4);
  EXPECT_EQ(steps()[0].y, 0.9f);  // a step moves on the velocity it began with
  EXPECT_LT(steps()[1].y, 0.9f - 0.9f * 3.0e-3f * steps()[1].gdt);  // then falls at v_t
}

TEST_F(Momentum, BodyAccelerationsOfTheCoefficients) {
  settings(30);
  RG[99] = -kG;
  LG[20] = true;
  LG[18] = true;
  start_run();
  TrackerCommon& t = TRKCOM;
  t.DIPARO = t.DIPARN = 1.0e-4f;
  t.ROPARN = 1000.0f;
  t.DENGAS = 1.2f;
  t.GSENUL = 1.5e-5f;
  t.RELVEC = 1.0e-3f;
  t.GRADP[0] = 100.0f;  // a pressure falling in x pushes the drop along it
  t.GDT = 1.0f;
  t.VELMAX = 1.0f;
  PARVEL(1);
  EXPECT_NEAR(t.GVCSCY, -kG * (1.0 - 1.2 / 1000.0), 1.0e-5);
  EXPECT_NEAR(t.GVCSCX, -0.1f, 1.0e-7f);
  EXPECT_FLOAT_EQ(t.GVCSAA, 1.0f / TAO());
}

TEST_F(Momentum, RotatingFrame) {
  settings(30);
  ANGVEL = 2.0f;
  start_run();
  float omega[3], frame[3];
  ROTVEL(1.0f, 0.0f, 5.0f, omega, frame);
  EXPECT_EQ(omega[2], 2.0f);
  EXPECT_FLOAT_EQ(frame[1], 2.0f);
  TrackerCommon& t = TRKCOM;
  t.XCPARO = 1.0f;
  t.VCPARN = 1.0f;
  float acc[3];
  ROTFOR(acc);
  // Centrifugal omega^2 r = 4 and Coriolis -2 omega x v = 4, both outwards.
  EXPECT_FLOAT_EQ(acc[0], 8.0f);
  EXPECT_FLOAT_EQ(acc[1], 0.0f);
}

}  // namespace
}  // namespace braxo
