// The main loop's time words: the size DT of the current time step and the time TIM at its end;
// and the time-fraction table as the run data write it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"

namespace braxo {

inline float DT = 0.0f;
inline float TIM = 0.0f;

// Per run, kept by INDFRC with the table: the time fractions TFRAC(1..NTFR1) as the file writes
// them, in double precision (NaN where a field does not read so), and the line of the file their
// record begins on (0 when the run has none). The time steps are worked from these digits.
struct TimeFractionRecord {
  std::vector<double> values;
  int64_t first_line = 0;
};
inline TimeFractionRecord time_fraction_record;

// TFRAC(k) as the file writes it, or the float the run holds where that is no longer the file's
// (the run has changed the word, or the field did not read as a double).
inline double time_fraction(int32_t k) {
  const float held = F[int64_t{TFRAC} + k];
  const std::vector<double>& written = time_fraction_record.values;
  if (k < 1 || static_cast<std::size_t>(k) > written.size()) return held;
  const double w = written[static_cast<std::size_t>(k) - 1];
  return static_cast<float>(w) == held ? w : static_cast<double>(held);
}

}  // namespace braxo
