// The kinetic-theory kernels of the deposition module (binary diffusion, translational
// conductivity, thermal-diffusion ratio) in Lennard-Jones and rigid-sphere forms.
#include "models/cvd/kinetic_theory.hpp"

#include <cmath>

#include "models/cvd/collision_integrals.hpp"

namespace braxo::cvd {

namespace {

// Computes transport coefficients of a gas or a gas pair from weights, diameters and, in the
// Lennard-Jones forms, well depths. Both forms share one helper per quantity; the Lennard-Jones
// form then divides by a collision integral at the reduced temperature. The thermal-diffusion
// functions call the conductivity functions three times, for each species and for a fictitious
// mean one, and pass the results to one common formula. No state is kept and no argument is
// checked.
constexpr float DIFFUSION_CONSTANT = 5.9551E-4f;
constexpr float CONDUCTIVITY_CONSTANT = 0.0026318f;

float diffusion_without_integral(float t, float p, float w1, float w2, float sig12) {
  return DIFFUSION_CONSTANT * t * std::sqrt(t) * std::sqrt((w1 + w2) / (w1 * w2)) /
         (p * sig12 * sig12);
}

float conductivity_without_integral(float t, float w, float sig) {
  return CONDUCTIVITY_CONSTANT * std::sqrt(t / w) / (sig * sig);
}

// The pair's conductivities and collision-integral ratios that the thermal-diffusion ratio
// is formed from.
struct PairData {
  // lambda12 is the conductivity of a fictitious gas with the pair's mean weight and diameter, and
  // its mean well depth in the Lennard-Jones form.
  float lambda1, lambda2, lambda12;
  float a, b, c;  // A*, B*, C*
};

// Exchanging the species swaps s1 with s2 and q1 with q2 and leaves q12 alone, so only the sign of
// the result changes. For identical species s1 = 1 - 0 - 1 = 0, likewise s2, and the ratio is 0.
float thermal_diffusion_ratio(float x1, float x2, float w1, float w2, const PairData& d) {
  const float l1 = d.lambda1, l2 = d.lambda2, l12 = d.lambda12;
  const float four15a = (4.0f / 15.0f) * d.a;
  const float bterm = ((12.0f / 5.0f) * d.b + 1.0f) / 12.0f;
  const float dw2 = (w1 - w2) * (w1 - w2);
  const float s1 = ((w1 + w2) / (2.0f * w2)) * l12 / l1 -
                   (15.0f / (4.0f * d.a)) * (w2 - w1) / (2.0f * w1) - 1.0f;
  const float s2 = ((w1 + w2) / (2.0f * w1)) * l12 / l2 -
                   (15.0f / (4.0f * d.a)) * (w1 - w2) / (2.0f * w2) - 1.0f;
  const float q1 = four15a - bterm * (w1 / w2) + dw2 / (2.0f * w1 * w2);
  const float q2 = four15a - bterm * (w2 / w1) + dw2 / (2.0f * w1 * w2);
  const float q12 = (w1 + w2) * (w1 + w2) * four15a * l12 * l12 / (4.0f * w1 * w2 * l1 * l2) -
                    bterm -
                    (5.0f / (32.0f * d.a)) * ((12.0f / 5.0f) * d.b - 5.0f) * dw2 / (w1 * w2);
  const float xl = x1 * x1 / l1 + 2.0f * x1 * x2 / l12 + x2 * x2 / l2;
  const float xq = x1 * x1 * q1 / l1 + 2.0f * x1 * x2 * q12 / l12 + x2 * x2 * q2 / l2;
  // The factor 6 C* - 5 is 1 for rigid spheres, 0 at C* = 5/6, and reverses the sign below that.
  return (6.0f * d.c - 5.0f) * (x1 * s1 - x2 * s2) / (6.0f * l12 * (xq + xl));
}

}  // namespace

float DIFLJ(float t, float p, float w1, float sig1, float eps1, float w2, float sig2, float eps2) {
  const float sig12 = (sig1 + sig2) / 2.0f;
  // Well depths combine by the geometric mean: 100 and 400 K give 200 K, so t = 300 K is a reduced
  // temperature of 1.5.
  const float eps12 = std::sqrt(eps1 * eps2);
  return diffusion_without_integral(t, p, w1, w2, sig12) / OM11(t / eps12);
}

float DIFRS(float t, float p, float w1, float sig1, float w2, float sig2) {
  return diffusion_without_integral(t, p, w1, w2, (sig1 + sig2) / 2.0f);
}

float CONLJ(float t, float w, float sig, float eps) {
  return conductivity_without_integral(t, w, sig) / OM22(t / eps);
}

float CONRS(float t, float w, float sig) { return conductivity_without_integral(t, w, sig); }

float KTLJ(float x1, float x2, float t, float w1, float sig1, float eps1, float w2, float sig2,
           float eps2) {
  const float sig12 = (sig1 + sig2) / 2.0f;
  const float eps12 = std::sqrt(eps1 * eps2);
  // The harmonic mean of the weights: 0.004 and 0.012 give 0.006, and equal weights give that
  // weight back.
  const float m12 = 2.0f * w1 * w2 / (w1 + w2);
  const float tstar = t / eps12;
  // The initialisers follow the member order of PairData; a swap of two floats would still
  // compile.
  const PairData d{CONLJ(t, w1, sig1, eps1), CONLJ(t, w2, sig2, eps2), CONLJ(t, m12, sig12, eps12),
                   AST(tstar), BST(tstar), CST(tstar)};
  return thermal_diffusion_ratio(x1, x2, w1, w2, d);
}

float KTRS(float x1, float x2, float t, float w1, float sig1, float w2, float sig2) {
  const float m12 = 2.0f * w1 * w2 / (w1 + w2);
  const PairData d{CONRS(t, w1, sig1), CONRS(t, w2, sig2), CONRS(t, m12, (sig1 + sig2) / 2.0f),
                   1.0f, 1.0f, 1.0f};
  return thermal_diffusion_ratio(x1, x2, w1, w2, d);
}

}  // namespace braxo::cvd
