// Machine constants of IEEE double precision and 32-bit integers.
#include "chemlib/numeric/machine_constants.hpp"

#include <array>
#include <limits>

#include "chemlib/numeric/error_messages.hpp"
#include "util/messages/stop.hpp"
#include "platform/recio/recio.hpp"

namespace braxo {

namespace {

constexpr std::array<double, 5> DOUBLE_CONSTANTS = {
    std::numeric_limits<double>::min(),            // 2**-1022
    std::numeric_limits<double>::max(),            // (1 - 2**-53) * 2**1024
    std::numeric_limits<double>::epsilon() / 2.0,  // 2**-53
    std::numeric_limits<double>::epsilon(),        // 2**-52
    0.30102999566398119521,                        // log10(2)
};

constexpr std::array<int32_t, 16> INTEGER_CONSTANTS = {
    5, 6, 6, 6, 32, 4, 2, 31, 2147483647, 2, 24, -125, 128, 53, -1021, 1024,
};

}  // namespace

double D1MACH(int32_t I) {
  if (I < 1 || I > 5) {
    // A fatal error of the message package: the run ends inside XERROR.
    XERROR("D1MACH -- I OUT OF BOUNDS", 25, 1, 2);
  }
  return DOUBLE_CONSTANTS[I - 1];
}

int32_t I1MACH(int32_t I) {
  if (I < 1 || I > 16) {
    // Not through the message package, which itself asks I1MACH for its unit.
    recio::write_line(6, "1ERROR    1 IN I1MACH - I OUT OF BOUNDS");
    immediate_stop();
  }
  return INTEGER_CONSTANTS[I - 1];
}

double relative_machine_precision() {
  // volatile keeps every sum a rounded double, so the test sees 1 + r as stored.
  volatile double r = 1.0;
  for (;;) {
    const volatile double sum = 1.0 + r;
    if (sum == 1.0) break;
    r = r / 2.0;
  }
  return 2.0 * r;
}

}  // namespace braxo
