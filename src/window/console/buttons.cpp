// The button table and the choice among its buttons.
#include "window/console/buttons.hpp"

#include <algorithm>
#include <utility>

#include "window/console/boxes.hpp"
#include "window/console/keys.hpp"
#include "window/console/world_drawing.hpp"

namespace braxo {

namespace {

// Keeps the screen's buttons in BUTTAB and lets the user pick one by hot key, by moving a
// highlight or by pointer. BUTCHS turns each key into a command character, moves the highlight
// with BUTINV and resolves clicks with BUTHIT. The highlight is a colour swap stored in the table
// itself, so each BUTINV that sets it needs a second one to undo it. Buttons are numbered from 1
// in the order added, and BUTBRK is called between the groups.
constexpr char RETURN_KEY = 13;
constexpr char CLICK_KEY = 14;
constexpr char UP_KEY = 16, DOWN_KEY = 17, LEFT_KEY = 18, RIGHT_KEY = 19;
constexpr char ESCAPE_KEY = 27;

void point_at(int32_t i) {
  const Button& b = BUTTAB.buttons[i];
  SETCUR((b.x_from + b.x_to) / 2.0f, (b.y_from + b.y_to) / 2.0f);
}

// The button at the same place in the group before (forward false) or after (forward true) the
// group of button `current`, not beyond that group's last button.
int32_t button_in_next_group(int32_t current, bool forward) {
  const ButtonTable& t = BUTTAB;
  // Numbers of buttons before each group: the first group starts after 0.
  int32_t before[MAX_BUTTON_GROUPS + 1] = {0};
  int n = 1;
  for (int k = 1; k <= MAX_BUTTON_GROUPS; ++k) {
    const int32_t e = t.BUTGRP[k];
    // Only rising numbers below NBUT count, so a break without new buttons, or after the last one,
    // opens no group: 3, 3, 7 with seven buttons leaves the groups 1-3 and 4-7.
    if (e > before[n - 1] && e < t.NBUT) before[n++] = e;
  }
  int j = 0;
  while (j + 1 < n && before[j + 1] < current) ++j;
  const int32_t position = current - before[j];
  int32_t target = 0;
  if (!forward) {
    target = j == 0 ? 1 : std::min(before[j - 1] + position, before[j]);
  } else if (j == n - 1) {
    target = t.NBUT;
  } else {
    const int32_t last = j + 2 < n ? before[j + 2] : t.NBUT;
    // With groups 1-3, 4-5 and 6-9, going forward from button 3 aims at 6 but is held to 5, the
    // end of the shorter group; from 5 it reaches 7.
    target = std::min(before[j + 1] + position, last);
  }
  return std::clamp<int32_t>(target, 1, t.NBUT);
}

}  // namespace

Button& store_button(float X, float Y, float W, float H, int32_t IFILL, int32_t IFRAME,
                     std::string_view LABEL, int32_t ISIZE, int32_t ITEXT, int32_t IALIGN) {
  ButtonTable& t = BUTTAB;
  t.NBUT = std::min(t.NBUT + 1, MAX_BUTTONS);
  Button& b = t.buttons[t.NBUT];
  b.x_from = X;
  b.x_to = X + W;
  b.y_from = Y;
  b.y_to = Y + H;
  b.hot_key = LABEL.empty() ? ' ' : LABEL[0];
  // "Q>Exit" gives hot key Q and the text "Exit"; "Quit" gives Q and keeps its whole text.
  b.text = LABEL.size() >= 2 && LABEL[1] == '>' ? LABEL.substr(2) : LABEL;
  b.fill = IFILL;
  b.frame = IFRAME;
  b.size = ISIZE;
  b.text_colour = ITEXT;
  b.placement = IALIGN;
  return b;
}

void BUTADD(float X, float Y, float W, float H, int32_t IFILL, int32_t IFRAME,
            std::string_view LABEL, int32_t ISIZE, int32_t ITEXT, int32_t IALIGN) {
  const Button& b = store_button(X, Y, W, H, IFILL, IFRAME, LABEL, ISIZE, ITEXT, IALIGN);
  TXTBOX(X, Y, W, H, IFILL, IFRAME, b.text.view(), ISIZE, ITEXT, IALIGN);
}

void BUTCLR() {
  BUTTAB.NBUT = 0;
  std::fill(std::begin(BUTTAB.BUTGRP), std::end(BUTTAB.BUTGRP), 0);
}

void BUTBRK() {
  for (int k = 1; k <= MAX_BUTTON_GROUPS; ++k) {
    // A break before the first button stores 0, which leaves the entry free for the next break.
    // Once all ten entries are taken, further breaks are ignored.
    if (BUTTAB.BUTGRP[k] == 0) {
      BUTTAB.BUTGRP[k] = BUTTAB.NBUT;
      return;
    }
  }
}

int32_t BUTHIT(char KEY, float X, float Y) {
  const ButtonTable& t = BUTTAB;
  // Searching backwards lets the button added last win where rectangles overlap.
  for (int32_t i = t.NBUT; i >= 1; --i) {
    const Button& b = t.buttons[i];
    if (X >= b.x_from && X <= b.x_to && Y >= b.y_from && Y <= b.y_to) return KEY == '?' ? -i : i;
  }
  return 0;
}

void BUTINV(int32_t I) {
  if (I < 1 || I > MAX_BUTTONS) return;
  Button& b = BUTTAB.buttons[I];
  std::swap(b.fill, b.text_colour);
  TXTBOX(b.x_from, b.y_from, b.x_to - b.x_from, b.y_to - b.y_from, b.fill, b.frame, b.text.view(),
         b.size, b.text_colour, b.placement);
}

void BUTCHS(int32_t IDEF, int32_t& IBUT, char& KEY) {
  const ButtonTable& t = BUTTAB;
  float x = 0.0f, y = 0.0f;
  int32_t unused = 0, status = 0;
  IBUT = 0;
  if (t.NBUT == 0) {
    GETKYP(x, y, KEY, unused, status);
    return;
  }
  int32_t current = 0;
  auto move_to = [&current](int32_t next) {
    if (next == current) return;
    if (current >= 1) BUTINV(current);
    current = next;
    BUTINV(current);
    point_at(current);
  };
  if (IDEF >= 1 && IDEF <= t.NBUT) move_to(IDEF);
  for (;;) {
    char key = ' ';
    GETKYB(x, y, key, unused, status);
    switch (key) {
      // RETURN becomes a blank, which takes the highlighted button, and a click becomes
      // RETURN_KEY. Below this switch RETURN_KEY therefore means a click.
      case RETURN_KEY: key = ' '; break;
      case CLICK_KEY: key = RETURN_KEY; break;
      case UP_KEY: case LEFT_KEY: key = ','; break;
      case DOWN_KEY: case RIGHT_KEY: key = '.'; break;
      case ESCAPE_KEY: key = '/'; break;
      default: break;
    }
    KEY = key;
    if (key == ' ') {
      // This is 0 when IDEF was out of range and the highlight has not been moved yet.
      IBUT = current;
      break;
    }
    int32_t hot = 0;
    // Hot keys are tried before the movement commands, so a button with hot key "." takes that key
    // from them. Of equal hot keys the first button wins.
    for (int32_t i = 1; i <= t.NBUT && hot == 0; ++i)
      if (t.buttons[i].hot_key == key) hot = i;
    if (hot != 0) {
      IBUT = hot;
      break;
    }
    if (key == ',') {
      // With nothing highlighted, current is 0 and either direction lands on button 1. At the ends
      // of the table the number stays the same and move_to draws nothing.
      move_to(std::max(current - 1, 1));
    } else if (key == '.') {
      move_to(std::min(current + 1, t.NBUT));
    } else if (key == '<' || key == '>') {
      move_to(button_in_next_group(current, key == '>'));
    } else if (key == '/') {
      IBUT = 0;
      break;
    } else if (key == RETURN_KEY || key == '?') {
      // A click outside all buttons also ends the choice, with IBUT 0.
      IBUT = BUTHIT(key, x, y);
      break;
    }
  }
  // Undoes the last highlight, so the table has its own colours again when the next choice starts.
  if (current >= 1) BUTINV(current);
}

}  // namespace braxo
