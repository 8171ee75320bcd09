// Entry fields and value editing in dialogues.
#include "window/dialogs/text_entry.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/recio/recio.hpp"
#include "util/word_types.hpp"
#include "window/console/boxes.hpp"
#include "window/console/command_input.hpp"
#include "window/console/keys.hpp"
#include "window/console/menus.hpp"
#include "util/misc/text_words.hpp"
#include "window/dialogs/dialog_boxes.hpp"
#include "window/dialogs/dialog_setup.hpp"
#include "window/graphics/graphics_interface.hpp"

namespace braxo {

namespace {

// Edits text and numbers in dialogue fields. DLGEDT sends a text to the console when only the
// keyboard is in use, otherwise to DLGFLD over the menu item's box. EDTREA and EDTINT wrap it for
// numbers: the value is written behind a three-character prefix, the part after the prefix is
// edited in place, and the result is read back. DLGINP is a separate editor that draws its own box
// and reads single keys.
constexpr std::size_t FIELD_BUFFER = 120;
constexpr char CURSOR_MARK = '_';
constexpr int32_t BACKSPACE = 8, TAB = 9, RETURN = 13, ESC = 27, POUND = 156;
constexpr int32_t LEFT = 1;
constexpr float INSET = 0.2f;  // of a character width
constexpr std::size_t VALUE_TEXT = 30;
constexpr std::size_t VALUE_FROM = 3;  // columns 4-30 hold the value

bool printable(int32_t key) { return (key >= 32 && key <= 126) || key == POUND; }

void character_cell(float& cw, float& ch) { TXTMSR("A", dialog.text_size, cw, ch); }

// The field as shown: the last characters that fit, then the cursor mark.
void show_field(float X, float Y, float W, float H, const char* buffer, std::size_t L,
                std::size_t N, int32_t fill) {
  std::string shown;
  if (L > 0) {
    // One place is kept for the cursor mark. With room for 10 and 12 characters typed, s is 3 and
    // the last 9 are shown before the mark; with no room the mark stands alone.
    const std::size_t s = L < N ? 0 : L - std::min(L, N > 0 ? N - 1 : 0);
    shown.assign(buffer + s, L - s);
  }
  shown += CURSOR_MARK;
  DLGLAB(X, Y, W, H, fill, -1, shown, dialog.text_size, colours().ITXTC, LEFT);
}

// A text read by one of the console's literal readers, in place left-justified.
template <typename T>
void read_literal(std::span<char> TEXT, T& value, bool (*reader)(std::string_view, T&)) {
  LJUST(TEXT);
  reader(std::string_view(TEXT.data(), TEXT.size()), value);
}

}  // namespace

void DLGFLD(float X, float Y, float W, float H, std::span<char> TEXT, float& XP, float& YP,
            int32_t& ISTAT) {
  float cw = 0.0f, ch = 0.0f;
  character_cell(cw, ch);
  // The number of characters that fit, less one character and a margin of H - ch. For W 0.305, cw
  // 0.01, H 0.04 and ch 0.03 it is 28.5, so 28. A field too narrow gives 0, and the cap bounds the
  // conversion.
  const float fits = (W - cw - H + ch) / cw;
  const std::size_t N = fits > 0.0f ? static_cast<std::size_t>(std::min(fits, 1000.0f)) : 0;
  ISTAT = 0;
  // Editing happens in a local buffer, so TEXT stays untouched until the entry is confirmed.
  const std::size_t capacity = std::min(TEXT.size(), FIELD_BUFFER);
  char buffer[FIELD_BUFFER];
  std::copy_n(TEXT.begin(), capacity, buffer);
  std::size_t L = static_cast<std::size_t>(LENTRM(std::string_view(buffer, capacity)));
  show_field(X, Y, W, H, buffer, L, N, colours().IUSEB);
  bool first = true;
  for (;;) {
    int32_t key = 0;
    WTCLCK(key, XP, YP);
    // As the first key, a character replaces the old text, while BACKSPACE or a press inside the
    // field keeps it for further editing.
    if (first) {
      first = false;
      if (key == LEFT_PRESS && DLGHIT(XP, YP, X, Y, W, H)) continue;
      if (key != BACKSPACE) L = 0;
    }
    if (printable(key)) {
      if (L < capacity) buffer[L++] = static_cast<char>(key);
    } else if (key == BACKSPACE) {
      L = L > 0 ? L - 1 : 0;
    } else if (key == ESC || key == TAB) {
      // Leaves TEXT as it was, with ISTAT still 0.
      return;
    } else if (key == RETURN || key == LEFT_PRESS) {
      // A press ends the entry like RETURN, and XP and YP tell the caller where it fell. The whole
      // field is blanked first so that nothing of a longer old text remains.
      std::fill(TEXT.begin(), TEXT.end(), ' ');
      std::copy_n(buffer, L, TEXT.begin());
      ISTAT = 1;
      return;
    } else if (key == POINTER_MOVED) {
      continue;
    }
    show_field(X, Y, W, H, buffer, L, N, colours().IBOXC);
  }
}

void DLGINP(float X, float Y, float W, float H, int32_t& FILL, int32_t& FRAME,
            std::span<char> TEXT, int32_t SIZE, int32_t& TCOL, int32_t MODE) {
  const DialogColours& c = colours();
  const int32_t a = std::abs(MODE);
  // A FILL below -1 asks for the standard panel. The colours used are handed back through FILL,
  // FRAME and TCOL, and the drawing below relies on them.
  if (FILL < -1) {
    PANEL3(X, Y, W, H, c.IUSEB, c.ISHDE, c.ILGHT, c.ILGHT, " ", SIZE, c.ITXTC, a);
    FILL = FRAME = c.IUSEB;
    TCOL = c.ITXTC;
  } else {
    DRWBOX(X, Y, W, H, FILL, FRAME);
  }
  float cw = 0.0f, ch = 0.0f;
  character_cell(cw, ch);
  cw *= 1.25f;
  const float x0 = X + 0.007f, y0 = Y + 0.002f;
  const float q = (H - ch) / 2.0f;
  const float line_y = y0 + q;
  const std::string_view text(TEXT.data(), TEXT.size());
  if (const int32_t L = LENTRM(text); L > 0) {
    const float lw = static_cast<float>(L) * cw;
    // Mode 1 sets the text left, 2 centres it and other values set it right; the sign is handled
    // separately below.
    const float x = a == 1 ? x0 + q : a == 2 ? x0 + (W - lw) / 2.0f : x0 + W - q - lw;
    TXTDRW(text.substr(0, static_cast<std::size_t>(L)), x, line_y, SIZE, TCOL, FILL);
  }
  float px = 0.0f, py = 0.0f;
  char key = ' ';
  int32_t unused = 0, status = 0;
  // A negative MODE shows the text, waits for one key and changes nothing.
  if (MODE < 0) {
    KEYGET(px, py, key, unused, status);
    return;
  }
  const std::string kept(text);
  float at = x0 + q;
  std::size_t n = 0;
  bool first = true;
  for (;;) {
    KEYGET(px, py, key, unused, status);
    if (key_batch_answered) {
      std::copy(kept.begin(), kept.end(), TEXT.begin());
      return;
    }
    const int32_t code = static_cast<unsigned char>(key);
    if (code == ESC) {
      // Unlike DLGFLD, ESC here blanks the text.
      std::fill(TEXT.begin(), TEXT.end(), ' ');
      return;
    }
    // Tested before the first-key clearing, so RETURN at once keeps the shown text.
    if (code == RETURN) return;
    // The first key other than ESC or RETURN drops the old text and paints over the inside of the
    // box. Typing then starts at the left, whatever the alignment of the old text.
    if (first) {
      first = false;
      if (LENTRM(std::string_view(TEXT.data(), TEXT.size())) > 0) {
        std::fill(TEXT.begin(), TEXT.end(), ' ');
        DRWBOX(x0, Y + 0.003f, W - 0.014f, H - 0.006f, FILL, -1);
      }
    }
    if (code == BACKSPACE) {
      if (n > 0) {
        at -= cw;
        DRWBOX(at, Y + 0.003f, cw, H - 0.002f, FILL, -1);
        TEXT[--n] = ' ';
      }
      continue;
    }
    // Keys beyond the field's length are ignored, but BACKSPACE still works because it is handled
    // above.
    if (n >= TEXT.size()) continue;
    TEXT[n++] = key;
    TXTDRW(std::string_view(&key, 1), at, line_y, SIZE, TCOL, FILL);
    at += cw;
  }
}

void DLGEDT(int32_t N, std::span<char> TEXT) {
  if (keyboard_only) {
    CONTXT(TEXT);
  } else if (N >= 1 && N <= MAX_MENU_ITEMS) {
    const MenuItem& item = MENTAB.items[N];
    float cw = 0.0f, ch = 0.0f;
    character_cell(cw, ch);
    // The entry field lies slightly inside the item's box. The vertical inset is divided by the
    // picture's aspect to match the horizontal one.
    const float d = INSET * cw;
    const float a = picture_aspect();
    float xp = 0.5f, yp = 0.5f;
    int32_t status = 0;
    DLGFLD(item.X + d, item.Y + d / a, item.W - 2.0f * d, item.H - 2.0f * d / a, TEXT, xp, yp,
           status);
  }
  if (LECHO && echo_unit != 0)
    recio::write_formatted(echo_unit, "(A)", {std::string_view(TEXT.data(), TEXT.size())});
}

void EDTREA(int32_t N, float& VALUE) {
  std::string text;
  REATXT(text, VALUE, " ");
  text.resize(VALUE_TEXT, ' ');
  // A view of the 27 characters after the prefix; it points into text, which must not be resized
  // from here on.
  const std::span<char> value(text.data() + VALUE_FROM, VALUE_TEXT - VALUE_FROM);
  DLGEDT(N, value);
  TXTREA(value, VALUE);
}

void EDTINT(int32_t N, int32_t& IVAL) {
  std::string text = "BT-" + recio::format_text("(I12)", {IVAL});
  text.resize(VALUE_TEXT, ' ');
  const std::span<char> value(text.data() + VALUE_FROM, VALUE_TEXT - VALUE_FROM);
  // The number is right-justified in 12 columns, so 42 has ten blanks before it, which are moved
  // behind it for editing.
  LJUST(value);
  DLGEDT(N, value);
  TXTINT(value, IVAL);
}

void REATXT(std::string& TEXT, float VALUE, std::string_view SUFFIX) {
  std::string value;
  // Starting from a failure lets an infinite or undefined VALUE skip the formatting and end as
  // "0.0", like a format that fails.
  int status = recio::IO_BAD_INPUT;
  if (std::isfinite(VALUE)) {
    // Zero is taken apart because it has no logarithm. The cast cuts toward zero: 250 gives 2 and
    // 0.05 gives -1.
    const int32_t e = VALUE == 0.0f ? 0 : static_cast<int32_t>(std::log10(std::fabs(VALUE)));
    if (e >= -2 && e <= 6) {
      // Decimals give way to leading digits so that nine columns suffice: 250 is written with F9.4
      // as 250.0000, 1234567 with F9.0.
      value = recio::format_text("(F9." + std::to_string(6 - std::max(e, 0)) + ")", {VALUE}, &status);
    } else if (e >= 7) {
      value = recio::format_text(e <= 9 ? "(1PE10.4E1)" : "(1PE10.3)", {VALUE}, &status);
      // No plus sign in the exponent, and no blanks from column 10 of the text on.
      std::replace(value.begin(), value.end(), '+', ' ');
      // Six characters into value, as the prefix takes three. For 2.5E8 the text " 2.5000E+8"
      // loses its plus sign and then the blank left there, giving " 2.5000E8"; the leading blank
      // stays.
      const std::size_t from = 10 - 1 - VALUE_FROM;
      value.erase(std::remove(value.begin() + static_cast<std::ptrdiff_t>(std::min(from, value.size())),
                              value.end(), ' '),
                  value.end());
    } else {
      // Since e is cut toward zero, -8 still includes 5E-9, written 5.000E-9, and one exponent
      // digit is enough. Smaller values take the wider exponent and give up a decimal.
      value = recio::format_text(e >= -8 ? "(1PE9.3E1)" : "(1PE9.2)", {VALUE}, &status);
    }
  }
  if (status != recio::IO_OK) value = "0.0";
  TEXT = "BT-" + value + " " + std::string(SUFFIX);
}

void TXTREA(std::span<char> TEXT, float& VALUE) { read_literal(TEXT, VALUE, real_of_word); }

void TXTINT(std::span<char> TEXT, int32_t& IVAL) { read_literal(TEXT, IVAL, integer_of_word); }

}  // namespace braxo
