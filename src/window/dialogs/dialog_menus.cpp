// Menu items, buttons and the choice among them in a dialogue box.
#include "window/dialogs/dialog_menus.hpp"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "util/misc/system_routines.hpp"
#include "window/console/boxes.hpp"
#include "window/console/buttons.hpp"
#include "window/console/keys.hpp"
#include "window/console/menus.hpp"
#include "window/console/world_drawing.hpp"
#include "window/dialogs/dialog_boxes.hpp"
#include "window/dialogs/dialog_setup.hpp"
#include "window/graphics/graphics_interface.hpp"

namespace braxo {

namespace {

// These share the fill field with ordinary colour numbers, so the sign tells a panel look from a
// colour. DLGHLT also relies on that to see whether a button's two colours are swapped.
constexpr int32_t RAISED = -9, SUNKEN_INNER = -8, SUNKEN = -7;
constexpr std::size_t LABEL_FROM = 3;  // column 4
constexpr char ESC = 27;
constexpr int32_t RETURN = 13, CLICK = 14;
constexpr float PRESSED_INSET = 0.2f;  // of a character width

std::string_view kind_of(const MenuItem& item) { return item.text.view().substr(0, 3); }
std::string_view label_of(const MenuItem& item) { return item.text.view().substr(LABEL_FROM); }
// Holds for both "BT-" and "BB-". DLGMSL counts items with this test, so it has to pick out the
// same items, in the same order, that DLGMDR turns into buttons.
bool is_button(const MenuItem& item) { return item.text[0] == 'B'; }

// Splits at the first caret: "Yes^1" gives "Yes" and "1". Without a caret the whole label comes
// back with an empty second part.
std::pair<std::string_view, std::string_view> split_at_caret(std::string_view label) {
  const std::size_t caret = label.find('^');
  if (caret == std::string_view::npos) return {label, std::string_view()};
  return {label.substr(0, caret), label.substr(caret + 1)};
}
std::string_view without_key_prefix(std::string_view label) {
  return label.size() >= 2 && label[1] == '>' ? label.substr(2) : label;
}

// Blanks the whole field first so that no earlier text shows behind a shorter one; text longer
// than the field is cut.
void put_text(std::span<char> out, std::string_view text) {
  std::fill(out.begin(), out.end(), ' ');
  std::copy_n(text.begin(), std::min(text.size(), out.size()), out.begin());
}

// An item's or a button's face by its fill code: a panel, or a boxed text with its frame.
void face(float X, float Y, float W, float H, int32_t FILL, int32_t FRAME, std::string_view TEXT,
          int32_t SIZE, int32_t TCOL, int32_t ALIGN) {
  // The panel routines take box-relative positions, while TXTBOX wants window positions and so
  // gets the box's corner added. FRAME matters just in the default case, where FILL is a plain
  // colour.
  const DialogColours& c = colours();
  switch (FILL) {
    case RAISED: raised_panel(X, Y, W, H, c.IBOXC, TEXT, SIZE, TCOL, ALIGN); break;
    case SUNKEN_INNER: sunken_panel(X, Y, W, H, c.INBOX, TEXT, SIZE, TCOL, ALIGN); break;
    case SUNKEN: sunken_panel(X, Y, W, H, c.IBOXC, TEXT, SIZE, TCOL, ALIGN); break;
    default: TXTBOX(dialog.X + X, dialog.Y + Y, W, H, FILL, FRAME, TEXT, SIZE, TCOL, ALIGN);
  }
}

int32_t button_count() { return BUTTAB.NBUT; }

void point_at(int32_t b) {
  const Button& button = BUTTAB.buttons[b];
  PTRMOV(dialog.X + (button.x_from + button.x_to) / 2.0f,
         dialog.Y + (button.y_from + button.y_to) / 2.0f);
}

// End of group g (1..10) of the button table; the groups past the table, and a free entry, are
// open (0).
int32_t group_end(int32_t g) {
  // Answering 0 for g = 0 lets other_group treat group 1 as starting after button 0, with no
  // special case.
  return g >= 1 && g <= MAX_BUTTON_GROUPS ? BUTTAB.BUTGRP[g] : 0;
}

// The button at the same place in the group before (`<`) or after (`>`) the group of button c.
int32_t other_group(int32_t c, char key) {
  // Example with group ends 3 and 7 and ten buttons: button 5 is in group 2 at place 2, so '<'
  // gives button 2 and '>' gives 7 + 2 = 9. From button 7, at place 4, '<' stops at 3 and '>' at
  // 10, the ends of the shorter groups.
  int32_t g = 1;
  while (g <= MAX_BUTTON_GROUPS && group_end(g) != 0 && group_end(g) < c) ++g;
  const int32_t p = c - group_end(g - 1);
  if (key == '<') {
    if (g == 1) return 1;
    if (g == 2) return std::min(p, group_end(1));
    return std::min(group_end(g - 2) + p, group_end(g - 1));
  }
  // An open group is the last one, so '>' goes to the last button instead of a further group.
  if (group_end(g) == 0) return button_count();
  const int32_t next = group_end(g + 1) == 0 ? button_count() : group_end(g + 1);
  return std::min(group_end(g) + p, next);
}

// F9: the picture to the image file "vdi" and five digits.
void picture_to_image_file() {
  // The clamp keeps the number to five digits even if the product reaches 100000; name has room
  // for exactly "vdi", five digits and the terminator. A draw of 0.5 gives "vdi50000".
  const int32_t number = std::clamp(static_cast<int32_t>(RANUNI() * 100000.0f), 0, 99999);
  char name[9];
  std::snprintf(name, sizeof name, "vdi%05d", static_cast<int>(number));
  SHWIMG(name, 1);
}

}  // namespace

void DLGITM(std::string_view LINE, float X, float Y, float W, float H, int32_t C1, int32_t C2,
            int32_t C3, int32_t C4, std::string_view CODE) {
  MenuItem item;
  item.text = LINE.substr(0, std::min<std::size_t>(LINE.size(), MENU_ITEM_TEXT));
  item.X = X;
  item.Y = Y;
  item.W = W;
  item.H = H;
  item.fill = C1;
  item.frame = C2;
  item.text_colour = C3;
  item.size = C4;
  // The kind is read back from the stored text, so text has to be set before this. It tells
  // menu_item_code whether CODE belongs to a frame or to an ordinary item.
  const std::string_view kind = kind_of(item);
  item.option = menu_item_code(CODE.empty() ? ' ' : CODE[0], kind == "FR-" || kind == "NF-");
  store_menu_item(item);
}

void DLGMDR(int32_t& ICODE) {
  MenuItem& frame = MENTAB.items[1];
  const std::string_view kind = kind_of(frame);
  if (kind == "FR-") {
    // The fill is drawn without a frame, then the left, bottom and right edges are drawn singly,
    // which leaves the top edge open. A negative frame colour leaves out all three.
    DRWBOX(dialog.X + frame.X, dialog.Y + frame.Y, frame.W, frame.H, frame.fill, -1);
    if (frame.frame >= 0) {
      const float x0 = dialog.X + frame.X, x1 = x0 + frame.W;
      const float y0 = dialog.Y + frame.Y, y1 = y0 + frame.H;
      LINDRW(x0, y1, x0, y0, 0, frame.frame);
      LINDRW(x0, y0, x1, y0, 0, frame.frame);
      LINDRW(x1, y0, x1, y1, 0, frame.frame);
    }
    // The title is placed by the item's position, which is box-relative here.
    const MenuItem kept = frame;
    frame.X += dialog.X;
    frame.Y += dialog.Y;
    MENLAB(1);
    // MENLAB takes the item from the table, hence the temporary shift there. Without putting the
    // copy back, drawing the menu again would add the box's corner twice.
    frame = kept;
  } else if (kind == "NF-") {
    DRWBOX(dialog.X + frame.X, dialog.Y + frame.Y, frame.W, frame.H, frame.fill, frame.frame);
  }
  ICODE = frame.option;
  // The button list is rebuilt from nothing, so that button n stays the n-th button item of the
  // menu; DLGMSL depends on this match.
  BTNCLR();
  for (int k = 2; k <= MAX_MENU_ITEMS; ++k) {
    const MenuItem& item = MENTAB.items[k];
    if (item.text.is_blank()) continue;
    const std::string_view kind_k = kind_of(item);
    if (kind_k == "BT-" || kind_k == "BB-") {
      // The group has to be started before the button is stored, or the button would still count
      // to the group before.
      if (kind_k == "BB-") BTNGRP();
      // The answer text after the caret is dropped here, but a "K>" prefix stays in the label
      // handed on. DLGMSL later takes the answer text from the menu item itself.
      DLGBTN(item.X, item.Y, item.W, item.H, item.fill, item.frame,
             split_at_caret(trim_right(label_of(item))).first, item.size, item.text_colour,
             item.option);
    } else if (kind_k == "NB-") {
      // A text block is painted but never stored as a button, so neither pointer nor keys can
      // choose it.
      face(item.X, item.Y, item.W, item.H, item.fill, item.frame, label_of(item), item.size,
           item.text_colour, item.option);
    } else if (kind_k == "SB-" && label_of(item).substr(0, 4) == "QELM") {
      EMBLEM(dialog.X + item.X, dialog.Y + item.Y, item.W);
    }
  }
}

void DLGBTN(float X, float Y, float W, float H, int32_t FILL, int32_t FRAME,
            std::string_view LABEL, int32_t SIZE, int32_t TCOL, int32_t ALIGN) {
  // The face shows the text kept in the stored button, not LABEL, which may still carry its key
  // prefix.
  const Button& b = store_button(X, Y, W, H, FILL, FRAME, LABEL, SIZE, TCOL, ALIGN);
  face(X, Y, W, H, FILL, FRAME, b.text.view(), SIZE, TCOL, ALIGN);
}

void DLGHLT(int32_t N) {
  if (N < 1 || N > MAX_BUTTONS) return;
  Button& b = BUTTAB.buttons[N];
  const DialogColours& c = colours();
  const float w = b.x_to - b.x_from, h = b.y_to - b.y_from;
  const std::string_view text = b.text.view();
  // The button's own fields record its state: a panel code in text_colour means the highlight is
  // on, in fill that it is off. With fill -9 and text colour 0, the first call paints the panel in
  // IUSEB and swaps to 0 and -9; the second finds -9 in text_colour, paints it in IBOXC and swaps
  // back.
  if (b.text_colour == RAISED) {
    raised_panel(b.x_from, b.y_from, w, h, c.IBOXC, text, b.size, c.ITXTC, b.placement);
  } else if (b.fill == RAISED) {
    raised_panel(b.x_from, b.y_from, w, h, c.IUSEB, text, b.size, b.text_colour, b.placement);
  } else if (b.text_colour == SUNKEN_INNER) {
    sunken_panel(b.x_from, b.y_from, w, h, c.INBOX, text, b.size, c.ITXTC, b.placement);
  } else if (b.fill == SUNKEN_INNER) {
    sunken_panel(b.x_from, b.y_from, w, h, c.IUSEB, text, b.size, b.text_colour, b.placement);
  } else {
    // Plain colours are shown reversed, text colour as fill and fill as text colour; after the
    // swap the next call paints them the right way round.
    TXTBOX(dialog.X + b.x_from, dialog.Y + b.y_from, w, h, b.text_colour, b.frame, text, b.size,
           b.fill, b.placement);
  }
  std::swap(b.fill, b.text_colour);
}

int32_t DLGFND(char KEYCH, float XP, float YP) {
  // Searching backwards gives an overlap to the button stored last, which was also drawn last and
  // so lies on top.
  for (int32_t i = button_count(); i >= 1; --i) {
    const Button& b = BUTTAB.buttons[i];
    if (DLGHIT(XP, YP, b.x_from, b.y_from, b.x_to - b.x_from, b.y_to - b.y_from))
      return KEYCH == '?' ? -i : i;
  }
  return 0;
}

void DLGSEL(int32_t N, int32_t& RESULT, char& KEYCH) {
  float x = 0.5f, y = 0.5f;
  KEYCH = ' ';
  RESULT = 0;
  const int32_t count = button_count();
  // With no buttons there is nothing to highlight or hit, so one key is read into KEYCH and RESULT
  // stays 0.
  if (count == 0) {
    int32_t unused = 0, status = 0;
    KEYUPC(x, y, KEYCH, unused, status);
    return;
  }
  // N outside the table means that no button is highlighted yet; the first step key then brings c
  // into range.
  int32_t c = N;
  if (c >= 1 && c <= count) {
    DLGHLT(c);
    point_at(c);
  }
  // DLGHLT toggles, so each move switches the old button off and the new one on exactly once. A
  // move that ends where it began is dropped without repainting.
  auto move_to = [&](int32_t next) {
    if (next == c) return;
    if (c >= 1 && c <= count) DLGHLT(c);
    c = next;
    DLGHLT(c);
    point_at(c);
    RESULT = c;
  };
  for (;;) {
    int32_t key = 0;
    WTCLCK(key, x, y);
    if (key == LEFT_PRESS || key == OTHER_PRESS) {
      // A press on the title bar drags the box and is no choice. Button rectangles are
      // box-relative, so they stay valid after the move.
      if (DLGHIT(x, y, dialog.TBX, dialog.TBY, dialog.TBW, dialog.TBH)) {
        DLGMOV(x, y);
        continue;
      }
      // The '?' makes DLGFND negate its answer, which is how a help click reaches the caller.
      if (key == OTHER_PRESS) KEYCH = '?';
      // The choice is where the button is released; nobody there releases it where it is.
      while (key != RELEASED && !key_batch_answered) WTCLCK(key, x, y);
      RESULT = DLGFND(KEYCH, x, y);
      // Letting go outside the box counts as ESC, even for a help click. Inside the box but beside
      // the buttons KEYCH stays blank or '?', and DLGMSL tells these cases apart.
      if (RESULT == 0 && !DLGHIT(x, y, 0.0f, 0.0f, dialog.W, dialog.H)) KEYCH = ESC;
      return;
    }
    if (key <= 0) continue;
    // Return takes the highlighted button, whereas the click key becomes RETURN and so takes the
    // button under the pointer further down. The arrows turn into the step keys ',' and '.'.
    if (key == RETURN) {
      key = ' ';
    } else if (key == CLICK) {
      key = RETURN;
    } else if (key == SCAN_UP || key == SCAN_LEFT) {
      key = ',';
    } else if (key == SCAN_DOWN || key == SCAN_RIGHT) {
      key = '.';
    } else if (key == SCAN_F9) {
      picture_to_image_file();
    }
    if (key == ' ') {
      RESULT = c;
      break;
    }
    KEYCH = static_cast<char>(key % 256);
    if (KEYCH >= 'a' && KEYCH <= 'z') KEYCH = static_cast<char>(KEYCH - 'a' + 'A');
    int32_t hot = 0;
    // Hot keys are tried before the command keys, so a button whose hot key is '.' or '/' takes
    // that key over. With equal hot keys the lowest button wins.
    for (int32_t i = 1; i <= count && hot == 0; ++i)
      if (BUTTAB.buttons[i].hot_key == KEYCH) hot = i;
    if (hot != 0) {
      RESULT = hot;
      break;
    }
    if (KEYCH == ',') {
      // Steps stop at the first and last button and do not wrap round.
      move_to(std::max(c - 1, 1));
    } else if (KEYCH == '.') {
      move_to(std::min(c + 1, count));
    } else if (KEYCH == '<' || KEYCH == '>') {
      move_to(std::clamp(other_group(c, KEYCH), 1, count));
    } else if (KEYCH == '/' || KEYCH == ESC) {
      // KEYCH keeps apart the two ways out: DLGMSL returns item 0 for ESC and item 1 for '/'.
      RESULT = 0;
      break;
    } else if (KEYCH == '?' || KEYCH == RETURN) {
      RESULT = DLGFND(KEYCH, x, y);
      break;
    }
  }
  // Ended by a key: the highlight goes.
  if (c >= 1 && c <= count) DLGHLT(c);
}

void DLGMSL(int32_t& ITEM, char& KEYCH, std::span<char> TEXT1, std::span<char> TEXT2) {
  const MenuTable& t = MENTAB;
  int32_t first = 0;
  // Turns a menu item number into a button number. With buttons at items 2 and 4 and a text block
  // at 3, ITEM = 4 gives button 2, and ITEM = 3 gives button 1, the one before it.
  for (int32_t k = 2; k <= std::min(ITEM, MAX_MENU_ITEMS); ++k)
    if (is_button(t.items[k])) ++first;
  int32_t result = 0;
  DLGSEL(first, result, KEYCH);
  int32_t chosen = 0;
  // The reverse count, from button number to item; the sign of a help click is set aside until the
  // end.
  for (int32_t k = 2, seen = 0; k <= MAX_MENU_ITEMS && chosen == 0 && result != 0; ++k)
    if (is_button(t.items[k]) && ++seen == std::abs(result)) chosen = k;
  if (chosen == 0) {
    ITEM = KEYCH == '?' ? -1 : KEYCH == ESC ? 0 : 1;
    KEYCH = '/';
    // With no button chosen, the texts come from the label of item 1, the menu's title.
    const auto [before, after] = split_at_caret(label_of(t.items[1]));
    put_text(TEXT1, before);
    put_text(TEXT2, after);
    return;
  }
  const MenuItem& item = t.items[chosen];
  const std::string_view label = label_of(item);
  ITEM = chosen;
  // The first character is the hot key with or without a prefix: "Y>Yes^1" gives 'Y', "Yes" and
  // "1".
  KEYCH = label[0];
  const auto [before, after] = split_at_caret(without_key_prefix(label));
  put_text(TEXT1, before);
  put_text(TEXT2, after);
  // The chosen button drawn pressed, inset in its place.
  float cw = 0.0f, ch = 0.0f;
  TXTMSR("A", dialog.text_size, cw, ch);
  const float d = PRESSED_INSET * cw;
  const float a = picture_aspect();
  // The inset comes off both sides, so the button keeps its centre: with a character width of
  // 0.02, d is 0.004 and a width of 0.2 becomes 0.192.
  const float x = item.X + d, y = item.Y + d / a, w = item.W - 2.0f * d, h = item.H - 2.0f * d / a;
  const std::string_view shown = split_at_caret(without_key_prefix(trim_right(label))).first;
  const DialogColours& c = colours();
  // The colours come from the menu item, not from the button table, where a highlight may have
  // swapped them.
  if (item.fill == RAISED || item.fill == SUNKEN_INNER) {
    sunken_panel(x, y, w, h, item.fill == RAISED ? c.IBOXC : c.IUSEB, shown, item.size, c.ITXTC,
                 item.option);
  } else {
    TXTBOX(dialog.X + x, dialog.Y + y, w, h, item.text_colour, -1, shown, item.size, item.fill,
           item.option);
  }
  if (result < 0) ITEM = -ITEM;
}

}  // namespace braxo
