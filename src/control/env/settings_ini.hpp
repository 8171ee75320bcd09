// The qelm.ini reader: the value of one key of one section, the file read afresh at every call.
//
// qelm.ini of the working directory is read, else the installation's copy. A section header is
// a line that, in upper case and without trailing blanks, equals the section asked for
// ("[MONITOR]"); leading blanks count. A key line is split into words at blanks, commas and
// semicolons; its first word (20 characters) must equal the key, and the value is the second
// word, or the third when the second is a lone "=". After the header the search runs on to the
// end of the file, through later sections. Only the first 80 characters of a line count; case
// does not matter.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace braxo {

// KIND 1 real into RVAL, 2 integer into IVAL, 3 logical into LVAL (true exactly when the value
// is ON), 4 text into TEXT (upper case, at most 20 characters of a word, blank-padded to TEXT's
// size on entry; a longer word is taken from the line to its end). Only the output of KIND is
// written, and only when the key is found: every caller presets its default. A word that is not
// a number gives 0. Returns 0; a read error of the file stops the program.
int INIRD(int32_t KIND, std::string_view SECTION, std::string_view KEY, float& RVAL,
          int32_t& IVAL, bool& LVAL, std::string& TEXT);

// The field file's compression switch CMPPHI at start-up: the key "Compress" of section
// "[Compression]", kept only when the restart unit is the formatted reference (IDAT(10)
// negative); the compression tables are built when it is on.
void read_compression_setting();

// The backdrop colour of the model view from [FTN386] VR_Background: three numbers, or WHITE,
// RED, GREEN, BLUE or BLACK, or a palette index N (then B = N and R = -99 when N < 256). Black
// when the key is absent.
void VRBGCL(int32_t& R, int32_t& G, int32_t& B);
// The palette index of that colour: B for a palette index, else the nearest palette entry.
void VRBGPX(int32_t& INDEX);
// The palette entry nearest to (R, G, B); 0 when the palette gives none.
int32_t PALIDX(int32_t R, int32_t G, int32_t B);

}  // namespace braxo
