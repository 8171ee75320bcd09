// The clocks of the run: elapsed hundredths of seconds since the first call (CLOCKS), elapsed
// whole seconds (CLOCK0), seconds since midnight (CLKSEC), the date and time (DATCLK), and a
// wait of a given length (WAITS). Elapsed times are measured on a clock that runs on across
// midnight and month ends.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace braxo {

// The date-time record: year, month, day, hour, minute, second, hundredths of a second and ten
// times the last decimal digit of the milliseconds (1-based, word 0 unused).
void DATCLK(int32_t (&V)[9]);
// When set (tests), DATCLK gives this record instead of the machine's; a year of -999 means that
// no clock is available. Lives for the process.
inline std::optional<std::array<int32_t, 9>> fixed_date_time;
// T = hundredths of seconds of wall-clock time since the first call (0 on the first call).
void CLOCKS(int32_t& T);
int32_t CLOCKS();
// T = whole seconds since the first call, with its own origin (0 on the first call).
void CLOCK0(int32_t& T);
// Seconds since midnight, to the millisecond.
float CLKSEC();
// Returns after SEC seconds.
void WAITS(float SEC);

}  // namespace braxo
