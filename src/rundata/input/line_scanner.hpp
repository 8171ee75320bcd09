// The word splitter of the materials-file readers.
//
// SEPSCN upper-cases the first n characters of a line in place and splits them into at most 20
// words separated by blanks, commas, semicolons or equals signs. A word still open when the n
// characters are used up is not counted: callers pass n covering the line's trailing blanks.
//
// Each word is put into the caller's field: a std::string keeps the width it has on entry, a
// FixedText its declared width. A longer word is cut to the field, never written past it; its
// length is the length found in the line, so a caller sees that the word did not fit.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <string_view>

#include "util/misc/text_words.hpp"

namespace braxo {

inline constexpr int SEPSCN_WORDS = 20;

// Letters a..z among the first n characters to A..Z, in place.
inline void UPLINE(std::span<char> line, int32_t n) { UPCASE(line, n); }
inline void UPLINE(std::string& line, int32_t n) { UPCASE(line, n); }

namespace detail {
inline bool scan_separator(char c) { return c == ' ' || c == ',' || c == ';' || c == '='; }
}  // namespace detail

// words and lengths are indexed 1..20 (index 0 unused); shorter arrays take fewer words. On
// return words 1..20 not found are blank with length 0.
template <typename Words>
void SEPSCN(std::span<char> line, Words&& words, int32_t& nword, std::span<int32_t> lengths,
            int32_t n) {
  const std::size_t word_slots = std::size(words) > 0 ? std::size(words) - 1 : 0;
  const std::size_t length_slots = lengths.empty() ? 0 : lengths.size() - 1;
  const int32_t slots = static_cast<int32_t>(
      std::min({word_slots, length_slots, static_cast<std::size_t>(SEPSCN_WORDS)}));
  const int32_t end = std::clamp<int32_t>(
      n, 0, static_cast<int32_t>(std::min<std::size_t>(line.size(), INT32_MAX)));

  UPLINE(line, end);
  nword = 0;
  for (int32_t k = 1; k <= slots; ++k) {
    store_word(words[k], std::string_view());
    lengths[k] = 0;
  }

  int32_t k = 1;
  int32_t start = -1;  // start of the open word, -1 between words
  for (int32_t i = 0; i < end && k <= slots; ++i) {
    const bool separator = detail::scan_separator(line[static_cast<std::size_t>(i)]);
    if (start < 0) {
      if (!separator) start = i;
    } else if (separator) {
      store_word(words[k], std::string_view(line.data() + start, static_cast<std::size_t>(i - start)));
      lengths[k] = i - start;
      nword = k;
      ++k;
      start = -1;
    }
  }
}

}  // namespace braxo
