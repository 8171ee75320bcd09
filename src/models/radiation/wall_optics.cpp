// BBFRAC, FRESNL, WALOPT, WALOPC, HEMOPT, HEMINS, HEMINP: the spectral optics of a wall.
#include "models/radiation/wall_optics.hpp"

#include <cmath>

#include "models/radiation/gauss_legendre.hpp"
#include "models/radiation/radiation_stops.hpp"
#include "util/per_run.hpp"

namespace braxo {
namespace {

constexpr double FIFTEEN_OVER_PI4 = 0.15398973373983746;
constexpr float TWO_PI = 6.2831855f;
constexpr float FOUR_PI = 12.566371f;
constexpr float HALF_PI = 1.57079637f;
// The largest exponent of WALOPC's phase factors.
constexpr float EXPONENT_LIMIT = 30.0f;

// a / b by the scaled (Smith) method: no intermediate overflows where |b|^2 would.
Complex divide(Complex a, Complex b) {
  const float br = b.real(), bi = b.imag();
  if (std::fabs(br) >= std::fabs(bi)) {
    const float q = bi / br, d = br + bi * q;
    return {(a.real() + a.imag() * q) / d, (a.imag() - a.real() * q) / d};
  }
  const float q = br / bi, d = bi + br * q;
  return {(a.real() * q + a.imag()) / d, (a.imag() * q - a.real()) / d};
}

// The cosine of the angle whose sine is s: the principal root of 1 - s^2 (real part >= 0).
Complex cosine(Complex s) { return std::sqrt(Complex(1.0f, 0.0f) - s * s); }

Complex fresnel(int32_t mode, Complex na, Complex nb, Complex ca, Complex cb) {
  Complex r;
  FRESNL(r, mode, na, nb, ca, cb);
  return r;
}

// exp(-i m delta): the phase factor of m passes through a layer of phase thickness delta; the
// clamped variant holds the exponent m Im(delta) within +-30 (the factor is then real).
Complex phase_factor(Complex delta, float m, bool clamp) {
  const float exponent = m * delta.imag();
  if (clamp && exponent > EXPONENT_LIMIT) return {std::exp(EXPONENT_LIMIT), 0.0f};
  if (clamp && exponent < -EXPONENT_LIMIT) return {std::exp(-EXPONENT_LIMIT), 0.0f};
  return std::exp(Complex(exponent, -m * delta.real()));
}

// The internal transmittance of a layer: exp(-4 pi k d nu / Re(cos)).
float transmittance(float k, float d, float nu, Complex c) {
  return std::exp(-FOUR_PI * k * d * nu / c.real());
}

struct Polarised {
  float r = 0.0f, t = 0.0f;
};

// The bulk slab alone: interface reflectance rho on both sides, internal transmittance tau.
Polarised bare_slab(float rho, float tau) {
  const float multiple = 1.0f - tau * tau * rho * rho;
  return {rho + tau * tau * (1.0f - rho) * (1.0f - rho) * rho / multiple,
          tau * (1.0f - rho) * (1.0f - rho) / multiple};
}

// One polarisation's coefficients of the three interfaces: ambient -> film (01), film -> bulk
// (12), bulk -> ambient behind (20); reflection r and transmission t.
struct Interfaces {
  Complex r01, r12, r20, t01, t12, t20;
};

// The coherent film on the incoherent bulk. e1: the film's round-trip factor exp(-2i delta1);
// e2: the bulk's round-trip attenuation |exp(-2i delta2)|; single: the single passes through
// film and bulk, exp(-i delta1) exp(-i delta2). With z = exp(-i phi) the bulk's round-trip
// phase, the wall reflects the amplitude (Nf + M z) / (Df + Q z) and transmits t01 t12 t20
// single / (Df + Q z); R and T are the means of their squared magnitudes over phi (the bulk is
// too thick to interfere). The mean of the cross term is Re(Nf conj(M) Q conj(Df)).
Polarised coherent_film(const Interfaces& f, Complex e1, float e2, Complex single) {
  const Complex one(1.0f, 0.0f);
  const Complex nf = f.r01 + f.r12 * e1;
  const Complex df = one + f.r01 * f.r12 * e1;
  const Complex m = (e1 + f.r01 * f.r12) * f.r20 * e2;
  const Complex q = (f.r12 + f.r01 * e1) * f.r20 * e2;
  if (std::abs(q) >= std::abs(df)) radiation_program_stop("WRONG INTEGRAL, SET COHL=0.");
  const float df2 = std::norm(df);
  const float denominator = df2 - std::norm(q);
  const float cross = (nf * std::conj(m) * q * std::conj(df)).real();
  return {(std::norm(nf) + std::norm(m)) / denominator - 2.0f * cross / (df2 * denominator),
          std::norm(f.t01 * f.t12 * f.t20 * single) / denominator};
}

// The incoherent film: intensities of the three interfaces, the film's and the bulk's internal
// transmittances.
Polarised incoherent_film(const Interfaces& f, float tau1, float tau2) {
  const float rho01 = std::norm(f.r01), rho12 = std::norm(f.r12), rho20 = std::norm(f.r20);
  const float g = (1.0f - rho12) * tau1 * tau2;
  const float a1 = 1.0f - rho01 * tau1 * tau1 * rho12;
  const float delta = a1 * ((1.0f - rho12 * tau2 * tau2 * rho20) * a1 - rho01 * g * g * rho20);
  const float lost = (1.0f - rho01) * (1.0f - rho01);
  return {rho01 + lost * tau1 * tau1 * rho12 / a1 + lost * g * g * rho20 / delta,
          (1.0f - rho20) * g * (1.0f - rho01) / delta};
}

// The wall of either variant (deposition: WALOPC).
void wall(bool deposition, float sin0, float nu, float cohl, float d1, float d2, float n,
          float k, float n1, float k1, float& a, float& r) {
  const Complex one(1.0f, 0.0f);
  const Complex n2(n, -k);
  const Complex s0(sin0, 0.0f);
  const Complex c0 = cosine(s0);
  Polarised s, p;
  const bool coated = deposition ? d1 > 0.0f : d1 != 0.0f;
  if (!coated) {
    const Complex c2 = cosine(s0 * divide(one, n2));
    const float tau = transmittance(k, d2, nu, c2);
    s = bare_slab(std::norm(fresnel(1, one, n2, c0, c2)), tau);
    p = bare_slab(std::norm(fresnel(3, one, n2, c0, c2)), tau);
  } else {
    const Complex nf(n1, -k1);
    const Complex s1 = s0 * divide(one, nf);
    const Complex c1 = cosine(s1), c2 = cosine(divide(nf * s1, n2));
    const Interfaces fs{fresnel(1, one, nf, c0, c1), fresnel(1, nf, n2, c1, c2),
                        fresnel(1, n2, one, c2, c0), fresnel(2, one, nf, c0, c1),
                        fresnel(2, nf, n2, c1, c2),  fresnel(2, n2, one, c2, c0)};
    const Interfaces fp{fresnel(3, one, nf, c0, c1), fresnel(3, nf, n2, c1, c2),
                        fresnel(3, n2, one, c2, c0), fresnel(4, one, nf, c0, c1),
                        fresnel(4, nf, n2, c1, c2),  fresnel(4, n2, one, c2, c0)};
    const bool coherent = cohl > d1 && (!deposition || 4.0f / nu > d1);
    if (coherent) {
      const Complex delta1 = TWO_PI * nu * d1 * nf * c1;
      const Complex delta2 = TWO_PI * nu * d2 * n2 * c2;
      const Complex e1 = phase_factor(delta1, 2.0f, deposition);
      const float e2 = std::abs(phase_factor(delta2, 2.0f, deposition));
      const Complex single =
          phase_factor(delta1, 1.0f, deposition) * phase_factor(delta2, 1.0f, deposition);
      s = coherent_film(fs, e1, e2, single);
      p = coherent_film(fp, e1, e2, single);
    } else {
      const float tau1 = transmittance(k1, d1, nu, c1), tau2 = transmittance(k, d2, nu, c2);
      s = incoherent_film(fs, tau1, tau2);
      p = incoherent_film(fp, tau1, tau2);
    }
  }
  r = 0.5f * (s.r + p.r);
  a = 1.0f - r - 0.5f * (s.t + p.t);
}

// The wall whose angle average HEMOPT forms, for its integrands.
struct HemisphericalWall {
  float nu = 0.0f, cohl = 0.0f, d1 = 0.0f, d2 = 0.0f, n = 0.0f, k = 0.0f, n1 = 0.0f, k1 = 0.0f;
};
HemisphericalWall hemispherical_wall;
const PerRun per_run{with_fields, hemispherical_wall};

}  // namespace

float BBFRAC(float x) {
  const double xd = x;
  if (xd >= 2.0) {
    double sum = 0.0;
    for (int n = 1; n <= 100; ++n) {
      const double nx = n * xd;
      const double n4 = static_cast<double>(n) * n * n * n;
      const double term = std::exp(-nx) / n4 * (nx * nx * nx + 3.0 * nx * nx + 6.0 * nx + 6.0);
      sum += term;
      if (std::fabs(term) <= 1.0E-7) break;
    }
    return static_cast<float>(FIFTEEN_OVER_PI4 * sum);
  }
  const double x2 = xd * xd;
  const double series = 1.0 / 3.0 - xd / 8.0 + x2 / 60.0 - x2 * x2 / 5040.0 +
                        x2 * x2 * x2 / 272160.0 - x2 * x2 * x2 * x2 / 13305600.0;
  return static_cast<float>(1.0 - FIFTEEN_OVER_PI4 * xd * x2 * series);
}

void FRESNL(Complex& res, int32_t mode, Complex na, Complex nb, Complex ca, Complex cb) {
  switch (mode) {
    case 1: res = divide(ca * na - cb * nb, ca * na + cb * nb); break;
    case 2: res = divide(2.0f * ca * na, cb * nb + ca * na); break;
    case 3: res = divide(ca * nb - cb * na, cb * na + ca * nb); break;
    case 4: res = divide(2.0f * ca * na, ca * nb + cb * na); break;
    default: break;
  }
}

void WALOPT(float sin0, float nu, float cohl, float d1, float d2, float n, float k, float n1,
            float k1, float& a, float& r) {
  wall(false, sin0, nu, cohl, d1, d2, n, k, n1, k1, a, r);
}

void WALOPC(float sin0, float nu, float cohl, float d1, float d2, float n, float k, float n1,
            float k1, float& a, float& r) {
  wall(true, sin0, nu, cohl, d1, d2, n, k, n1, k1, a, r);
}

void HEMOPT(float /*temp*/, float nu, float cohl, float d1, float d2, float n, float k, float n1,
            float k1, float& a, float& r) {
  hemispherical_wall = {nu, cohl, d1, d2, n, k, n1, k1};
  GLEG10(HEMINS, 0.0f, HALF_PI, a);
  GLEG10(HEMINP, 0.0f, HALF_PI, r);
}

float HEMINS(float theta) {
  const HemisphericalWall& w = hemispherical_wall;
  float a = 0.0f, r = 0.0f;
  WALOPC(std::sin(theta), w.nu, w.cohl, w.d1, w.d2, w.n, w.k, w.n1, w.k1, a, r);
  return std::cos(theta) * a;
}

float HEMINP(float theta) {
  const HemisphericalWall& w = hemispherical_wall;
  float a = 0.0f, r = 0.0f;
  WALOPC(std::sin(theta), w.nu, w.cohl, w.d1, w.d2, w.n, w.k, w.n1, w.k1, a, r);
  return std::cos(theta) * r;
}

}  // namespace braxo
