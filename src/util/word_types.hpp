// The two word types of the settings blocks that C++ has no exact match for.
//
// Logical: a 32-bit logical word. True is stored as -1 and a word is tested on its lowest bit,
// so a word written by any writer of the run-data file reads back the same way.
//
// FixedText<N>: a blank-padded character field of exactly N characters (four-character variable
// names, eight-character patch names). Assignment cuts or pads; comparison with any text pads the
// shorter side with blanks, so "P1" equals "P1  ".
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace braxo {

struct Logical {
  int32_t word = 0;

  constexpr Logical() = default;
  constexpr Logical(bool value) : word(value ? -1 : 0) {}
  static constexpr Logical from_word(int32_t w) {
    Logical l;
    l.word = w;
    return l;
  }
  constexpr operator bool() const { return (word & 1) != 0; }
  constexpr Logical& operator=(bool value) {
    word = value ? -1 : 0;
    return *this;
  }
};
static_assert(sizeof(Logical) == 4);

// Text comparison with the shorter side padded with blanks.
constexpr bool text_equal(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  if (a.substr(0, common) != b.substr(0, common)) return false;
  std::string_view rest = a.size() > b.size() ? a.substr(common) : b.substr(common);
  return rest.find_first_not_of(' ') == std::string_view::npos;
}

// The text without its trailing blanks.
constexpr std::string_view trim_right(std::string_view s) {
  const std::size_t last = s.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : s.substr(0, last + 1);
}

template <std::size_t N>
struct FixedText {
  char c[N];

  constexpr FixedText() { std::fill(c, c + N, ' '); }
  constexpr FixedText(std::string_view s) { assign(s); }
  constexpr FixedText(const char* s) { assign(std::string_view(s)); }

  constexpr void assign(std::string_view s) {
    const std::size_t n = std::min(N, s.size());
    std::copy(s.data(), s.data() + n, c);
    std::fill(c + n, c + N, ' ');
  }
  constexpr FixedText& operator=(std::string_view s) {
    assign(s);
    return *this;
  }
  constexpr FixedText& operator=(const char* s) {
    assign(std::string_view(s));
    return *this;
  }

  static constexpr std::size_t size() { return N; }
  constexpr std::string_view view() const { return std::string_view(c, N); }
  constexpr std::string_view trimmed() const { return trim_right(view()); }
  std::string str() const { return std::string(c, N); }
  constexpr bool is_blank() const { return trimmed().empty(); }
  constexpr char& operator[](std::size_t i) { return c[i]; }
  constexpr char operator[](std::size_t i) const { return c[i]; }

  friend constexpr bool operator==(const FixedText& a, const FixedText& b) {
    return text_equal(a.view(), b.view());
  }
  friend constexpr bool operator==(const FixedText& a, std::string_view b) {
    return text_equal(a.view(), b);
  }
  friend constexpr bool operator==(const FixedText& a, const char* b) {
    return text_equal(a.view(), std::string_view(b));
  }
};

using Text4 = FixedText<4>;
using Text8 = FixedText<8>;

}  // namespace braxo
