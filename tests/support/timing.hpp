// Time limits of tests that guard against runaway work. The limits are for an optimised build on
// an idle machine; the sanitizer build runs several times slower, so its limits are wider.
#pragma once

#include <chrono>

namespace braxo::testing_support {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr double kTimeLimitFactor = 10.0;
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr double kTimeLimitFactor = 1.0;
inline constexpr bool kSanitizedBuild = false;
#endif

// The limit for work that takes well under `milliseconds` in an optimised build.
constexpr double time_limit_ms(double milliseconds) { return milliseconds * kTimeLimitFactor; }

// The default limit of one solver run in a test: a minute of an optimised build, wider in the
// sanitizer build, whose solver is some ten times slower and shares a loaded machine in CI.
inline constexpr double kSolverTimeLimit = 60.0 * kTimeLimitFactor;

// Wall-clock milliseconds of one call.
template <class Call>
double milliseconds_of(Call call) {
  const auto start = std::chrono::steady_clock::now();
  call();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

}  // namespace braxo::testing_support
