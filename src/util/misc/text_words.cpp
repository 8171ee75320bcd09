// Text, word and number routines and the word table.
#include "util/misc/text_words.hpp"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "platform/recio/recio.hpp"

namespace braxo {

namespace {

constexpr int BLANK_RUN_LIMIT = 80;   // LENTRM stops looking after this many blanks in a row
constexpr int KEYWORD_FIELD = 80;     // ABBREQ compares within fields of this width

bool is_separator(char c) { return c == ' ' || c == ',' || c == ';'; }

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// True when the text is not blank, is not a lone sign, and holds only characters of `allowed`
// up to its last non-blank one.
bool literal_of(std::string_view text, std::string_view allowed) {
  const int l = LENTRM(text);
  if (l == 0) return false;
  if (l == 1 && (text[0] == '+' || text[0] == '-')) return false;
  for (int i = 0; i < l; ++i) {
    if (allowed.find(text[static_cast<std::size_t>(i)]) == std::string_view::npos) return false;
  }
  return true;
}

// Word k of the table as it was found in the line; empty when it was longer than its field
// (it was cut, so its text is not the word).
std::string_view whole_word(int32_t k) {
  const int32_t width = WRDTAB.LCMDWD[k];
  if (width < 1 || width > static_cast<int32_t>(WRDTAB.CMDWRD[k].size())) return {};
  return WRDTAB.CMDWRD[k].view().substr(0, static_cast<std::size_t>(width));
}

}  // namespace

int LENTRM(std::string_view text) {
  int last = 0;
  int blanks = 0;
  const int n = static_cast<int>(text.size());
  for (int i = 0; i < n; ++i) {
    if (text[static_cast<std::size_t>(i)] == ' ') {
      if (++blanks >= BLANK_RUN_LIMIT) break;
    } else {
      blanks = 0;
      last = i + 1;
    }
  }
  return last;
}

void UPCASE(std::span<char> text, int32_t n) {
  const std::size_t count = n > 0 ? std::min(text.size(), static_cast<std::size_t>(n)) : 0;
  for (std::size_t i = 0; i < count; ++i) text[i] = upper(text[i]);
}

void UPCASE(std::string& text, int32_t n) { UPCASE(std::span<char>(text.data(), text.size()), n); }

bool ABBREQ(std::string_view a, std::string_view b, int32_t nmin) {
  a = a.substr(0, std::min<std::size_t>(a.size(), KEYWORD_FIELD));
  b = b.substr(0, std::min<std::size_t>(b.size(), KEYWORD_FIELD));
  const int la = LENTRM(a);
  const int lb = LENTRM(b);
  if (la == 0 || lb == 0 || la > lb) return false;
  char fa[KEYWORD_FIELD];
  char fb[KEYWORD_FIELD];
  std::memset(fa, ' ', sizeof fa);
  std::memset(fb, ' ', sizeof fb);
  std::memcpy(fa, a.data(), static_cast<std::size_t>(la));
  std::memcpy(fb, b.data(), static_cast<std::size_t>(lb));
  UPCASE(std::span<char>(fa), KEYWORD_FIELD);
  UPCASE(std::span<char>(fb), KEYWORD_FIELD);
  // When a is shorter than nmin, the blanks after it must match too.
  const int compared = std::clamp(std::max(la, nmin), 0, KEYWORD_FIELD);
  return std::memcmp(fa, fb, static_cast<std::size_t>(compared)) == 0;
}

int32_t find_words(std::string_view text, int32_t n, std::span<WordPlace> places) {
  const int32_t end = std::clamp<int32_t>(n, 0, static_cast<int32_t>(std::min<std::size_t>(
                                                    text.size(), INT32_MAX)));
  const int32_t capacity = static_cast<int32_t>(places.size());
  int32_t count = 0;
  int32_t p = 0;
  while (count < capacity) {
    while (p < end && is_separator(text[static_cast<std::size_t>(p)])) ++p;
    if (p >= end) break;
    int32_t e = p;
    while (e < end && !is_separator(text[static_cast<std::size_t>(e)])) ++e;
    places[static_cast<std::size_t>(count)] = WordPlace{p, e - p};
    ++count;
    p = e;
  }
  return count;
}

void SPLT20(std::string_view text, int32_t n) {
  WRDTAB.CMDLIN = text;
  SPLTLN(text, WRDTAB.CMDWRD, WRDTAB.NCMDWD, WRDTAB.LCMDWD, n);
}

bool WRDEQ(int32_t k, std::string_view text) {
  if (k < 1 || k > MAX_LINE_WORDS) return false;
  return WRDTAB.CMDWRD[k] == text;
}

int32_t WRDINT(int32_t k) {
  if (k > WRDTAB.NCMDWD) {
    WRDTAB.IWDERR = 0;
    return 0;
  }
  WRDTAB.IWDERR = -1;
  int32_t value = 0;
  if (k < 1 || !integer_of_word(whole_word(k), value)) return 0;
  WRDTAB.IWDERR = 0;
  return value;
}

float WRDREA(int32_t k) {
  WRDTAB.IWDERR = -1;
  float value = 0.0f;
  if (k < 1 || k > WRDTAB.NCMDWD || !real_of_word(whole_word(k), value)) return 0.0f;
  WRDTAB.IWDERR = 0;
  return value;
}

namespace {

// Reads a literal of the text as one field as wide as the text, as written: a real without a
// point is a whole number.
template <typename T>
bool number_of_word(std::string_view word, bool (*literal)(std::string_view), T& value) {
  word = trim_right(word);
  return literal(word) && recio::read_field_as_written(word, value) == recio::IO_OK;
}

}  // namespace

bool integer_of_word(std::string_view word, int32_t& value) {
  return number_of_word(word, ISINTG, value);
}

bool real_of_word(std::string_view word, float& value) {
  return number_of_word(word, ISREAL, value);
}

int32_t WRDERR() { return WRDTAB.IWDERR; }

bool ISINTG(std::string_view text) { return literal_of(text, "-+0123456789"); }

bool ISREAL(std::string_view text) { return literal_of(text, "-+0123456789.Ee"); }

void LJUST(std::span<char> TEXT) {
  const auto first = std::find_if(TEXT.begin(), TEXT.end(), [](char c) { return c != ' '; });
  const auto end = std::copy(first, TEXT.end(), TEXT.begin());
  std::fill(end, TEXT.end(), ' ');
}

void CTXTCV(std::span<std::span<char>> TEXTS, int32_t N) {
  const std::size_t n = std::min(TEXTS.size(), static_cast<std::size_t>(std::max(N, 0)));
  for (std::span<char> text : TEXTS.first(n))
    std::fill(std::find(text.begin(), text.end(), '\0'), text.end(), ' ');
}

std::string ITOC2(int32_t n) {
  const int32_t tens = n / 10;
  const int32_t units = n % 10;
  std::string digits(2, '*');
  if (tens >= 0 && tens <= 9) digits[0] = static_cast<char>('0' + tens);
  if (units >= 0 && units <= 9) digits[1] = static_cast<char>('0' + units);
  return digits;
}

}  // namespace braxo
