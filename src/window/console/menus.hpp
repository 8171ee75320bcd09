// Menus: a screen of buttons, text boxes and labels inside a frame, described by up to 200 menu
// lines of 80 characters. The line's columns:
//   1-3 kind ("FR-" frame with an open top and a title strip, "NF-" plain frame, "BT-" button,
//   "BB-" button starting a new row, "NB-" text box, "SB-" the logo when 4-7 hold "QELM"),
//   4-55 label ("|" breaks a line, "K>" in a button gives the hot key K, "^" ends what is shown
//   and starts the tail returned to the caller), 57-60 X, 61-64 Y, 65-68 W, 69-72 H (F4.0),
//   73-74 fill, 75-76 frame, 77-78 text colour (I2), 79 size class (I1), 80 placement (I1); on
//   the first line column 80 is the menu option: 1..9 for a digit, the character code less 55
//   for a code of 65 or more, else 0.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "util/word_types.hpp"

namespace braxo {

inline constexpr int MAX_MENU_ITEMS = 200;
inline constexpr int MENU_ITEM_TEXT = 68;  // the line's first 55 columns, padded

struct MenuItem {
  FixedText<MENU_ITEM_TEXT> text;
  float X = 0.0f, Y = 0.0f, W = 0.0f, H = 0.0f;
  int32_t fill = 0, frame = 0, text_colour = 0, size = 0;
  int32_t option = 0;  // column 80
};

struct MenuTable {
  int32_t NMENIT = 0;
  MenuItem items[MAX_MENU_ITEMS + 1];  // 1-based
};
inline MenuTable MENTAB;  // lives for the process

// Adds one menu line; "FR-" and "NF-" start a new menu. A line whose numbers cannot be read
// stops the program ("ERROR IN READING MENU LINE" on unit 6). A 201st line overwrites the last.
void MENLIN(std::string_view LINE);
// Draws the menu; IOPT := the menu option.
void MENDRW(int32_t& IOPT);
// The user's choice, starting at item ITEM: ITEM the item chosen (negative for a help request),
// or 1 (-1 after "?") with KEY "/" when none was; KEY the first character of the label; LABEL
// and TAIL the label's parts before and after its "^".
void MENSEL(int32_t& ITEM, char& KEY, std::span<char> LABEL, std::span<char> TAIL);
// The user types the text of item ITEM in an entry field inside it.
void MENTXT(int32_t ITEM, std::span<char> TEXT);
// Draws item ITEM again (item 1: the frame's title strip).
void MENITM(int32_t ITEM);
inline void MENLAB(int32_t N) { MENITM(N); }
// The item code of a menu line's code character C: for the first item (FIRST) the menu option,
// 1..9 for a digit, the character code less 55 for a code of 65 or more, else 0; for the others
// the digit read as "(I1)", which stops the program when it does not read ("ERROR IN READING MENU
// LINE" on unit 6).
int32_t menu_item_code(char C, bool FIRST);
// Stores ITEM in the table: a frame item ("FR-", "NF-") starts a new menu, any other follows the
// last (a 201st overwrites the 200th).
void store_menu_item(const MenuItem& ITEM);

}  // namespace braxo
