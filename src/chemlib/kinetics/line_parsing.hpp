// Free-form input lines taken apart: blank-delimited words, names looked up in a list, lists of
// numbers separated by blanks or commas. No loaded mechanism is needed.
//
// Lines and names are fixed-length, blank-padded texts: an input text is a string_view whose
// size is its declared length; an output text is a std::string whose size on entry is its
// declared length (kept); an array of output texts is a span of such strings, all of one
// length. Only the blank separates words (a tab is an ordinary character). A "!" starts a
// comment: the significant part of a line ends at its last non-blank character before the first
// "!". Names compare exactly, case-sensitive, after leading and trailing blanks are stripped from
// both sides; an all-blank name never matches. Positions are 1-based, 0 for none.
//
// Error flags are set false on entry and true on any error; messages go to the output unit LOUT
// (list-directed lines start with one blank more than their text). Nothing stops the run.
// Limits: CKXNUM refuses lines whose significant part exceeds 80 characters; CKCRAY splits into
// at most 80 words of 80 characters; a number item wider than 80 characters is a syntax error.
// No text or array is written beyond its length or capacity.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace braxo {

// Position of the first non-blank character; 0 when there is none.
int32_t CKFNBL(std::string_view LINE);
// Position of the last non-blank character; 0 when there is none.
int32_t CKLNBL(std::string_view LINE);
// Significant length: 0 when the line is blank or its first non-blank character is "!"; else the
// position of the last non-blank character before the first "!" (of the line when there is none).
int32_t CKSIGL(std::string_view LINE);

// INDEX = the lowest n in 1..NLIST with LIST(n) equal to STR; 0 when there is none.
void CKFIND(std::string_view STR, std::span<const std::string> LIST, int32_t NLIST, int32_t& INDEX);

// Splits the significant part of LINE into blank-delimited words, stored blank-padded in
// SUB(1..NFOUND), at most NDIM of them. A word is measured with the blank after it, so it must be
// shorter than SUB's length unless it ends in the last position of LINE. Too long a word writes
// " Error in CKSUBS...substring too long", no more room " Error in CKSUBS...NDIM too small";
// the scan goes on after either.
void CKSUBS(std::string_view LINE, int32_t LOUT, int32_t NDIM, std::span<std::string> SUB,
            int32_t& NFOUND, bool& KERR);

// Splits LINE into words (CKSUBS, 80 words of 80 characters) and looks each up among
// KRAY(1..NN): NRAY(1..NF) are the indices found, at most NDIM. A word not found, or no more
// room, writes its message and the scan goes on.
void CKCRAY(std::string_view LINE, int32_t NN, std::span<const std::string> KRAY, int32_t LOUT,
            int32_t NDIM, int32_t* NRAY, int32_t& NF, bool& KERR);

// The text of the last NPAR words of LINE's significant part, when at least one other word
// precedes them: ISTART its position, IPAR the text blank-padded.
void CKNPAR(std::string_view LINE, int32_t NPAR, int32_t LOUT, std::string& IPAR, int32_t& ISTART,
            bool& KERR);

// Reads numbers from LINE (significant part at most 80 characters). NEXP > 0: exactly NEXP are
// expected; NEXP < 0: up to -NEXP, without any message. NVAL values go to RVAL (which holds
// |NEXP| words); an empty item (two commas) leaves its word as it was.
void CKXNUM(std::string_view LINE, int32_t NEXP, int32_t LOUT, int32_t& NVAL, double* RVAL,
            bool& KERR);

// A leading name looked up among KRAY(1..NN) (KNUM, 0 when not found), then the numbers after it
// read as CKXNUM does (unless NEXP is 0).
void CKSNUM(std::string_view LINE, int32_t NEXP, int32_t LOUT, std::span<const std::string> KRAY,
            int32_t NN, int32_t& KNUM, int32_t& NVAL, double* RVAL, bool& KERR);

// Items separated by commas and/or blanks, converted as reals (no implied decimals; an exponent
// marked by E or D or a sign alone) or integers into RVAL/IVAL (at most |NEXP| words written).
// IERR: 0; 1 a conversion failed (the scan stops there); 2 fewer than a positive NEXP found;
// 3 more than |NEXP| found. Messages only when IERR is not 0 and ICARD is not negative.
void CKRDRL(std::string_view STRING, int32_t ICARD, int32_t NEXP, double* RVAL, int32_t& NFOUND,
            int32_t& IERR, int32_t LOUT);
void CKRDIN(std::string_view STRING, int32_t ICARD, int32_t NEXP, int32_t* IVAL, int32_t& NFOUND,
            int32_t& IERR, int32_t LOUT);

}  // namespace braxo
