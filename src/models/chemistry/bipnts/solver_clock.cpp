// TIMDAY, LAPSE.
#include "models/chemistry/bipnts/solver_clock.hpp"

#include <cstdint>

#include "control/env/clocks.hpp"

namespace braxo {

namespace {
// The single-precision constant 0.01 as the computation has always used it.
constexpr double HUNDREDTH = static_cast<double>(0.01f);
constexpr double SECONDS_PER_DAY = 86400.0;
}  // namespace

void TIMDAY(double& T) {
  int32_t v[9] = {};
  DATCLK(v);
  T = (v[4] * 60.0 + v[5]) * 60.0 + v[6] + (v[7] + v[8] * HUNDREDTH) * HUNDREDTH;
}

void LAPSE(double& T) {
  double now = 0.0;
  TIMDAY(now);
  T = now - T;
  if (T < 0.0) T += SECONDS_PER_DAY;
}

}  // namespace braxo
