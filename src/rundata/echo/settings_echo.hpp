// The settings echo: at the start of every run the settings are written back into the printed
// output, group by group, in the statement forms of the input language (NAME = value lines,
// SOLUTN(, TERMS (, OUTPUT(, PATCH( and COVAL( lines and the like), so that the print-out shows
// what the run really uses.
//
// Every line goes to the printed-output unit LUPRT, either through the message writers or as a
// line of the echo's own; both keep the order in which the lines are made. The echo only reads.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "util/word_types.hpp"

namespace braxo {

inline constexpr int ECHO_GROUPS = 25;

// Stores the switches of groups 1..25 (1 = echo the group) and echoes groups 1..24 whose switch
// is 1, in order; group 25 only when DEBUG is also true.
void ECHSEL(const std::array<int32_t, ECHO_GROUPS>& switches);
// One group: 1..12 through ECHOG1, 13..25 through ECHOG2 (given as 1..13).
void ECHOGR(int32_t group);
void ECHOG1(int32_t group);
void ECHOG2(int32_t group);
// The body of group 19: models, special settings, named data and the user's arrays.
void ECHOTH();

// ---- Line forms shared by the group writers ---------------------------------------------------
// name(8) "='" text without trailing blanks "'".
void ECHTXT(std::string_view name, std::string_view text);
// The grid-fraction lines of the n entries of the store at l0 under `label` (6 characters).
void ECHFRC(int32_t n, std::string_view label, int32_t l0);
// Per-variable value lines of variables i1..i2 whose ISLN is divisible by p1 and, unless p2 is
// 1, whose ITERMS is divisible by p2; two a line. The arrays are indexed by variable number.
void ECHRVL(std::string_view label, std::span<const float> values, int32_t i1, int32_t i2,
            int32_t p1, int32_t p2);
void ECHIVL(std::string_view label, std::span<const int32_t> values, int32_t i1, int32_t i2,
            int32_t p1, int32_t p2);
void ECHLVL(std::string_view label, std::span<const Logical> values, int32_t i1, int32_t i2,
            int32_t p1, int32_t p2);
// Switch lines of kind 1 SOLUTN(, 2 TERMS (, 3 OUTPUT( for variables 1..n whose ISLN is
// divisible by p (by 3 for variable 9 in kind 1); the flags are those of words[i].
void ECHSWL(int32_t kind, std::span<const int32_t> words, int32_t n, int32_t p);
// flags[k-1] = 1 when word is divisible by the k-th of 2, 3, 5, 7, 11, 13, else 0.
void PRMFLG(std::array<int32_t, 6>& flags, int32_t word);
// The patch listing of group 11 (INIT and CONPOR), 13 (PATCH and COVAL) or 23 (PATCH and PLOT).
void ECHPAT(int32_t group);
// The X-cyclic slab listing of the KZXCY store over nz slabs.
void ECHXCY(int32_t nz);
void ECHCYC(int32_t n, std::string_view name, int32_t pointer);
// Closes up the first n characters of text (at most 216, and no more than the text holds): the
// non-blank characters move to the front in order, blanks fill the rest of the n; l becomes the
// count of non-blank characters. n = 0 leaves everything, l included.
void PACKWD(std::span<char> text, int32_t n, int32_t& l);

// The group switches of the last ECHSEL call.
std::array<int32_t, ECHO_GROUPS> echo_group_switches();

}  // namespace braxo
