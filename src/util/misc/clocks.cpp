// The clocks.
#include "util/misc/clocks.hpp"

#include <algorithm>
#include <cmath>

#include "platform/sys/sys.hpp"

namespace braxo {

namespace {

// A clock's origin and call count; they live for the process.
struct ClockOrigin {
  int64_t calls = 0;
  double origin = 0.0;
};
ClockOrigin clocks_origin;
ClockOrigin clock0_origin;

// Elapsed time since the clock's first call, in units of 1/per_second seconds.
int32_t elapsed_since_first(ClockOrigin& c, double per_second) {
  const double now = sys::elapsed_seconds();
  if (c.calls++ == 0) c.origin = now;
  const double units = std::floor((now - c.origin) * per_second);
  return static_cast<int32_t>(std::clamp(units, 0.0, 2147483647.0));
}

}  // namespace

void DATCLK(int32_t (&V)[9]) {
  if (fixed_date_time) {
    for (int k = 1; k <= 8; ++k) V[k] = (*fixed_date_time)[static_cast<size_t>(k)];
    return;
  }
  const sys::DateTime t = sys::now();
  V[1] = t.year;
  V[2] = t.month;
  V[3] = t.day;
  V[4] = t.hour;
  V[5] = t.minute;
  V[6] = t.second;
  V[7] = t.hundredths;
  V[8] = 10 * (t.milliseconds % 10);
}

void CLOCKS(int32_t& T) { T = elapsed_since_first(clocks_origin, 100.0); }

int32_t CLOCKS() {
  int32_t t = 0;
  CLOCKS(t);
  return t;
}

void CLOCK0(int32_t& T) { T = elapsed_since_first(clock0_origin, 1.0); }

float CLKSEC() {
  int32_t v[9];
  DATCLK(v);
  return static_cast<float>(v[4] * 3600 + v[5] * 60 + v[6]) + 0.01f * static_cast<float>(v[7]) +
         0.0001f * static_cast<float>(v[8]);
}

void WAITS(float SEC) {
  // Measured on the elapsed clock, so that a wait across midnight ends on time; the waiting
  // itself sleeps in short steps instead of spinning.
  const double end = sys::elapsed_seconds() + static_cast<double>(SEC);
  for (double now = sys::elapsed_seconds(); now < end; now = sys::elapsed_seconds()) {
    sys::sleep_milliseconds(std::clamp(static_cast<int>((end - now) * 1000.0), 1, 10));
  }
}

}  // namespace braxo
