// Text routines of the two-point solver's printed logs: the last non-blank of a text, a
// logarithm in a fixed field, and a time as hours:minutes:seconds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace braxo {

// The 1-based position of the last non-blank character of TEXT; 1 when TEXT is blank or empty,
// so that a blank remark still prints as one column.
int32_t LSTCHR(std::string_view TEXT);

// Writes log10(VALUE) with FORMAT (for example "(F6.2)") right-aligned into TEXT[0..WIDTH-1];
// TEXT's size is its declared length and the characters after WIDTH are not touched. A zero
// VALUE shows as "NULL", a negative one (or NaN) as "?". What cannot be shown (a failed write,
// a text longer than WIDTH, a WIDTH beyond TEXT, an infinite logarithm) fills the first
// min(WIDTH, length) characters with "!"; a WIDTH below 1 leaves TEXT alone.
void LOGFMT(std::string_view FORMAT, int32_t WIDTH, std::string& TEXT, double VALUE);

// TEXT := 16 characters, the first 9 holding SECONDS as H:MM:SS.S (below ten hours) or
// HHH:MM:SS, right-aligned, with the leading zeros, colons and blanks up to the first
// significant digit blanked: 65.3 reads "   1:05.3". All blank when SECONDS <= 0.
void HMSFMT(double SECONDS, std::string& TEXT);

}  // namespace braxo
