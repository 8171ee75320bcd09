// Small leaf routines of the environment: case conversion, single bits of integer words, the
// keyboard-poll and page-eject hooks, the convention code, uniform random numbers and the
// day-count calendar.
//
// The keyboard poll and the page eject keep their interfaces for callers written for consoles
// that have them; here no key is ever pending and nothing is ejected.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "util/word_types.hpp"

namespace braxo {

// ---- Case conversion --------------------------------------------------------------------------
// n > 0: letters a-z among the first n characters become upper case; n < 0: letters A-Z among
// the first |n| become lower case; n = 0: nothing. Every other character is left, and so is
// every character beyond the text's own length.
void CASEUL(std::span<char> text, int32_t n);
inline void CASEUL(std::string& text, int32_t n) { CASEUL(std::span<char>(text), n); }
template <std::size_t N>
inline void CASEUL(FixedText<N>& text, int32_t n) {
  CASEUL(std::span<char>(text.c, N), n);
}

// ---- Single bits of a 32-bit word -------------------------------------------------------------
// Bit 0 is the lowest. A position of 32 or more names no bit: the word is left and the test is
// false. A negative position counts modulo 32, so -1 is bit 31 (the sign bit).
namespace detail {
inline bool names_a_bit(int32_t n) { return n < 32; }
inline uint32_t bit_mask(int32_t n) { return 1u << (static_cast<uint32_t>(n) & 31u); }
}  // namespace detail

inline void BITSET(int32_t& word, int32_t n) {
  if (detail::names_a_bit(n)) {
    word = static_cast<int32_t>(static_cast<uint32_t>(word) | detail::bit_mask(n));
  }
}
inline void BITCLR(int32_t& word, int32_t n) {
  if (detail::names_a_bit(n)) {
    word = static_cast<int32_t>(static_cast<uint32_t>(word) & ~detail::bit_mask(n));
  }
}
inline bool BITTST(int32_t word, int32_t n) {
  return detail::names_a_bit(n) && (static_cast<uint32_t>(word) & detail::bit_mask(n)) != 0;
}

// ---- Convention code, hooks -------------------------------------------------------------------
// The date-text formatting and the menu layer choose their conventions by this code.
inline void SYSKND(int32_t& k) { k = 2; }

// Last key seen by the keyboard poll; lives for the process.
inline int32_t last_key_word = 0;

// Keyboard poll: no key is ever pending. key = 0, c = 'k', and the last key is cleared. The
// mode that some callers pass changes nothing.
inline void INKEY0(int32_t& key, char& c, int32_t /*mode*/ = 0) {
  key = 0;
  c = 'k';
  last_key_word = 0;
}

// Page eject before a print-out section: there are no pages to eject.
inline void PAGEJ(int32_t /*unit*/) {}

// Does nothing with its argument.
inline int NULLFN(const auto& /*x*/) { return 0; }

// ---- Random numbers ---------------------------------------------------------------------------
// The next uniform pseudo-random REAL in [0, 1) from the run-time generator.
float RANUNI();
// Seeds the run-time generator from the clock.
void RANSED();
// A uniform draw u in [0, 1) as a REAL below 1: u may round up to 1.0 in single precision, and
// then gives the largest REAL below 1.
float unit_interval_real(double u);

// ---- Calendar ---------------------------------------------------------------------------------
// Day count n (0 = 1 January 1980) to year, month (1-12) and day (1-31). Exact for
// n = -1095 (1 January 1977) .. 43888 (28 February 2100); beyond that range every fourth year
// stays a leap year.
void DAYDAT(int32_t n, int32_t& year, int32_t& month, int32_t& day);

}  // namespace braxo
