// The dialogue area of the picture and what the user types there: prompt lines (with a
// " ---- More ----" pause when the area is full), a typed line, input lines and commands split
// into the word table, several commands to a line separated by ";".
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace braxo {

// The dialogue area, device units: the text cursor, the character width and line height of
// text size class 2, and the area's top. Prompt lines go down from the top at the left edge of
// the device window plus two character widths.
struct DialogueArea {
  float DLGX = 0.0f, DLGY = 0.0f;
  float DLGCW = 0.0f, DLGLH = 0.0f;
  float DLGTOP = 0.0f;
};
inline DialogueArea dialogue_area;  // lives for the process

// The dialogue area is the picture's lower strip, its lowest fifth: five lines of class 2 on a
// window of usual size before the " ---- More ----" pause.
inline constexpr float DIALOGUE_STRIP = 0.2f;

// Command state: the last command ended at the ";" in column ICMDSC of CMDLIN (LCMDCT true).
inline bool LCMDCT = false;
inline int32_t ICMDSC = 0;

// The dialogue area from size class 2 of the open device; the cursor at its top.
void set_dialogue_area();
// TEXT as the next line of the dialogue area; the cursor stays after it.
void PROMPT(std::string_view TEXT);
// The user types a line at the cursor into TEXT (what fits it): RETURN ends, Escape gives a
// blank line, "@" ends at once and stays in the line; with nobody to type the line is "/".
void LINENT(std::span<char> TEXT);
// The text of a menu field typed in the dialogue area (keyboard-only mode); the batch answer
// keeps TEXT.
void CONTXT(std::span<char> TEXT);
// One input line of 80 characters; IEND 1 at the end of input (the line ENDUSE).
void RDLINE(std::span<char> LINE, int32_t& IEND);
// The next command into the word table: the rest of the last line after its ";", else a new
// line, split in its first 72 columns (or up to its ";").
void GETCMD();

}  // namespace braxo
