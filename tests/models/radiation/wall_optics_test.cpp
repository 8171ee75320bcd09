// The spectral optics of a wall: the blackbody fraction against a numerical Planck integral, the
// Fresnel coefficients, the uncoated and coated wall against closed forms and an independent
// film-on-substrate model, and the angle average against a fine integral.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "util/messages/stop.hpp"
#include "models/radiation/wall_optics.hpp"
#include "support/global_state.hpp"

namespace braxo {
namespace {

constexpr double kPi = 3.14159265358979323846;

class WallOptics : public ::testing::Test {
 protected:
  void SetUp() override { testing_support::reset_global_state(); }
  void TearDown() override { testing_support::reset_global_state(); }
};

// (15/pi^4) times the integral of x^3/(e^x - 1) from x to infinity, by Simpson's rule.
double planck_fraction_above(double x) {
  const double top = x + 80.0;
  const int n = 40000;
  const double h = (top - x) / n;
  auto f = [](double t) { return t * t * t / std::expm1(t); };
  double s = f(x) + f(top);
  for (int k = 1; k < n; ++k) s += (k % 2 == 1 ? 4.0 : 2.0) * f(x + k * h);
  return 15.0 / std::pow(kPi, 4) * s * h / 3.0;
}

TEST_F(WallOptics, BlackbodyFractionAgainstThePlanckIntegral) {
  for (double x = 0.5; x <= 20.0; x += 0.25)
    EXPECT_NEAR(BBFRAC(static_cast<float>(x)), planck_fraction_above(x), 3.0E-4) << "x " << x;
  // The two branches meet at x = 2 within 2E-4.
  struct Case {
    float x, fraction, tolerance;
  };
  for (const Case c : {Case{0.0f, 1.0f, 0.0f}, {1.0f, 0.96538f, 1E-5f}, {2.0f, 0.81886f, 1E-5f},
                       {1.999f, 0.81905f, 1E-5f}, {5.0f, 0.24547f, 1E-5f},
                       {10.0f, 0.0095501f, 1E-7f}})
    EXPECT_NEAR(BBFRAC(c.x), c.fraction, c.tolerance) << c.x;
}

// Normal incidence onto n = 1.5: reflection -0.2 (s) and +0.2 (p), transmission 0.8; at the
// Brewster angle the p reflection vanishes. A mode outside 1..4 leaves the result alone.
TEST_F(WallOptics, FresnelCoefficients) {
  const Complex one(1.0f, 0.0f), glass(1.5f, 0.0f);
  struct Case {
    int32_t mode;
    float value;
  };
  for (const Case c : {Case{1, -0.2f}, {2, 0.8f}, {3, 0.2f}, {4, 0.8f}}) {
    Complex r;
    FRESNL(r, c.mode, one, glass, one, one);
    EXPECT_NEAR(r.real(), c.value, 1E-6f) << c.mode;
    EXPECT_EQ(r.imag(), 0.0f);
  }
  const float brewster = std::atan(1.5f);
  const Complex ca(std::cos(brewster), 0.0f);
  const Complex cb = std::sqrt(one - std::pow(Complex(std::sin(brewster) / 1.5f, 0.0f), 2.0f));
  Complex rp;
  FRESNL(rp, 3, one, glass, ca, cb);
  EXPECT_LT(std::abs(rp), 1E-6f);
  Complex kept(7.0f, 8.0f);
  FRESNL(kept, 5, one, glass, one, one);
  EXPECT_EQ(kept, Complex(7.0f, 8.0f));
}

// Without coating: k = 0 gives R = 2 rho / (1 + rho), A = 0 for any thickness; an opaque bulk
// (k > 0, d2 = 1E6) R = (Rs + Rp)/2 and A = 1 - R.
TEST_F(WallOptics, UncoatedWall) {
  const double rho = 0.04;
  for (float d2 : {1.0E-3f, 1.0f, 1.0E6f}) {
    float a = 0, r = 0;
    WALOPT(0.0f, 1.0E4f, 1.0E-3f, 0.0f, d2, 1.5f, 0.0f, 0.0f, 0.0f, a, r);
    EXPECT_NEAR(r, 2.0 * rho / (1.0 + rho), 1E-6) << d2;
    EXPECT_NEAR(a, 0.0, 1E-6) << d2;
    WALOPC(0.0f, 1.0E4f, 1.0E-3f, 0.0f, d2, 1.5f, 0.0f, 0.0f, 0.0f, a, r);
    EXPECT_NEAR(r, 0.076923, 1E-6) << d2;
  }
  // Opaque: at 30 degrees, the mean of |rs|^2 and |rp|^2 of the complex index 2 - 0.5 i.
  const std::complex<double> n2(2.0, -0.5);
  const double s0 = 0.5, c0 = std::sqrt(1.0 - s0 * s0);
  const std::complex<double> c2 = std::sqrt(1.0 - (s0 / n2) * (s0 / n2));
  const double rs = std::norm((c0 - c2 * n2) / (c0 + c2 * n2));
  const double rp = std::norm((c0 * n2 - c2) / (c2 + c0 * n2));
  float a = 0, r = 0;
  WALOPT(0.5f, 1.0E4f, 1.0E-3f, 0.0f, 1.0E6f, 2.0f, 0.5f, 0.0f, 0.0f, a, r);
  EXPECT_NEAR(r, 0.5 * (rs + rp), 1E-6);
  EXPECT_NEAR(a, 1.0 - 0.5 * (rs + rp), 1E-6);
}

// A coherent film n1 = 1.5 on an opaque bulk n = 2.25: a quarter-wave film (n1 d1 = 1/(4 nu))
// suppresses the reflection, a half-wave one leaves the bare bulk's. Both variants.
TEST_F(WallOptics, QuarterAndHalfWaveFilms) {
  const float nu = 1.0E4f, k = 0.01f;
  const double bare = std::pow((2.25 - 1.0) / 3.25, 2);
  for (auto wall : {WALOPT, WALOPC}) {
    float a = 0, r = 0;
    wall(0.0f, nu, 1.0f, 1.0f / (4.0f * 1.5f * nu), 1.0E6f, 2.25f, k, 1.5f, 0.0f, a, r);
    EXPECT_LT(r, 1E-4f);
    wall(0.0f, nu, 1.0f, 1.0f / (2.0f * 1.5f * nu), 1.0E6f, 2.25f, k, 1.5f, 0.0f, a, r);
    EXPECT_NEAR(r, bare, 1E-4);
    EXPECT_NEAR(a, 1.0 - bare, 1E-4);
  }
}

// A coherent film of index 1 is no film: the coated wall is the uncoated one, at normal and at
// oblique incidence, with a bulk that lets part of the light through. (The transmittances differ
// by the absorbing bulk's interface, |t12 t20|^2 = |1 - r^2|^2 against (1 - |r|^2)^2: a few 1E-5.)
TEST_F(WallOptics, FilmOfIndexOneIsNoFilm) {
  const float nu = 1.0E4f, k = 0.01f, d2 = 5.5E-4f;
  for (float sin0 : {0.0f, 0.5f}) {
    for (auto wall : {WALOPT, WALOPC}) {
      float a0 = 0, r0 = 0, a1 = 0, r1 = 0;
      wall(sin0, nu, 0.0f, 0.0f, d2, 1.5f, k, 0.0f, 0.0f, a0, r0);
      wall(sin0, nu, 1.0f, 3.0E-5f, d2, 1.5f, k, 1.0f, 0.0f, a1, r1);
      EXPECT_NEAR(r1, r0, 1E-5) << sin0;
      EXPECT_NEAR(a1, a0, 5E-5) << sin0;
      EXPECT_GT(a0, 0.2f);
      EXPECT_LT(a0, 0.8f);
    }
  }
}

// A coherent film on a bulk that lets light through, against the film-on-thick-substrate model:
// the film's amplitude coefficients from each side, the substrate's reflections added in
// intensity (normal incidence, in double precision).
TEST_F(WallOptics, CoherentFilmOnAnIncoherentBulk) {
  using C = std::complex<double>;
  const double nu = 1.0E4, d1 = 2.3E-5, d2 = 3.0E-4, n = 1.8, k = 0.02, n1 = 1.35, k1 = 0.01;
  const C one(1.0, 0.0), nf(n1, -k1), nb(n, -k);
  const C r01 = (one - nf) / (one + nf), r12 = (nf - nb) / (nf + nb);
  const C t01 = 2.0 / (one + nf), t12 = 2.0 * nf / (nf + nb);
  const C r10 = -r01, r21 = -r12, t10 = 2.0 * nf / (nf + one), t21 = 2.0 * nb / (nf + nb);
  const C e = std::exp(C(0.0, -2.0 * kPi * nu * d1) * nf);  // single pass through the film
  const C r_film = (r01 + r12 * e * e) / (one + r01 * r12 * e * e);
  const C t_film = t01 * t12 * e / (one + r01 * r12 * e * e);
  const C r_back = (r21 + r10 * e * e) / (one + r21 * r10 * e * e);
  const C t_back = t21 * t10 * e / (one + r21 * r10 * e * e);
  const double tau = std::exp(-4.0 * kPi * k * d2 * nu);
  const double rb = std::norm((nb - one) / (nb + one));
  const double into = std::norm(t_film) * n, out = std::norm(t_back) / n;
  const double loop = 1.0 - std::norm(r_back) * rb * tau * tau;
  const double r = std::norm(r_film) + into * out * rb * tau * tau / loop;
  const double t = into * (1.0 - rb) * tau / loop;
  for (auto wall : {WALOPT, WALOPC}) {
    float aw = 0, rw = 0;
    wall(0.0f, static_cast<float>(nu), 1.0f, static_cast<float>(d1), static_cast<float>(d2),
         static_cast<float>(n), static_cast<float>(k), static_cast<float>(n1),
         static_cast<float>(k1), aw, rw);
    EXPECT_NEAR(rw, r, 2E-4);
    EXPECT_NEAR(aw, 1.0 - r - t, 2E-4);
  }
}

// An incoherent film of the bulk's own material: at normal incidence the uncoated wall of a slab
// whose internal transmittance is tau1 tau2.
TEST_F(WallOptics, IncoherentFilmOfTheBulkMaterial) {
  const float nu = 1.0E4f, k = 0.02f, d1 = 1.0E-4f, d2 = 2.0E-4f;
  for (auto wall : {WALOPT, WALOPC}) {
    float a0 = 0, r0 = 0, a1 = 0, r1 = 0;
    wall(0.0f, nu, 0.0f, 0.0f, d1 + d2, 1.6f, k, 0.0f, 0.0f, a0, r0);
    wall(0.0f, nu, 0.0f, d1, d2, 1.6f, k, 1.6f, k, a1, r1);
    EXPECT_NEAR(r1, r0, 1E-6);
    EXPECT_NEAR(a1, a0, 1E-6);
  }
  // WALOPT takes a negative thickness as a coating, WALOPC as none.
  float a = 0, r = 0, a0 = 0, r0 = 0;
  WALOPC(0.0f, nu, 0.0f, -1.0E-4f, d2, 1.6f, k, 1.2f, 0.0f, a, r);
  WALOPC(0.0f, nu, 0.0f, 0.0f, d2, 1.6f, k, 1.2f, 0.0f, a0, r0);
  EXPECT_EQ(r, r0);
  EXPECT_EQ(a, a0);
}

// HEMOPT against a fine integral of cos(theta) times WALOPC's A and R over 0..pi/2.
TEST_F(WallOptics, AngleAverageAgainstAFineIntegral) {
  struct Wall {
    float d1, d2, n, k, n1, k1;
  };
  for (const Wall w : {Wall{0.0f, 1.0E6f, 1.5f, 0.4f, 0.0f, 0.0f},
                       Wall{4.0E-5f, 5.0E-4f, 1.6f, 0.01f, 1.3f, 0.0f}}) {
    const float nu = 1.0E4f, cohl = 1.0E-3f;
    const int n = 4000;
    double sa = 0.0, sr = 0.0;
    for (int j = 0; j <= n; ++j) {
      const double theta = 0.5 * kPi * j / n;
      float a = 0, r = 0;
      WALOPC(static_cast<float>(std::sin(theta)), nu, cohl, w.d1, w.d2, w.n, w.k, w.n1, w.k1, a, r);
      const double weight = (j == 0 || j == n) ? 1.0 : (j % 2 == 1 ? 4.0 : 2.0);
      sa += weight * std::cos(theta) * a;
      sr += weight * std::cos(theta) * r;
    }
    const double h = 0.5 * kPi / n / 3.0;
    float a = 0, r = 0;
    HEMOPT(1000.0f, nu, cohl, w.d1, w.d2, w.n, w.k, w.n1, w.k1, a, r);
    EXPECT_NEAR(a, sa * h, 1E-4) << w.d1;
    EXPECT_NEAR(r, sr * h, 1E-4) << w.d1;
  }
}

// A film whose round trip would amplify (a bulk of negative k) stops the program; COHL = 0 takes
// every film as incoherent and avoids it.
TEST_F(WallOptics, AmplifyingRoundTripStopsTheProgram) {
  float a = 0, r = 0;
  EXPECT_THROW(WALOPT(0.0f, 1.0E4f, 1.0f, 2.0E-5f, 1.0E-2f, 1.5f, -0.05f, 1.3f, 0.0f, a, r),
               ProgramStop);
  EXPECT_NO_THROW(WALOPT(0.0f, 1.0E4f, 0.0f, 2.0E-5f, 1.0E-2f, 1.5f, -0.05f, 1.3f, 0.0f, a, r));
}

}  // namespace
}  // namespace braxo
