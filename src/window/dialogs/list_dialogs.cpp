// List boxes and the list-selection dialogues.
#include "window/dialogs/list_dialogs.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "window/console/boxes.hpp"
#include "window/console/keys.hpp"
#include "window/console/text_window.hpp"
#include "util/misc/text_words.hpp"
#include "window/console/world_drawing.hpp"
#include "window/dialogs/dialog_boxes.hpp"
#include "window/dialogs/dialog_menus.hpp"
#include "window/dialogs/dialog_setup.hpp"
#include "window/dialogs/message_boxes.hpp"
#include "window/graphics/graphics_interface.hpp"

namespace braxo {

namespace {

// Runs a modal list box: a page of items goes into the shared text window region, the cursor line
// is moved by keys or pointer, and the accepted line's text is looked up in the list to give the
// item's number. LSTDLG drives it, filling the shared layout and paging state first, then
// alternating LSTSHW for a page with an event loop that hands keys to LSTKEY and presses to
// LSTCLK. Region coordinates are absolute while the layout is box-relative, so a dragged box needs
// LSTORG. Line numbers count the paging lines too, so they are not item numbers.
constexpr float LINE_HEIGHT = 0.04f;
constexpr float TITLE_HEIGHT = 0.04f;
constexpr float MARGIN_X = 0.015f, MARGIN_Y = 0.021f;
constexpr float BUTTON_ROW = 0.061f;
constexpr float ROW_INSET = 0.005f;
constexpr int32_t LEFT = 1, CENTRED = 2;
constexpr int32_t TAB = 9, RETURN = 13, ESC = 27;
constexpr int32_t ACC_CANCEL = 0, ACC_PICKED = 2, ACC_SCROLLED = 3, ACC_OK = 6;
constexpr std::size_t NOT_FOUND_LINE = 32;
constexpr int32_t OK_CANCEL_KIND = 222;
constexpr std::string_view BACK_LINE = ". . . back";
constexpr std::string_view MORE_LINE = "more . . .";

ListDialogState& state() { return list_dialog; }

// The shown rows of the region: the first and the height of one.
int32_t first_shown() { return text_window.NWTOP; }
// The region's height less the inset at top and bottom, shared by its rows; the max keeps a region
// without rows from dividing by zero. Drawing and picking both use this height, so a pointer
// position maps to the row drawn there.
float row_height() {
  const TextWindowState& w = text_window;
  return (w.TXWH - 2.0f * ROW_INSET) / static_cast<float>(std::max(w.NWROWS, 1));
}
bool shown(int32_t c) {
  const int32_t k = c - first_shown() + 1;
  return k >= 1 && k <= text_window.NWROWS && c >= 1 && c <= text_window.NWLINE;
}

// A line scrolled out of view is skipped, so callers may pass the cursor line without testing it.
// World y grows upwards, hence row k has its lower edge k row heights below the inset top.
void draw_line(int32_t c, int32_t fill, int32_t frame) {
  if (!shown(c)) return;
  const TextWindowState& w = text_window;
  const float lh = row_height();
  const int32_t k = c - first_shown() + 1;
  TXTLIN(w.TXWX + ROW_INSET, w.TXWY + w.TXWH - ROW_INSET - static_cast<float>(k) * lh,
         w.TXWW - 2.0f * ROW_INSET, lh, fill, frame, text_window_line(c), 1, w.ICWTXT, w.IAWTXT);
}

void highlight(int32_t c) { LSTHLT(c, colours().IUSEB, colours().IUSEB); }

// The cursor moved from line `from` to line `to`, scrolled into view.
void move_cursor(int32_t from, int32_t to, std::span<char> SRCH, int32_t& MOVED) {
  const TextWindowState& w = text_window;
  if (to < first_shown()) {
    TXWBCK(first_shown() - to);
  } else if (to > first_shown() + w.NWROWS - 1) {
    TXWFWD(to - (first_shown() + w.NWROWS - 1));
  } else {
    LSTNRM(from);
  }
  highlight(to);
  MOVED = 1;
  put_field(SRCH, text_window_line(to));
}

// The box of the list dialogue as laid out for its list.
float box_width() { return state().LW + state().SBW + 2.0f * MARGIN_X; }
// Uses the list height in the shared state, so LSTDLG must set that first. Ten lines with buttons
// give 0.4 + 0.04 + 0.042 + 0.061 = 0.543.
float box_height() {
  return state().LH + TITLE_HEIGHT + 2.0f * MARGIN_Y + (dialog.ok_cancel ? BUTTON_ROW : 0.0f);
}
// Leaves a gap of one scroll bar width between the buttons and ends Cancel at the list's right
// edge: for a list 0.42 wide the buttons are 0.2 each, so Cancel runs from 0.235 to 0.435.
float cancel_x() { return MARGIN_X + state().button_width + state().SBW; }

// The page of ISEL: its first and last item and the cursor's item on it.
void page_of(int32_t isel, int32_t& c) {
  // The last page is filled backwards from the end of the list and may overlap the one before.
  // Item 99 of 150 gives page 2, LAST 150, FIRST 53 and c 47. Expects isel within 1 to N.
  ListDialogState& s = state();
  s.CP = (isel - 1) / LIST_PAGE + 1;
  s.LAST = std::min(LIST_PAGE * s.CP, s.N);
  s.FIRST = std::max(s.LAST - (LIST_PAGE - 1), 1);
  c = isel - s.FIRST + 1;
}

std::string upper(std::string_view text) {
  std::string u(text);
  UPCASE(u, static_cast<int32_t>(u.size()));
  return u;
}

// The first item whose beginning is SRCH's text, letter case aside; 0 for none.
int32_t matching_item(std::string_view search, std::span<const std::string> items) {
  // Trailing blanks of the padded field are dropped so that they need not match. An empty key
  // would match the first item, which is why LSTDLG leaves before calling with a blank text.
  const std::string key = upper(trim_right(search));
  for (std::size_t k = 0; k < items.size(); ++k) {
    const std::string_view item = items[k];
    if (item.size() >= key.size() && upper(item.substr(0, key.size())) == key)
      return static_cast<int32_t>(k) + 1;
  }
  return 0;
}

// The box is placed by its lower left corner, so its height is added to return the top left one
// that LSTDLG takes. Setting NWLINE to 0 leaves the region without lines, after which no line
// counts as shown.
void close_list(float& X, float& Y) {
  X = dialog.X;
  Y = dialog.Y + dialog.H;
  float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
  DLGCLS(x, y, w, h);
  text_window.NWLINE = 0;
}

}  // namespace

// The field is blanked before the copy, so TEXT must not lie inside FIELD. A longer TEXT is cut at
// the field's end.
void put_field(std::span<char> FIELD, std::string_view TEXT) {
  std::fill(FIELD.begin(), FIELD.end(), ' ');
  std::copy_n(TEXT.begin(), std::min(TEXT.size(), FIELD.size()), FIELD.begin());
}

void LSTSHW(float LX, float LY, float LW, float LH, int32_t NL, std::span<const std::string> PAGE,
            int32_t& c) {
  const ListDialogState& s = state();
  const DialogColours& colour = colours();
  SETTXW(dialog.X + LX, dialog.Y + LY, LW, LH, NL, colour.IBOXC, colour.ITXTC, LEFT);
  if (s.CP > 1) {
    add_region_line(BACK_LINE);
    ++c;
  }
  for (const std::string& item : PAGE.first(std::min<std::size_t>(PAGE.size(), LIST_PAGE))) {
    // The conversion works in place, so it gets a copy and the caller's items stay as they are.
    if (dialog.c_text) {
      std::string text = item;
      std::span<char> converted[1] = {std::span<char>(text)};
      CTXTCV(converted, 1);
      add_region_line(text);
    } else {
      add_region_line(item);
    }
  }
  if (s.CP < s.NPG) add_region_line(MORE_LINE);
  // The cursor line in view: at the top, or the last full page when it is near the end.
  const int32_t n = text_window.NWLINE;
  c = std::clamp(c, 1, std::max(n, 1));
  int32_t first = 1;
  if (c > NL) first = n - c < NL ? n - NL + 1 : c;
  text_window.NWTOP = std::max(first, 1);
  TXWDRW();
  highlight(c);
}

void LSTORG(float LX, float LY) {
  text_window.TXWX = dialog.X + LX;
  text_window.TXWY = dialog.Y + LY;
}

// DONE is set for ESC and otherwise left alone, so the caller must clear it first; MOVED is
// cleared here. Steps stop at the first and last line without wrapping round.
void LSTKEY(int32_t KEY, std::span<char> SRCH, int32_t& c, int32_t& MOVED, int32_t& DONE) {
  const int32_t count = text_window.NWLINE;
  const int32_t P = std::max(text_window.NWROWS, 1);
  MOVED = 0;
  int32_t to = c;
  switch (KEY) {
    case ESC: DONE = 1; return;
    case SCAN_DOWN: case SCAN_RIGHT: if (c < count) to = c + 1; break;
    case SCAN_PAGE_DOWN: to = std::min(c + P, count); break;
    case SCAN_END: to = count; break;
    case SCAN_UP: case SCAN_LEFT: if (c >= 2) to = c - 1; break;
    case SCAN_PAGE_UP: to = std::max(c - P, 1); break;
    case SCAN_HOME: to = 1; break;
    default: return;
  }
  if (to == c || to < 1) return;
  move_cursor(c, to, SRCH, MOVED);
  c = to;
}

void LSTARW(const float (&XS)[3], const float (&YS)[3], int32_t COLOUR, int32_t EDGE) {
  float x[3], y[3];
  for (int i = 0; i < 3; ++i) {
    x[i] = dialog.X + XS[i];
    y[i] = dialog.Y + YS[i];
  }
  int32_t iarr[4] = {3, COLOUR, 1, EDGE};
  int32_t status = 0;
  DRWPLY(iarr, 4, x, y, 3, status, false);
}

void LSTBAR(float XS, float SBW, float LY, float LH, float YT, float ARH) {
  const DialogColours& c = colours();
  // The trough is drawn first over the whole height, as the two buttons and then their arrows are
  // painted on top of it.
  sunken_panel(XS, LY, SBW, LH, c.IBOXC, " ", 1, c.ITXTC, CENTRED);
  raised_panel(XS, YT, SBW, ARH, c.IBOXC, " ", 1, c.ITXTC, CENTRED);
  raised_panel(XS, LY, SBW, ARH, c.IBOXC, " ", 1, c.ITXTC, CENTRED);
  const int32_t fill = state().more_than_fits ? c.IUSEB : c.IOFFB;
  const float left = XS + 0.2f * SBW, right = XS + 0.8f * SBW, middle = XS + 0.5f * SBW;
  // The first triangle has its tip at the top of the upper button, the second at the bottom of the
  // lower one. For a bar 0.02 wide the base runs from 0.004 to 0.016 with the tip at 0.01.
  LSTARW({left, right, middle}, {YT + 0.2f * ARH, YT + 0.2f * ARH, YT + ARH}, fill, c.IBOXC);
  LSTARW({left, right, middle}, {LY + 0.8f * ARH, LY + 0.8f * ARH, LY}, fill, c.IBOXC);
}

void LSTHLT(int32_t c, int32_t FILL, int32_t FRAME) { draw_line(c, FILL, FRAME); }

// Fill and frame both take the region's background colour, which paints out an earlier highlight.
void LSTNRM(int32_t c) { draw_line(c, text_window.ICWBAK, text_window.ICWBAK); }

void LSTPIK(float XP, float YP, int32_t& c, bool& HIT) {
  const TextWindowState& w = text_window;
  HIT = false;
  const float top = w.TXWY + w.TXWH - ROW_INSET;
  const float lh = row_height();
  if (!(XP > w.TXWX + ROW_INSET && XP <= w.TXWX + w.TXWW - ROW_INSET && YP <= top && lh > 0.0f))
    return;
  const float rows = std::floor((top - YP) / lh);
  // The row is checked while still a float, so a quotient beyond the integer range is not
  // converted. With rows 0.04 high, a point 0.09 below the top gives 2, the third shown row.
  if (!(rows >= 0.0f && rows < static_cast<float>(w.NWROWS))) return;
  const int32_t line = first_shown() + static_cast<int32_t>(rows);
  if (line < 1 || line > w.NWLINE) return;
  // A hit on the line that already has the cursor counts too, though nothing is redrawn: LSTCLK
  // needs it to see a second pick.
  HIT = true;
  if (line == c) return;
  LSTNRM(c);
  c = line;
  highlight(c);
}

void LSTSCR(float XP, float YP, float XS, float SBW, float LY, float YT, float ARH, int32_t c) {
  const TextWindowState& w = text_window;
  // The lower button is tested first and goes forward; each direction stops once the last or first
  // line is in view. The cursor stays on its line and may scroll out of sight, in which case the
  // highlight draws nothing.
  if (DLGHIT(XP, YP, XS, LY, SBW, ARH)) {
    if (first_shown() + w.NWROWS - 1 < w.NWLINE) TXWFWD(1);
  } else if (DLGHIT(XP, YP, XS, YT, SBW, ARH)) {
    if (first_shown() > 1) TXWBCK(1);
  }
  highlight(c);
}

// ACC and DONE are written only when something happens, so the caller presets them. The polling
// loop updates XP and YP, so a pick or button is judged by where the pointer is released, not
// where it was pressed.
void LSTCLK(int32_t KEY, float XP, float YP, std::span<char> TEXT, int32_t& c, int32_t& ACC,
            int32_t& DONE) {
  ListDialogState& s = state();
  const float bar_x = s.LX + s.LW;
  const float top_button = s.LY + s.LH - s.ARH;
  // While the button is held: the scroll bar scrolls a line a poll.
  for (int32_t key = KEY; key != RELEASED;) {
    if (DLGHIT(XP, YP, bar_x, s.LY, s.SBW, s.LH) && text_window.NWLINE > text_window.NWROWS) {
      LSTSCR(XP, YP, bar_x, s.SBW, s.LY, top_button, s.ARH, c);
      ACC = ACC_SCROLLED;
    }
    PTRPOL(key, XP, YP);
  }
  const DialogColours& colour = colours();
  if (DLGHIT(XP, YP, s.LX, s.LY, s.LW, s.LH)) {
    bool hit = false;
    LSTPIK(XP, YP, c, hit);
    if (hit) {
      ACC = ACC_PICKED;
      if (s.last_pick == c) DONE = 1;
      s.last_pick = c;
      put_field(TEXT, text_window_line(c));
    } else {
      s.last_pick = 0;
    }
  } else if (dialog.ok_cancel &&
             DLGHIT(XP, YP, MARGIN_X, MARGIN_Y, s.button_width, s.button_height)) {
    raised_panel(MARGIN_X, MARGIN_Y, s.button_width, s.button_height, colour.IUSEB, "OK", 1,
                 colour.ITXTC, CENTRED);
    ACC = ACC_OK;
    DONE = 1;
  } else if (dialog.ok_cancel &&
             DLGHIT(XP, YP, cancel_x(), MARGIN_Y, s.button_width, s.button_height)) {
    raised_panel(cancel_x(), MARGIN_Y, s.button_width, s.button_height, colour.IUSEB, "Cancel",
                 1, colour.ITXTC, CENTRED);
    ACC = ACC_CANCEL;
    DONE = 1;
  }
}

void LSTDLG(float& X, float& Y, float W, int32_t NL, std::span<char> SRCH, std::string_view TITLE,
            std::span<const std::string> ITEMS, int32_t N, int32_t& ISEL) {
  // N is held to the items really present, so the subspans taken below stay within ITEMS.
  const int32_t n = std::clamp(N, 0, static_cast<int32_t>(std::min<std::size_t>(ITEMS.size(), INT32_MAX)));
  if (n < 2) {
    ISEL = n;
    put_field(SRCH, n == 1 ? std::string_view(ITEMS[0]) : std::string_view());
    return;
  }
  put_field(SRCH, "");
  ListDialogState& s = state();
  // The layout is stored before the box is opened because the size helpers, LSTBAR's arrow colour
  // and LSTCLK all read it from the shared state.
  s.N = n;
  s.NL = std::clamp(NL, 1, LIST_PAGE + 2);
  s.LX = MARGIN_X;
  s.LY = MARGIN_Y + (dialog.ok_cancel ? BUTTON_ROW : 0.0f);
  s.LW = W;
  s.LH = static_cast<float>(s.NL) * LINE_HEIGHT;
  s.button_width = (s.LW - s.SBW) / 2.0f;
  s.more_than_fits = s.NL < n;
  s.NPG = (n - 1) / LIST_PAGE + 1;
  s.last_pick = 0;

  // The caller gives the top edge, the box is opened by its lower one.
  float bx = X, by = Y - box_height();
  DLGOPN(bx, by, box_width(), box_height(), TITLE_HEIGHT, TITLE);
  DLGITM("NF-", 0.0f, 0.0f, box_width(), box_height(), -1, -1, 0, 0, " ");
  const DialogColours& colour = colours();
  sunken_panel(s.LX, s.LY, s.LW, s.LH, colour.IBOXC, " ", 1, colour.ITXTC, CENTRED);
  LSTBAR(s.LX + s.LW, s.SBW, s.LY, s.LH, s.LY + s.LH - s.ARH, s.ARH);
  if (dialog.ok_cancel) {
    raised_panel(MARGIN_X, MARGIN_Y, s.button_width, s.button_height, colour.IBOXC, "OK", 1,
                 colour.ITXTC, CENTRED);
    raised_panel(cancel_x(), MARGIN_Y, s.button_width, s.button_height, colour.IBOXC, "Cancel", 1,
                 colour.ITXTC, CENTRED);
  }
  // A choice outside the list (none yet, or 0 after a Cancel) starts at its nearest item.
  int32_t c = 0;
  page_of(std::clamp(ISEL, 1, n), c);
  // Each pass shows one page and waits for an end. Accepting a paging line changes the page and
  // comes round again; an item, ESC or Cancel leads out, except that OK in the not-found box
  // returns to the list.
  for (;;) {
    LSTSHW(s.LX, s.LY, s.LW, s.LH, s.NL,
           ITEMS.subspan(static_cast<std::size_t>(s.FIRST - 1), static_cast<std::size_t>(s.LAST - s.FIRST + 1)),
           c);
    bool accepted = false;
    float x = 0.5f, y = 0.5f;
    for (bool ended = false; !ended;) {
      put_field(SRCH, text_window_line(c));
      int32_t key = 0;
      WTCLCK(key, x, y);
      if (key == LEFT_PRESS && DLGHIT(x, y, dialog.TBX, dialog.TBY, dialog.TBW, dialog.TBH)) {
        DLGMOV(x, y);
        // The text region holds absolute coordinates, so it must follow the box before the next
        // line is drawn or picked.
        LSTORG(s.LX, s.LY);
      } else if (key == LEFT_PRESS || key == OTHER_PRESS) {
        // The preset must differ from ACC_CANCEL, which is 0, since any other value counts as an
        // acceptance once done is set.
        int32_t acc = -1, done = 0;
        LSTCLK(key, x, y, SRCH, c, acc, done);
        if (done != 0) {
          ended = true;
          accepted = acc != ACC_CANCEL;
        }
      } else if (key == RETURN) {
        ended = accepted = true;
      } else if (key > 0 && key != TAB) {
        int32_t moved = 0, done = 0;
        LSTKEY(key, SRCH, c, moved, done);
        ended = done != 0;
      }
    }
    // Covers ESC and Cancel too: SRCH then has the cursor line's text while ISEL keeps its value.
    put_field(SRCH, text_window_line(c));
    if (!accepted) break;
    // The last line is the forward paging line whenever a further page exists. From items 1 to 98
    // of 150 the next page is 99 to 150, with the cursor on its first item.
    if (s.CP < s.NPG && c == text_window.NWLINE) {
      s.FIRST = s.LAST + 1;
      s.LAST = std::min(s.LAST + LIST_PAGE, n);
      ++s.CP;
      c = 1;
      // Line numbers stand for other items on the new page, so an old pick must not make the next
      // click there a second one.
      s.last_pick = 0;
      continue;
    }
    // The page ends just before the current first item: from 53 to 150 it goes back to 1 to 52,
    // with the cursor on item 52.
    if (s.CP >= 2 && c == 1) {
      s.LAST = s.FIRST - 1;
      s.FIRST = std::max(s.FIRST - LIST_PAGE, 1);
      --s.CP;
      c = s.LAST - s.FIRST + 1;
      s.last_pick = 0;
      continue;
    }
    const std::string_view search(SRCH.data(), SRCH.size());
    const std::size_t L = trim_right(search).size();
    if (L == 0) break;
    if (const int32_t found = matching_item(search, ITEMS.first(static_cast<std::size_t>(n)))) {
      ISEL = found;
      break;
    }
    const std::string line[1] = {
        FixedText<NOT_FOUND_LINE>("Item " + std::string(search.substr(0, L)) + " not found").str()};
    int32_t answer = 0;
    WRNBOX(line, 1, OK_CANCEL_KIND, answer);
    // The first button answers 0 and returns to the list; the second gives up with ISEL 0 and a
    // blank SRCH, which LSTCHO reads as no choice.
    if (answer != 0) {
      ISEL = 0;
      put_field(SRCH, "");
      break;
    }
    // Back to the list: the cursor's item on its page.
    if (s.CP > 1) --c;
  }
  close_list(X, Y);
}

void LSTDL2(float& X, float& Y, float W, int32_t NL, std::string_view TITLE,
            std::span<const std::string> ITEMS, int32_t N, int32_t& ISEL) {
  // LSTDLG finds the item through this text, so an item longer than 80 characters is found by its
  // first 80.
  FixedText<80> search;
  LSTDLG(X, Y, W, NL, search.c, TITLE, ITEMS, N, ISEL);
}

void LSTCHO(std::string_view TITLE, std::span<const std::string> ITEMS, int32_t N,
            std::span<char> SRCH, int32_t& ISEL, bool CTEXT) {
  // Must be set before LSTDLG, whose layout makes room for the button row from it, and is cleared
  // afterwards so that later lists open without buttons.
  dialog.ok_cancel = true;
  dialog.c_text = CTEXT;
  float cw = 0.0f, ch = 0.0f;
  TXTMSR("A", dialog.text_size, cw, ch);
  const float W = static_cast<float>(ITEMS.empty() ? 0 : ITEMS[0].size()) * cw;
  float X = 0.25f, Y = 0.75f;
  int32_t choice = ISEL;
  LSTDLG(X, Y, W, std::min(N, 10), SRCH, TITLE, ITEMS, N, choice);
  // A blank SRCH means an empty list or a Cancel in the not-found box. Choice is then 0, and the
  // caller's ISEL is left as it was.
  if (!trim_right(std::string_view(SRCH.data(), SRCH.size())).empty()) ISEL = choice;
  dialog.ok_cancel = false;
}

}  // namespace braxo
