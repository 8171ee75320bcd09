// DBINRY: the binary diffusion coefficient of two gas species of the deposition module.
#include "models/cvd/binary_diffusion.hpp"

#include <cmath>

#include "models/cvd/collision_integrals.hpp"

namespace braxo::cvd {

float DBINRY(float w1, float sig1, float eps1, float w2, float sig2, float eps2, float t1,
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
