// Text entry in dialogues: a one-line field edited with pointer and keys, an echoing key-by-key
// field at a window position, the editing of a menu item's text, and the real and integer forms
// that write a value as text, let the user edit it and read it back.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace braxo {

// Edits TEXT in the box-relative field (X, Y, W, H): ISTAT 1 when the text was accepted (RETURN
// or a click), 0 when it was left (ESC, TAB, the batch answer) with TEXT unchanged. XP, YP the
// pointer position of the last event. At most 120 characters are edited.
void DLGFLD(float X, float Y, float W, float H, std::span<char> TEXT, float& XP, float& YP,
            int32_t& ISTAT);
// Shows TEXT in the window-positioned field and, unless MODE < 0, reads keys into it (ESC blanks
// it, RETURN ends). |MODE| is the placement. FILL < -1 draws a sunken panel and sets FILL, FRAME
// and TCOL to the colours of the item in use. The batch answer leaves TEXT as it was.
void DLGINP(float X, float Y, float W, float H, int32_t& FILL, int32_t& FRAME,
            std::span<char> TEXT, int32_t SIZE, int32_t& TCOL, int32_t MODE);
// Edits TEXT in menu item N's field (at the console in keyboard-only mode; echoed to the
// learning file in learning mode).
void DLGEDT(int32_t N, std::span<char> TEXT);
// Edits a real or an integer value in menu item N's field.
void EDTREA(int32_t N, float& VALUE);
void EDTINT(int32_t N, int32_t& IVAL);
// TEXT := "BT-", VALUE in a form by its size, one blank and SUFFIX.
void REATXT(std::string& TEXT, float VALUE, std::string_view SUFFIX);
// TEXT (left-justified in place) read as a real or an integer literal; VALUE is unchanged when
// it is none or does not read.
void TXTREA(std::span<char> TEXT, float& VALUE);
void TXTINT(std::span<char> TEXT, int32_t& IVAL);

}  // namespace braxo
