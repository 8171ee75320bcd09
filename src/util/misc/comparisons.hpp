// Small routines used all over the solver: tests of REAL values, tests against the special
// values of the run data, selection by logical flags, multiple assignment, array fills and a few
// text scanners.
//
// REAL comparisons are exact; a tolerance is always an explicit argument. Selection returns the
// chosen argument's 32-bit word, so it serves INTEGER, REAL and LOGICAL values alike. The
// multiple assignments are made in argument order and read each source only when its turn comes,
// so a later source may name an earlier target and sees its new value.
//
// Arrays are passed as a pointer to their first element (also a pointer into F) and a count.
// Texts are read through std::string_view or FixedText; a target text keeps its own length
// (FixedText<N>, or std::string with its current size) and is cut or padded with blanks.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "rundata/blocks.hpp"
#include "util/word_types.hpp"

namespace braxo {

// ---- Comparisons of REAL values ---------------------------------------------------------------
inline bool REQ(float a, float b) { return a == b; }
inline bool RNE(float a, float b) { return a != b; }
inline bool RGT(float a, float b) { return a > b; }
inline bool RLT(float a, float b) { return a < b; }
inline bool RGE(float a, float b) { return a >= b; }
inline bool RLE(float a, float b) { return a <= b; }
// False for every pair when t <= 0.
inline bool RNEAR(float a, float b, float t) { return std::fabs(a - b) < t; }
inline bool RZEQ(float a) { return a == 0.0f; }
inline bool RZNE(float a) { return a != 0.0f; }
inline bool RZLT(float a) { return a < 0.0f; }
inline bool RZGT(float a) { return a > 0.0f; }
inline bool RZLE(float a) { return a <= 0.0f; }
inline bool RZGE(float a) { return a >= 0.0f; }

// ---- Special values ---------------------------------------------------------------------------
// n = 0: v is TLPX itself; n = 1..10: v is TLPXn. Any other n matches nothing.
inline bool ISTLPN(int32_t n, float v) {
  if (n == 0) return v == TLPX;
  if (n >= 1 && n <= 10) return v == TLPXN(n);
  return false;
}
// v lies in the open band that holds all eleven TLPX values.
inline bool ISTLPX(float v) { return TLPXN(10) - 1.0f < v && v < TLPX + 1.0f; }

// ---- Selection by logical flags ---------------------------------------------------------------
// A value that fits one 32-bit word: INTEGER, REAL or LOGICAL.
template <class T>
concept Word32 = sizeof(T) == 4 && std::is_trivially_copyable_v<T>;

// A logical flag is true when its lowest bit is set, whatever the other bits hold.
constexpr bool logical_bit(Logical l) { return l; }
constexpr bool logical_bit(int32_t word) { return (word & 1) != 0; }
constexpr bool logical_bit(bool b) { return b; }

template <Word32 T, class L>
inline T SELFL(T a, T b, L l) {
  return logical_bit(l) ? a : b;
}
template <Word32 T, class L1, class L2>
inline T SEL4(T a, T b, T c, T d, L1 l1, L2 l2) {
  if (logical_bit(l1)) return logical_bit(l2) ? a : b;
  return logical_bit(l2) ? c : d;
}

// ---- Multiple assignment ----------------------------------------------------------------------
inline void SET2I(int32_t& i1, const int32_t& j1, int32_t& i2, const int32_t& j2) {
  i1 = j1;
  i2 = j2;
}
inline void SET3I(int32_t& i1, const int32_t& j1, int32_t& i2, const int32_t& j2, int32_t& i3,
                  const int32_t& j3) {
  i1 = j1;
  i2 = j2;
  i3 = j3;
}
inline void SET4I(int32_t& i1, const int32_t& j1, int32_t& i2, const int32_t& j2, int32_t& i3,
                  const int32_t& j3, int32_t& i4, const int32_t& j4) {
  i1 = j1;
  i2 = j2;
  i3 = j3;
  i4 = j4;
}
inline void SET2R(float& r1, const float& s1, float& r2, const float& s2) {
  r1 = s1;
  r2 = s2;
}
inline void SET3R(float& r1, const float& s1, float& r2, const float& s2, float& r3,
                  const float& s3) {
  r1 = s1;
  r2 = s2;
  r3 = s3;
}
inline void SET4R(float& r1, const float& s1, float& r2, const float& s2, float& r3,
                  const float& s3, float& r4, const float& s4) {
  r1 = s1;
  r2 = s2;
  r3 = s3;
  r4 = s4;
}

// The W forms copy the source's bits into the target, whatever the types of the two words.
template <Word32 T, Word32 S>
inline void copy_word(T& to, const S& from) {
  to = std::bit_cast<T>(from);
}
inline void SET2W(Word32 auto& w1, const Word32 auto& v1, Word32 auto& w2,
                  const Word32 auto& v2) {
  copy_word(w1, v1);
  copy_word(w2, v2);
}
inline void SET3W(Word32 auto& w1, const Word32 auto& v1, Word32 auto& w2, const Word32 auto& v2,
                  Word32 auto& w3, const Word32 auto& v3) {
  copy_word(w1, v1);
  copy_word(w2, v2);
  copy_word(w3, v3);
}
inline void SET4W(Word32 auto& w1, const Word32 auto& v1, Word32 auto& w2, const Word32 auto& v2,
                  Word32 auto& w3, const Word32 auto& v3, Word32 auto& w4,
                  const Word32 auto& v4) {
  copy_word(w1, v1);
  copy_word(w2, v2);
  copy_word(w3, v3);
  copy_word(w4, v4);
}

// b[0..2] = a[0..2], word by word in order.
template <Word32 T>
inline void COPY3W(const T* a, T* b) {
  for (int i = 0; i < 3; ++i) b[i] = a[i];
}

// ---- Texts: fixed-length targets and sources --------------------------------------------------
template <std::size_t N>
inline std::span<char> text_span(FixedText<N>& t) {
  return std::span<char>(t.c, N);
}
inline std::span<char> text_span(std::string& s) { return std::span<char>(s.data(), s.size()); }

template <std::size_t N>
inline std::string_view text_view(const FixedText<N>& t) {
  return t.view();
}
inline std::string_view text_view(std::string_view s) { return s; }

// The target takes the source cut or padded with blanks to the target's length. The source may
// overlap the target.
void assign_text(std::span<char> to, std::string_view from);

inline void SET1C(auto& a, const auto& b) { assign_text(text_span(a), text_view(b)); }
inline void SET2C(auto& a1, const auto& b1, auto& a2, const auto& b2) {
  SET1C(a1, b1);
  SET1C(a2, b2);
}
inline void SET3C(auto& a1, const auto& b1, auto& a2, const auto& b2, auto& a3, const auto& b3) {
  SET1C(a1, b1);
  SET1C(a2, b2);
  SET1C(a3, b3);
}
inline void SET4C(auto& a1, const auto& b1, auto& a2, const auto& b2, auto& a3, const auto& b3,
                  auto& a4, const auto& b4) {
  SET1C(a1, b1);
  SET1C(a2, b2);
  SET1C(a3, b3);
  SET1C(a4, b4);
}

// ---- Array fills: a[0..n-1] = v; nothing when n <= 0 ------------------------------------------
inline void ISETN(int32_t* a, int32_t n, int32_t v) {
  for (int32_t i = 0; i < n; ++i) a[i] = v;
}
template <Word32 T>
inline void IFILLN(T* a, int32_t n, T v) {
  for (int32_t i = 0; i < n; ++i) a[i] = v;
}
inline void RSETN(float* a, int32_t n, float v) {
  for (int32_t i = 0; i < n; ++i) a[i] = v;
}
// The first l characters (at most the item length) of each of the n texts a[0..n-1] become c.
template <class Text>
inline void CFILLN(Text* a, int32_t n, int32_t l, char c) {
  for (int32_t i = 0; i < n; ++i) {
    std::span<char> item = text_span(a[i]);
    const std::size_t count = l <= 0 ? 0 : std::min<std::size_t>(static_cast<std::size_t>(l),
                                                                  item.size());
    std::memset(item.data(), c, count);
  }
}

// ---- Text scanners ----------------------------------------------------------------------------
// Position (1-based) of the last non-blank character of text(1:n); 0 for an all-blank text or
// n <= 0. n beyond the text's length means the whole text.
int32_t LASTNB(std::string_view text, int32_t n);

// Copies the non-blank characters of a(1:n) in order to the front of b and sets k to their
// count; the rest of b is left. Characters that do not fit into b are dropped and not counted.
void SQZTXT(std::string_view a, int32_t n, std::span<char> b, int32_t& k);
inline void SQZTXT(std::string_view a, int32_t n, auto& b, int32_t& k) {
  SQZTXT(a, n, text_span(b), k);
}

// Value of a digit character; -1 for any other character.
inline int32_t IDIGIT(char c) { return c >= '0' && c <= '9' ? c - '0' : -1; }

// The first unsigned integer of text(1:n): leading non-digits are skipped, then the digits that
// follow are read. -1 when there is no digit, or when the number does not fit in 32 bits.
int32_t RDINT1(std::string_view text, int32_t n);

// Four-character codes packed into two integers: i1 holds the first three characters as base-98
// digits (least significant first), i2 the fourth, each as its character code minus 32. A text
// shorter than four characters counts as padded with blanks.
void TXT2I(std::string_view text, int32_t& i1, int32_t& i2);
// The inverse: writes the four characters into text(1:4) (fewer when the text is shorter). An
// integer outside the range that TXT2I produces (i1 0..98^3-1, i2 0..223) gives '?' for its
// characters.
void TXTHLP(int32_t i1, int32_t i2, std::span<char> text);
inline void TXTHLP(int32_t i1, int32_t i2, auto& text) { TXTHLP(i1, i2, text_span(text)); }

// ---- Sorting of texts -------------------------------------------------------------------------
// Whether item a goes after item b: their first 80 characters are compared by character code,
// letters folded to upper case over the shorter of the two trimmed lengths.
bool text_sorts_after(std::string_view a, std::string_view b);

// One pass with the given gap: each item j is exchanged with item j+gap when it sorts after it,
// for j = 1..n-gap in order. True when the pass exchanged anything.
template <class Text>
bool TXSRTP(Text* items, int32_t n, int32_t gap) {
  bool exchanged = false;
  if (gap <= 0) return false;
  for (int32_t j = 0; j + gap < n; ++j) {
    if (text_sorts_after(text_view(items[j]), text_view(items[j + gap]))) {
      std::swap(items[j], items[j + gap]);
      exchanged = true;
    }
  }
  return exchanged;
}

// Sorts the n texts items[0..n-1] in place (the window's lists): a Shell sort with the gaps
// 31, 15, 7, 3, 1, each repeated until a pass makes no exchange (at most 1000 passes). Items
// that compare equal, such as two differing only in letter case, are never exchanged with each
// other.
template <class Text>
void TXSORT(Text* items, int32_t n) {
  constexpr int32_t gaps[] = {31, 15, 7, 3, 1};
  constexpr int max_passes = 1000;
  for (int32_t gap : gaps) {
    for (int pass = 0; pass < max_passes; ++pass) {
      if (!TXSRTP(items, n, gap)) break;
    }
  }
}

}  // namespace braxo
