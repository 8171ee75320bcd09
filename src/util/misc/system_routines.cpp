// Case conversion, the run-time random generator's REAL draws and the day-count calendar.
#include "util/misc/system_routines.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/sys/sys.hpp"

namespace braxo {

void CASEUL(std::span<char> text, int32_t n) {
  if (n == 0) return;
  const char first = n > 0 ? 'a' : 'A';
  const char last = n > 0 ? 'z' : 'Z';
  const int shift = n > 0 ? -32 : 32;
  const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(std::abs(int64_t{n})),
                                                  text.size());
  for (std::size_t i = 0; i < count; ++i) {
    if (text[i] >= first && text[i] <= last) text[i] = static_cast<char>(text[i] + shift);
  }
}

float unit_interval_real(double u) {
  const float r = static_cast<float>(u);
  return r < 1.0f ? r : std::nextafter(1.0f, 0.0f);
}

float RANUNI() { return unit_interval_real(sys::random_uniform()); }

void RANSED() {
  const sys::DateTime t = sys::now();
  // Every field of the time goes into the seed, so two seedings a millisecond apart differ.
  uint32_t seed = static_cast<uint32_t>(t.year);
  for (int part : {t.month, t.day, t.hour, t.minute, t.second, t.milliseconds}) {
    seed = seed * 1000u + static_cast<uint32_t>(part);
  }
  sys::seed_random(seed);
}

void DAYDAT(int32_t n, int32_t& year, int32_t& month, int32_t& day) {
  // Four-year blocks from 1 January 1977; the leap year is the last of each block.
  constexpr int64_t kDaysTo1977 = 1095;
  constexpr int64_t kBlock = 4 * 365 + 1;
  const int64_t since_1977 = int64_t{n} + kDaysTo1977;
  int64_t block = since_1977 / kBlock;
  int64_t in_block = since_1977 % kBlock;
  if (in_block < 0) {
    in_block += kBlock;
    --block;
  }
  const int64_t year_in_block = std::min<int64_t>(in_block / 365, 3);
  int64_t day_of_year = in_block - 365 * year_in_block;
  const int64_t y = 1977 + 4 * block + year_in_block;
  const bool leap = year_in_block == 3;

  const int month_days[12] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int m = 0;
  while (day_of_year >= month_days[m]) {
    day_of_year -= month_days[m];
    ++m;
  }
  year = static_cast<int32_t>(y);
  month = m + 1;
  day = static_cast<int32_t>(day_of_year) + 1;
}

}  // namespace braxo
