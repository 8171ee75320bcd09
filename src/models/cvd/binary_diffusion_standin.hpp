// Stand-in for DBINRY, the binary diffusion coefficient of the multicomponent-diffusion family
// of the module, until that family is built: written as the family states it, so that the
// gas-mixture properties compute with it now. The family takes it over with this signature.
//
// DBINRY(W1, sigma1, eps1, W2, sigma2, eps2, T1, T2, P, IOPT), m2/s: the temperature is T1 for
// IOPT 1 and 2 and T2 for IOPT 0, 3 and 4; the constant is 5.9551E-4 for IOPT 1 and 3 and
// 6.77E-4 - 4.92E-6*M for IOPT 0, 2 and 4, M = sqrt((W1+W2)/(W1*W2)). Another IOPT has no
// coefficient: the result is 0.0.
#pragma once

#include <cmath>
#include <cstdint>

#include "models/cvd/collision_integrals.hpp"

namespace braxo::cvd {

inline float DBINRY(float w1, float sig1, float eps1, float w2, float sig2, float eps2, float t1,
                    float t2, float p, int32_t iopt) {
  if (iopt < 0 || iopt > 4) return 0.0f;
  const float eps12 = std::sqrt(eps1 * eps2);
  const float sig12 = (sig1 + sig2) / 2.0f;
  const float m = std::sqrt((w1 + w2) / (w1 * w2));
  const float t = iopt == 1 || iopt == 2 ? t1 : t2;
  const float b = iopt == 1 || iopt == 3 ? 5.9551E-4f : 6.77E-4f - 4.92E-6f * m;
  return b * t * std::sqrt(t) * m / (p * sig12 * sig12 * OM11(t / eps12));
}

}  // namespace braxo::cvd
