// Buttons: boxes registered in a table of at most 160, among which the user chooses with the
// keyboard or the pointer. Groups (rows) of buttons start at the numbers kept in BUTGRP.
#pragma once

#include <cstdint>
#include <string_view>

#include "util/word_types.hpp"

namespace braxo {

inline constexpr int MAX_BUTTONS = 160;
inline constexpr int MAX_BUTTON_GROUPS = 10;

struct Button {
  float x_from = 0.0f, x_to = 0.0f, y_from = 0.0f, y_to = 0.0f;  // world rectangle
  char hot_key = ' ';
  FixedText<80> text;
  int32_t fill = 0, frame = 0, size = 0, text_colour = 0, placement = 0;
};

struct ButtonTable {
  int32_t NBUT = 0;
  Button buttons[MAX_BUTTONS + 1];        // 1-based
  int32_t BUTGRP[MAX_BUTTON_GROUPS + 1] = {};  // buttons registered before each group; 0 empty
};
inline ButtonTable BUTTAB;  // lives for the process

// Registers a button and draws it. LABEL "K>text" gives the hot key K and shows text; otherwise
// the first character is the hot key. A 161st button overwrites the 160th.
void BUTADD(float X, float Y, float W, float H, int32_t IFILL, int32_t IFRAME,
            std::string_view LABEL, int32_t ISIZE, int32_t ITEXT, int32_t IALIGN);
void BUTCLR();  // empties the table and the groups
void BUTBRK();  // the next button starts a new group
inline void BTNCLR() { BUTCLR(); }
inline void BTNGRP() { BUTBRK(); }
// Registers a button without drawing it (as BUTADD), and returns it.
Button& store_button(float X, float Y, float W, float H, int32_t IFILL, int32_t IFRAME,
                     std::string_view LABEL, int32_t ISIZE, int32_t ITEXT, int32_t IALIGN);
// The user chooses a button, starting with IDEF highlighted: IBUT the button (negative for a
// help request "?", 0 for none), KEY the last key.
void BUTCHS(int32_t IDEF, int32_t& IBUT, char& KEY);
// The last button whose rectangle holds the world point (edges included), negated for "?".
int32_t BUTHIT(char KEY, float X, float Y);
// Exchanges button I's fill and text colours and draws it again (I outside 1..160: nothing).
void BUTINV(int32_t I);

}  // namespace braxo
