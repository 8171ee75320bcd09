// The graphics save file: while it is open the graphics interface hands every call but the
// capability query to SVREC, which records lines, texts and filled polygons, with their colours
// and text attributes, as text records of at most 80 characters for the graphics post-processor.
// Numbers are written in a code of base 80: one character for 0..79, two for 0..6399.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "util/word_types.hpp"

namespace braxo {

inline constexpr int SAVE_RECORD_LIMIT = 80;   // characters of a record
inline constexpr int SAVE_RECORD_ROOM = 132;   // a piece longer than the limit is a record alone
inline constexpr int SAVE_TEXT_LIMIT = 79;     // characters a text record can code

// True while the save file is open: the graphics interface and the logo test it.
inline bool LSVON = false;

struct SaveFileState {
  int32_t ISVUNI = 0;   // unit of the save file (opened and closed by the caller)
  int32_t NSVFRM = 0;   // number of the next picture
  // Attributes as last written; a change writes a new attribute piece.
  int32_t ISVCOL = 0, ISVSTY = 0, ISVSIZ = 0, ISVWID = 0, ISVHGT = 0, ISVDIR = 0;
  char record[SAVE_RECORD_ROOM] = {};  // the record being built
  int32_t NSVPOS = 0;                  // its length
};
inline SaveFileState save_file;  // lives for the process

// The code characters: C1(v) of v held to 0..79, C2(v) of v held to 0..6399 (two characters,
// v div 80 then v mod 80).
char save_code1(int32_t v);
std::string save_code2(int32_t v);

// Starts the file on IUNIT with the first 40 characters of TITLE as its title and opens the
// first picture.
void SVOPEN(int32_t IUNIT, std::string_view TITLE);
// Ends the current picture and starts the next.
void SVNEW();
// Ends the current picture; the file is closed for recording (the unit stays open).
void SVCLOS();
// The file header; LTITLE false asks the user for the title.
void SVHEAD(bool LTITLE, std::string_view TITLE);
// Records one graphics call: -1 picture start (LARR(1) true asks for the picture's title), -2
// picture end, 11 line, 13 text, 14 polygon; other functions are not recorded.
int SVREC(int32_t& IFUNC, std::span<int32_t> IARR, int32_t& NI, std::span<float> X,
          std::span<float> Y, int32_t& NXY, std::span<char> TEXT, int32_t& NC,
          std::span<Logical> LARR, int32_t& NL, int32_t& ISTAT);
// Appends the first N characters of PIECE to the record, after writing out the record built so
// far when the piece would take it past 80 characters; FLUSH writes the record at once.
void SVPUT(std::string_view PIECE, int32_t N, bool FLUSH);

}  // namespace braxo
