// Text, word and number routines on blank-padded texts, and the word table WRDTAB into which a
// settings or command line is split once and from which callers take words by position.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <string_view>

#include "util/per_run.hpp"
#include "util/word_types.hpp"

namespace braxo {

inline constexpr int MAX_LINE_WORDS = 20;

struct WordTable {
  FixedText<120> CMDLIN;                      // the line last split
  FixedText<20> CMDWRD[MAX_LINE_WORDS + 1];   // words 1..20, blank-padded
  int32_t NCMDWD = 0;                         // number of words found
  int32_t LCMDWD[MAX_LINE_WORDS + 1] = {};    // length of each word as found; 1 beyond the count
  int32_t IWDERR = 0;                         // 0 after a good conversion, -1 after a failed one
};
inline WordTable WRDTAB;
inline const PerRun text_words_per_run{WRDTAB};

// Length of a text without trailing blanks; 0 for an empty or blank text. The scan gives up
// after 80 blanks in a row, so a word after such a run is not seen.
int LENTRM(std::string_view text);
// Letters a..z among the first n characters to A..Z; n <= 0 does nothing.
void UPCASE(std::span<char> text, int32_t n);
void UPCASE(std::string& text, int32_t n);
// a is an abbreviation of the keyword b of at least nmin characters (case-blind).
bool ABBREQ(std::string_view a, std::string_view b, int32_t nmin);

// Where one word of a split line lies: 0-based start in the text and its length.
struct WordPlace {
  int32_t start = 0;
  int32_t length = 0;
};
// The words of the first n characters of text, separated by blanks, commas and semicolons; at
// most places.size() of them. Returns the number found.
int32_t find_words(std::string_view text, int32_t n, std::span<WordPlace> places);

// A word field of a given width: a std::string keeps the size it has on entry, a FixedText its
// declared width.
inline void store_word(std::string& field, std::string_view word) {
  const std::size_t width = field.size();
  field.assign(width, ' ');
  std::copy_n(word.data(), std::min(width, word.size()), field.begin());
}
template <std::size_t N>
void store_word(FixedText<N>& field, std::string_view word) {
  field.assign(word);
}

// Splits the first n characters of text into at most 20 words. words (strings of one width, or
// FixedText fields) and lenw are indexed 1..20, index 0 unused; a shorter array takes fewer
// words. Each word is cut to its field's width (and to 100 characters) or padded with blanks;
// lenw holds the length found in the line. Entries beyond the count are blank with length 1.
template <typename Words>
void SPLTLN(std::string_view text, Words&& words, int32_t& nword, std::span<int32_t> lenw,
            int32_t n) {
  const std::size_t slots_in_words = std::size(words) > 0 ? std::size(words) - 1 : 0;
  const std::size_t slots_in_lenw = lenw.empty() ? 0 : lenw.size() - 1;
  const std::size_t slots =
      std::min({slots_in_words, slots_in_lenw, static_cast<std::size_t>(MAX_LINE_WORDS)});
  nword = 0;
  for (std::size_t k = 1; k <= slots; ++k) {
    store_word(words[k], std::string_view());
    lenw[k] = 1;
  }
  WordPlace places[MAX_LINE_WORDS];
  const int32_t found = find_words(text, n, std::span<WordPlace>(places, slots));
  for (int32_t k = 1; k <= found; ++k) {
    const WordPlace& w = places[k - 1];
    const std::size_t kept = std::min<std::size_t>(static_cast<std::size_t>(w.length), 100);
    store_word(words[k], text.substr(static_cast<std::size_t>(w.start), kept));
    lenw[k] = w.length;
  }
  nword = found;
}

// CMDLIN := text; then the words of its first n characters into CMDWRD, NCMDWD, LCMDWD.
void SPLT20(std::string_view text, int32_t n);
// Word k of the table equals text, the shorter side padded with blanks.
bool WRDEQ(int32_t k, std::string_view text);
// Word k as an integer or a real; both set IWDERR (a missing word is no error for WRDINT, but
// is one for WRDREA). A word longer than its 20-character field was cut and does not convert.
int32_t WRDINT(int32_t k);
float WRDREA(int32_t k);
int32_t WRDERR();
// A text (without trailing blanks) read as an integer "(Iw)" or as a real "(Fw.0)", w its
// length: false, and the value untouched, when it is no such literal or does not read.
bool integer_of_word(std::string_view word, int32_t& value);
bool real_of_word(std::string_view word, float& value);
// Literal tests on the characters only (order is not checked; the conversion reports that).
bool ISINTG(std::string_view text);
bool ISREAL(std::string_view text);
// TEXT without its leading blanks, padded with blanks at its end.
void LJUST(std::span<char> TEXT);
// The first N texts, each ending at its first NUL (as a directory listing returns them), made
// blank-padded in place.
void CTXTCV(std::span<std::span<char>> TEXTS, int32_t N);
// Two decimal digits of n ("07" for 7); a part that does not fit in one digit is "*".
std::string ITOC2(int32_t n);

}  // namespace braxo
