// Variable look-up by name, and the tests of a variable's storage, solution and per-variable
// switches.
//
// The SOLUTN, TERMS and OUTPUT switches of a variable are kept as one word each (ISLN, ITERMS,
// IPRN): the product of the primes 2, 3, 5, 7, 11, 13 of the switches that are on. A switch is on
// when the word is divisible by its prime; 0 is divisible by every prime, and a negative word
// follows the same rule (the remainder keeps the word's sign).
#pragma once

#include <cstdint>
#include <string_view>

#include "rundata/blocks.hpp"

namespace braxo {

// Variable number of the stored variable called `name` (blank-padded comparison, case
// sensitive), the first in stored order; 0 when no stored variable has the name.
int32_t IVARNM(std::string_view name);
// As IVARNM, but "P2" gives 2 when no stored variable is called so.
int32_t IVARP2(std::string_view name);

// Storage number n has storage: a variable that is stored, a copy with a slab pointer, or a
// K-pointer word that is positive (an array on a scratch file counts as not stored).
bool LSTORD(int32_t n);
// Variable n is solved.
bool LSOLVD(int32_t n);

namespace detail {
// Switch `prime` of the word of variable n in `words`; false for n outside 1..NPHI.
inline bool variable_switch(const int32_t* words, int32_t n, int32_t prime) {
  return n >= 1 && n <= NPHI && n <= MAX_NPHI && words[n] % prime == 0;
}
}  // namespace detail

// SOLUTN switches
inline bool LSWHF(int32_t n) { return detail::variable_switch(ISLN, n, 5); }    // whole-field
inline bool LSPBP(int32_t n) { return detail::variable_switch(ISLN, n, 7); }    // point-by-point
inline bool LSEXPL(int32_t n) { return detail::variable_switch(ISLN, n, 11); }  // explicit
inline bool LSHARM(int32_t n) { return detail::variable_switch(ISLN, n, 13); }  // harmonic averaging

// TERMS switches
inline bool LTSORC(int32_t n) { return detail::variable_switch(ITERMS, n, 2); }   // built-in source
inline bool LTCONV(int32_t n) { return detail::variable_switch(ITERMS, n, 3); }   // convection
inline bool LTDIFF(int32_t n) { return detail::variable_switch(ITERMS, n, 5); }   // diffusion
inline bool LTTRAN(int32_t n) { return detail::variable_switch(ITERMS, n, 7); }   // transient
inline bool LTPHS1(int32_t n) { return detail::variable_switch(ITERMS, n, 11); }  // first phase
inline bool LTIPT(int32_t n) { return detail::variable_switch(ITERMS, n, 13); }   // inter-phase transport

// A switch word as read from a file, kept to its switches: a word larger than every product of the
// six primes becomes the product of the primes that divide it. Its switches test the same, and
// turning one on by multiplying by its prime can no longer overflow the word.
int32_t switch_part(int32_t word);

// OUTPUT switches
inline bool LOFLD(int32_t n) { return detail::variable_switch(IPRN, n, 2); }    // field print
inline bool LOCORM(int32_t n) { return detail::variable_switch(IPRN, n, 3); }   // correction monitor
inline bool LODUMP(int32_t n) { return detail::variable_switch(IPRN, n, 5); }   // selective dumping
inline bool LOWFR(int32_t n) { return detail::variable_switch(IPRN, n, 7); }    // whole-field residual
inline bool LOSPOT(int32_t n) { return detail::variable_switch(IPRN, n, 11); }  // spot-value table
inline bool LORTAB(int32_t n) { return detail::variable_switch(IPRN, n, 13); }  // residual table

}  // namespace braxo
