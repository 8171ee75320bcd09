// The contents of a dialogue: menu items in the console's menu table (each with a kind, a label,
// a box-relative rectangle and four codes C1 fill, C2 frame, C3 text colour, C4 text size), the
// dialogue's buttons in the console's button table (box-relative rectangles), and the choice
// among them by pointer and keys.
//
// Kinds: "FR-" frame with a three-sided border and the title, "NF-" frame with a closed border,
// "BT-" button, "BB-" button that starts a new group, "NB-" text block, "SB-" the emblem when
// the label is "QELM". A fill code -9 is a raised panel, -8 a sunken panel on INBOX, -7 a sunken
// panel on IBOXC. A button's label: its first character is its hot key; "K>" in front gives the
// hot key K and is not shown; "^" ends what is shown and starts the answer text.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace braxo {

// Stores one item: LINE its text (kind in columns 1-3), X, Y, W, H its rectangle, C1..C4 its
// codes, CODE its item code (item 1: the menu's code character; others: a digit, the alignment).
void DLGITM(std::string_view LINE, float X, float Y, float W, float H, int32_t C1, int32_t C2,
            int32_t C3, int32_t C4, std::string_view CODE);
// Draws the menu in the current box and builds the button list; ICODE := item 1's code.
void DLGMDR(int32_t& ICODE);
// Adds a button and draws it.
void DLGBTN(float X, float Y, float W, float H, int32_t FILL, int32_t FRAME,
            std::string_view LABEL, int32_t SIZE, int32_t TCOL, int32_t ALIGN);
// The choice among the buttons, button N highlighted first: RESULT the button (negated for a
// help click), 0 for none; KEYCH the last key (blank, "?", ESC).
void DLGSEL(int32_t N, int32_t& RESULT, char& KEYCH);
// Toggles button N's highlight (N outside 1..160: nothing).
void DLGHLT(int32_t N);
// The last button holding the point, negated when KEYCH is "?"; 0 for none.
int32_t DLGFND(char KEYCH, float XP, float YP);
// The choice of a menu item: ITEM in the menu's code, out the item chosen (negated for a help
// click; 0 after ESC, 1 when none was chosen, -1 after a help click beside the buttons); KEYCH the
// chosen button's hot key ("/" when none); TEXT1, TEXT2 its label's parts before and after "^".
void DLGMSL(int32_t& ITEM, char& KEYCH, std::span<char> TEXT1, std::span<char> TEXT2);

}  // namespace braxo
