// Text, word and number routines on blank-padded texts, and the word table WRDTAB into which a
// settings or command line is split once and from which callers take words by position.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "util/word_types.hpp"

namespace braxo {

struct WordTable {
  FixedText<120> CMDLIN;        // the line last split
  FixedText<20> CMDWRD[21];     // words 1..20, blank-padded
  int32_t NCMDWD = 0;           // number of words found
  int32_t LCMDWD[21] = {};      // length of each word as found; 1 beyond the count
  int32_t IWDERR = 0;           // 0 after a good conversion, -1 after a failed one
};
inline WordTable WRDTAB;

int LENTRM(std::string_view text);
void UPCASE(std::span<char> text, int32_t n);
void UPCASE(std::string& text, int32_t n);
bool ABBREQ(std::string_view a, std::string_view b, int32_t nmin);
// Splits the first n characters of text into at most 20 words of words[k].size() characters
// (words and lenw are indexed 1..20; index 0 unused).
void SPLTLN(std::string_view text, std::span<std::string> words, int32_t& nword,
            std::span<int32_t> lenw, int32_t n);
void SPLT20(std::string_view text, int32_t n);
bool WRDEQ(int32_t k, std::string_view text);
int32_t WRDINT(int32_t k);
float WRDREA(int32_t k);
int32_t WRDERR();
bool ISINTG(std::string_view text);
bool ISREAL(std::string_view text);
std::string ITOC2(int32_t n);

}  // namespace braxo
