// LSTCHR, LOGFMT, HMSFMT.
#include "models/chemistry/bipnts/report_texts.hpp"

#include <algorithm>
#include <cmath>

#include "platform/recio/recio.hpp"

namespace braxo {

// Turns numbers into fixed-width report text and finds where a text ends. The two formatters build
// on recio's internal writes and then tidy the characters in place, LOGFMT inside the caller's
// existing text and HMSFMT in a text it sizes itself. LSTCHR counts from 1 and gives 1 for a blank
// or empty text, so its result is never zero.
int32_t LSTCHR(std::string_view TEXT) {
  const size_t last = TEXT.find_last_not_of(' ');
  return last == std::string_view::npos ? 1 : static_cast<int32_t>(last + 1);
}

// Right-justifies log10 of VALUE in the first WIDTH characters of TEXT and leaves the rest alone.
// With (F6.2) and WIDTH 6, 0.001 gives " -3.00".
void LOGFMT(std::string_view FORMAT, int32_t WIDTH, std::string& TEXT, double VALUE) {
  const int32_t length = static_cast<int32_t>(TEXT.size());
  auto cannot_show = [&] {
    // WIDTH may exceed the text or be negative here, so the fill is clamped.
    const int32_t n = std::min(WIDTH, length);
    if (n > 0) std::fill(TEXT.begin(), TEXT.begin() + n, '!');
  };
  std::string scratch;
  if (VALUE > 0.0) {
    const double logarithm = std::log10(VALUE);
    scratch.assign(80, ' ');
    if (!std::isfinite(logarithm) ||
        recio::write_internal(scratch, FORMAT, {logarithm}) != recio::IO_OK) {
      cannot_show();
      return;
    }
  } else {
    // Zero has no logarithm; negative values and NaN both end up as the question mark.
    scratch = VALUE == 0.0 ? "NULL" : "?";
  }
  if (WIDTH < 1 || WIDTH > length) {
    cannot_show();
    return;
  }
  std::fill(TEXT.begin(), TEXT.begin() + WIDTH, ' ');
  const size_t first = scratch.find_first_not_of(' ');
  if (first == std::string::npos) return;
  const size_t last = scratch.find_last_not_of(' ');
  const size_t size = last - first + 1;
  if (size > static_cast<size_t>(WIDTH)) {
    cannot_show();
    return;
  }
  std::copy(scratch.begin() + static_cast<std::ptrdiff_t>(first),
            scratch.begin() + static_cast<std::ptrdiff_t>(last + 1),
            TEXT.begin() + (WIDTH - static_cast<int32_t>(size)));
}

void HMSFMT(double SECONDS, std::string& TEXT) {
  TEXT.assign(16, ' ');
  // The negated test also catches NaN; the text then stays blank.
  if (!(SECONDS > 0.0)) return;
  const double seconds = std::fmod(SECONDS, 60.0);
  // Hours of a thousand and more do not fit their three columns anyway; the bound only keeps
  // the whole seconds inside the integer.
  const int64_t whole = static_cast<int64_t>(std::min(SECONDS, 1.0e12));
  const int64_t hours = whole / 3600;
  const int64_t minutes = (whole / 60) % 60;
  int status = recio::IO_OK;
  if (hours <= 9) {
    status = recio::write_internal(TEXT, "(I1,':',I2,':',F4.1)",
                                   {static_cast<long long>(hours),
                                    static_cast<long long>(minutes), seconds});
  } else {
    status = recio::write_internal(TEXT, "(I3,':',I2,':',I2)",
                                   {static_cast<long long>(hours),
                                    static_cast<long long>(minutes),
                                    static_cast<long long>(std::lround(seconds))});
  }
  if (status != recio::IO_OK) return;
  // Leading zeros, colons and blanks go; after the first significant character every blank is
  // a zero of a two-digit field.
  bool leading = true;
  // Both layouts fill nine columns. For 3725.5 seconds "1: 2: 5.5" becomes "1:02:05.5"; for 65
  // seconds "0: 1: 5.0" becomes "   1:05.0".
  for (size_t i = 0; i < 9; ++i) {
    char& c = TEXT[i];
    if (leading) {
      if (c == '0' || c == ':' || c == ' ') {
        c = ' ';
      } else {
        leading = false;
      }
    } else if (c == ' ') {
      c = '0';
    }
  }
}

}  // namespace braxo
