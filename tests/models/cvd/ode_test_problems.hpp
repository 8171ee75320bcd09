// Problems of the ODE integrator's tests and benchmark, in its calling form: the Robertson
// kinetics with its Jacobian (full storage).
#pragma once

#include <cstdint>

namespace braxo::testing_support {

// y1' = -0.04 y1 + 1E4 y2 y3, y2' = 0.04 y1 - 1E4 y2 y3 - 3E7 y2**2, y3' = 3E7 y2**2.
inline void robertson(int32_t, double, const double* y, double* yd, double*, int32_t*) {
  yd[0] = -0.04 * y[0] + 1.0e4 * y[1] * y[2];
  yd[2] = 3.0e7 * y[1] * y[1];
  yd[1] = -yd[0] - yd[2];
}
inline void robertson_jacobian(int32_t, double, const double* y, int32_t, int32_t, double* pd,
                               int32_t nrowpd, double*, int32_t*) {
  auto at = [&](int i, int j) -> double& { return pd[(i - 1) + (j - 1) * nrowpd]; };
  at(1, 1) = -0.04;
  at(1, 2) = 1.0e4 * y[2];
  at(1, 3) = 1.0e4 * y[1];
  at(2, 1) = 0.04;
  at(2, 3) = -at(1, 3);
  at(3, 2) = 6.0e7 * y[1];
  at(2, 2) = -at(1, 2) - at(3, 2);
}

// A Jacobian routine for the methods that never call one.
inline void no_jacobian(int32_t, double, const double*, int32_t, int32_t, double*, int32_t,
                        double*, int32_t*) {}

}  // namespace braxo::testing_support
