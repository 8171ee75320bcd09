// Clocks and sleeping.
#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>

#include "platform/sys/sys.hpp"

namespace braxo::sys {

double elapsed_seconds() {
  using Clock = std::chrono::steady_clock;
  // Per process: the origin is the first reading, taken once for the life of the process.
  static const Clock::time_point process_origin = Clock::now();
  return std::chrono::duration<double>(Clock::now() - process_origin).count();
}

double cpu_seconds() {
  timespec reading{};
  if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &reading) != 0) {
    // Every POSIX system has this clock; std::clock is the fallback should it be refused.
    const std::clock_t ticks = std::clock();
    return ticks == static_cast<std::clock_t>(-1) ? 0.0
                                                  : static_cast<double>(ticks) / CLOCKS_PER_SEC;
  }
  return static_cast<double>(reading.tv_sec) + 1.0e-9 * static_cast<double>(reading.tv_nsec);
}

DateTime now() {
  using namespace std::chrono;
  const auto since_epoch = system_clock::now().time_since_epoch();
  // Floor, not truncation, so that the millisecond part stays in 0..999 for any instant.
  const auto whole_seconds = floor<seconds>(since_epoch);
  const auto millis = duration_cast<milliseconds>(since_epoch - whole_seconds).count();

  const std::time_t stamp = static_cast<std::time_t>(whole_seconds.count());
  std::tm local{};
  DateTime result;
  if (localtime_r(&stamp, &local) == nullptr) return result;
  result.year = local.tm_year + 1900;
  result.month = local.tm_mon + 1;
  result.day = local.tm_mday;
  result.hour = local.tm_hour;
  result.minute = local.tm_min;
  result.second = std::min(local.tm_sec, 59);  // a leap second reads as the second before it
  result.milliseconds = static_cast<int>(millis);
  result.hundredths = result.milliseconds / 10;
  return result;
}

void sleep_milliseconds(int milliseconds) {
  if (milliseconds <= 0) return;
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace braxo::sys
