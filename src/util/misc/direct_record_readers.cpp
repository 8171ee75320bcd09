// Digit texts and packed four-character codes from direct-access records.
#include "util/misc/direct_record_readers.hpp"

#include <vector>

#include "platform/recio/recio.hpp"
#include "util/misc/comparisons.hpp"

namespace braxo {
namespace {

// The format "(A80)" in RDINTS repeats this width, so the two must change together.
constexpr std::size_t DIGIT_RECORD_LENGTH = 80;

}  // namespace

int RDINTS(int32_t unit, int32_t nrec, std::span<std::string> items, int32_t& n) {
  n = 0;
  std::string record(DIGIT_RECORD_LENGTH, ' ');
  for (int32_t irec = 1; irec <= nrec; ++irec) {
    const int status = recio::read_formatted_record(unit, irec, "(A80)", {record});
    if (status != recio::IO_OK) return status;
    std::size_t i = 0;
    while (i < record.size()) {
      if (IDIGIT(record[i]) < 0) {
        ++i;
        continue;
      }
      // The run is kept as text, not as a number: in "a007,12" start is 1 and i stops at 4, so
      // "007" keeps its zeros.
      const std::size_t start = i;
      while (i < record.size() && IDIGIT(record[i]) >= 0) ++i;
      if (static_cast<std::size_t>(n) < items.size()) {
        items[static_cast<std::size_t>(n)].assign(record, start, i - start);
      }
      ++n;
    }
  }
  return recio::IO_OK;
}

int RDIDAT(int32_t unit, int32_t irec, int32_t n, int32_t* i1, int32_t* i2) {
  // Must come before the vector is sized: a negative n cast to size_t would ask for a huge length.
  if (n <= 0) return recio::IO_OK;
  std::vector<int32_t> words(static_cast<std::size_t>(n));
  const int status = recio::read_record(unit, irec, {words});
  if (status != recio::IO_OK) return status;
  for (int32_t k = 0; k < n; ++k) {
    const auto word = static_cast<uint32_t>(words[static_cast<std::size_t>(k)]);
    // The lowest byte is the first character: 0x44434241 gives "ABCD", which TXT2I packs as i1 =
    // 33 + 34*98 + 35*98^2 = 339505 and i2 = 36.
    const char code[4] = {static_cast<char>(word & 0xFFu), static_cast<char>((word >> 8) & 0xFFu),
                          static_cast<char>((word >> 16) & 0xFFu),
                          static_cast<char>((word >> 24) & 0xFFu)};
    TXT2I(std::string_view(code, 4), i1[k], i2[k]);
  }
  return recio::IO_OK;
}

}  // namespace braxo
