// The menu table: reading its lines, drawing it, the choice and the editing of an item.
#include "window/console/menus.hpp"

#include <algorithm>
#include <string>

#include "util/messages/stop.hpp"
#include "platform/recio/recio.hpp"
#include "window/console/boxes.hpp"
#include "window/console/buttons.hpp"
#include "window/console/graphics_state.hpp"
#include "window/console/keys.hpp"
#include "window/console/world_drawing.hpp"

namespace braxo {

namespace {

// Keeps one menu at a time in MENTAB, with its frame in slot 1 and the other items behind it.
// MENLIN cuts a line into an item and stores it; MENDRW then draws the table and registers its
// button items, in table order, with the button routines. MENSEL depends on that order: it turns
// item numbers into button numbers and back by counting button items, so MENDRW has to run before
// it. MENITM and MENTXT work on a single item by its slot.
constexpr std::size_t LABEL_FROM = 3;     // column 4
constexpr std::size_t LABEL_LENGTH = 65;  // columns 4-68 of the item text
constexpr std::size_t ITEM_COLUMNS = 55;
constexpr std::size_t NUMBERS_FROM = 56;  // column 57
constexpr std::size_t NUMBERS_LENGTH = 23;
constexpr std::size_t OPTION_COLUMN = 79;  // column 80
constexpr float INSET = 0.2f;              // of a character width
constexpr float TITLE_STRIP = 1.7f;        // character heights
constexpr int32_t CENTRED = 2;

std::string_view kind_of(const MenuItem& item) { return item.text.view().substr(0, 3); }
std::string_view label_of(const MenuItem& item) {
  return item.text.view().substr(LABEL_FROM, LABEL_LENGTH);
}
bool is_button(const MenuItem& item) { return kind_of(item) == "BT-" || kind_of(item) == "BB-"; }

// Without a caret, find gives npos and the minimum makes that the whole label. "H>Help^7" gives
// "H>Help", and after_caret gives "7".
std::string_view before_caret(std::string_view label) {
  return label.substr(0, std::min(label.find('^'), label.size()));
}
std::string_view after_caret(std::string_view label) {
  const std::size_t caret = label.find('^');
  return caret == std::string_view::npos ? std::string_view() : label.substr(caret + 1);
}
// "H>Help" becomes "Help". The size test comes first so that an empty or one-character label is
// not read past its end.
std::string_view without_hot_key(std::string_view label) {
  return label.size() >= 2 && label[1] == '>' ? label.substr(2) : label;
}

// The output is a fixed-length field: a short text is followed by blanks, a long one is cut at the
// field's end.
void put_text(std::span<char> out, std::string_view text) {
  std::fill(out.begin(), out.end(), ' ');
  std::copy_n(text.begin(), std::min(text.size(), out.size()), out.begin());
}

[[noreturn]] void unreadable_line() {
  recio::write_line(graphics_device.output_unit, "ERROR IN READING MENU LINE");
  error_stop(1, StopScope::program);
}

// The inset box of an item: m at the sides, m/a at the bottom and the top.
void inset_box(const MenuItem& item, float& x, float& y, float& w, float& h) {
  float cw = 0.0f, ch = 0.0f;
  character_size(1, cw, ch);
  const float m = INSET * cw;
  const float a = picture_aspect();
  x = item.X + m;
  y = item.Y + m / a;
  w = item.W - 2.0f * m;
  h = item.H - 2.0f * m / a;
}

}  // namespace

void MENLIN(std::string_view LINE) {
  const FixedText<80> line(LINE);
  MenuItem item;
  item.text = line.view().substr(0, ITEM_COLUMNS);
  // The kind of the line, not its place in the table, decides how column 80 is read, so this has
  // to be known before the item code is taken.
  const bool first = kind_of(item) == "FR-" || kind_of(item) == "NF-";
  // The format covers 4 * 4 + 3 * 2 + 1 = 23 columns, which is NUMBERS_LENGTH; the two have to
  // change together.
  if (recio::read_internal(line.view().substr(NUMBERS_FROM, NUMBERS_LENGTH), "(4F4.0,3I2,I1)",
                           {item.X, item.Y, item.W, item.H, item.fill, item.frame,
                            item.text_colour, item.size}) != recio::IO_OK)
    unreadable_line();
  item.option = menu_item_code(line[OPTION_COLUMN], first);
  store_menu_item(item);
}

int32_t menu_item_code(char C, bool FIRST) {
  if (FIRST) {
    // '7' gives 7, 'A' (65) gives 10 and 'a' (97) gives 42; a blank (32) gives 0.
    if (C >= '1' && C <= '9') return C - '0';
    // Going through unsigned char keeps codes above 127 from turning negative where char is
    // signed.
    const int code = static_cast<unsigned char>(C);
    return code >= 65 ? code - 55 : 0;
  }
  int32_t value = 0;
  if (recio::read_internal(std::string_view(&C, 1), "(I1)", {value}) != recio::IO_OK)
    unreadable_line();
  return value;
}

void store_menu_item(const MenuItem& ITEM) {
  MenuTable& t = MENTAB;
  const std::string_view kind = kind_of(ITEM);
  if (kind == "FR-" || kind == "NF-") {
    t.NMENIT = 1;
    // MENDRW and MENSEL run through all 200 slots and not just up to NMENIT, so items left from a
    // longer menu would show up again. Slot 1 needs no clearing, as the new frame overwrites it
    // below.
    std::fill(std::begin(t.items) + 2, std::end(t.items), MenuItem{});
  } else {
    t.NMENIT = std::min(t.NMENIT + 1, MAX_MENU_ITEMS);
  }
  t.items[t.NMENIT] = ITEM;
}

void MENDRW(int32_t& IOPT) {
  const MenuItem& frame = MENTAB.items[1];
  if (kind_of(frame) == "NF-") {
    DRWBOX(frame.X, frame.Y, frame.W, frame.H, frame.fill, frame.frame);
  } else if (kind_of(frame) == "FR-") {
    // The -1 leaves the box without a frame. The left, bottom and right edges are then drawn as
    // lines, which keeps the top open, and a negative frame value draws none of them.
    DRWBOX(frame.X, frame.Y, frame.W, frame.H, frame.fill, -1);
    if (frame.frame >= 0) {
      const float x0 = frame.X, x1 = frame.X + frame.W;
      const float y0 = frame.Y, y1 = frame.Y + frame.H;
      DRWLIN(x0, y1, x0, y0, 0, frame.frame, false);
      DRWLIN(x0, y0, x1, y0, 0, frame.frame, false);
      DRWLIN(x1, y0, x1, y1, 0, frame.frame, false);
    }
    MENITM(1);
  }
  IOPT = frame.option;
  // Buttons of the previous menu have to go first, or the button numbers would no longer match the
  // count of button items in MENSEL.
  BUTCLR();
  for (int k = 2; k <= MAX_MENU_ITEMS; ++k) {
    const MenuItem& item = MENTAB.items[k];
    if (item.text.is_blank()) continue;
    const std::string_view kind = kind_of(item);
    if (is_button(item)) {
      // The break comes before the button is added, so that this button is the one that opens the
      // new row.
      if (kind == "BB-") BUTBRK();
      // The label keeps its "K>" part here, while MENITM and MENSEL remove it when they draw the
      // item again.
      BUTADD(item.X, item.Y, item.W, item.H, item.fill, item.frame, before_caret(label_of(item)),
             item.size, item.text_colour, item.option);
    } else if (kind == "NB-") {
      TXTBOX(item.X, item.Y, item.W, item.H, item.fill, item.frame, label_of(item), item.size,
             item.text_colour, item.option);
    } else if (kind == "SB-" && item.text.view().substr(LABEL_FROM, 4) == "QELM") {
      DRWLGO(item.X, item.Y, item.W);
    }
  }
}

void MENITM(int32_t ITEM) {
  if (ITEM < 1 || ITEM > MAX_MENU_ITEMS) return;
  const MenuItem& item = MENTAB.items[ITEM];
  if (ITEM == 1) {
    float w = 0.0f, h = 0.0f;
    character_size(item.size, w, h);
    const float m = INSET * w;
    const float a = picture_aspect();
    // The strip hangs from the frame's top edge. With Y = 0, H = 20, h = 2 and m / a = 0.1 it
    // starts at 20 - 3.4 = 16.6 and is 3.3 high, ending 0.1 below the top.
    TXTBOX(item.X + m, item.Y + item.H - TITLE_STRIP * h, item.W - 2.0f * m,
           TITLE_STRIP * h - m / a, item.fill, -1, before_caret(label_of(item)), item.size,
           item.text_colour, CENTRED);
    return;
  }
  TXTBOX(item.X, item.Y, item.W, item.H, item.fill, item.frame,
         without_hot_key(before_caret(label_of(item))), item.size, item.text_colour,
         item.option);
}

void MENSEL(int32_t& ITEM, char& KEY, std::span<char> LABEL, std::span<char> TAIL) {
  const MenuTable& t = MENTAB;
  // Turns the starting item into a button number. With buttons in slots 2 and 4 and a text box in
  // slot 3, item 4 gives 2 and item 3 gives 1; 0 means that no button lies at or before the item.
  int32_t start = 0;
  for (int k = 2; k <= std::min(ITEM, MAX_MENU_ITEMS); ++k)
    if (is_button(t.items[k])) ++start;
  int32_t button = 0;
  char key = ' ';
  BUTCHS(start, button, key);
  if (button == 0) {
    // With no button chosen the caller gets the frame item's label and tail, and the sign of ITEM
    // tells "?" from any other way out.
    ITEM = key == '?' ? -1 : 1;
    KEY = '/';
    const std::string_view label = label_of(t.items[1]);
    put_text(LABEL, before_caret(label));
    put_text(TAIL, after_caret(label));
    return;
  }
  // The item of the button: the n-th button item of the menu.
  const int32_t n = std::abs(button);
  int32_t chosen = 0;
  for (int k = 2, seen = 0; k <= MAX_MENU_ITEMS && chosen == 0; ++k)
    if (is_button(t.items[k]) && ++seen == n) chosen = k;
  if (chosen == 0) chosen = 1;
  const MenuItem& item = t.items[chosen];
  const std::string_view label = label_of(item);
  ITEM = chosen;
  // Taken from the whole label, so "H>Help" gives H, the hot key, and a label without one gives
  // its first letter.
  KEY = label.empty() ? ' ' : label[0];
  const std::string_view shown = without_hot_key(before_caret(label));
  put_text(LABEL, shown);
  put_text(TAIL, after_caret(label));
  float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
  inset_box(item, x, y, w, h);
  // Only the inside of the button is drawn over, without a frame, so its edge stays as it was.
  TXTBOX(x, y, w, h, item.fill, -1, shown, item.size, item.text_colour, item.option);
  if (button < 0) ITEM = -ITEM;
}

void MENTXT(int32_t ITEM, std::span<char> TEXT) {
  if (ITEM < 1 || ITEM > MAX_MENU_ITEMS) return;
  const MenuItem& item = MENTAB.items[ITEM];
  float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
  inset_box(item, x, y, w, h);
  FLDBOX(x, y, w, h, item.fill, item.frame, TEXT, item.size, item.text_colour, item.option);
  // The echo follows the entry field, so that what is written is the text as the field left it,
  // without trailing blanks.
  if (LECHO && echo_unit != 0)
    recio::write_line(echo_unit, trim_right(std::string_view(TEXT.data(), TEXT.size())));
}

}  // namespace braxo
