// The file selector and its listing routines.
#include "window/dialogs/file_selector.hpp"

#include <algorithm>
#include <cctype>
#include <vector>

#include "control/env/tool_locations.hpp"
#include "control/env/directory_services.hpp"
#include "window/console/boxes.hpp"
#include "window/console/text_window.hpp"
#include "util/misc/text_words.hpp"
#include "window/dialogs/dialog_boxes.hpp"
#include "window/dialogs/dialog_setup.hpp"
#include "window/dialogs/list_dialogs.hpp"
#include "window/dialogs/path_routines.hpp"
#include "window/graphics/graphics_interface.hpp"

namespace braxo {

namespace {

constexpr float TITLE_HEIGHT = 0.04f;
constexpr int32_t LEFT = 1, CENTRED = 2;
constexpr int32_t TAB = 9, RETURN = 13;
constexpr int32_t DIRECTORIES = 1, FILES = 2;
constexpr int32_t LISTED_ENTRIES = 100, LISTED_ENTRIES_2 = 1000;

FileSelectorState& state() { return file_selector; }

std::string current_directory() {
  return std::string(tool_locations.working_directory.trimmed());
}

// ---- Listing ---------------------------------------------------------------------------------
struct Listing {
  bool dot = true;           // "." after ".."
  int32_t entries = LISTED_ENTRIES;
  bool shorten = false;      // file names less the listing pattern's length less one
  bool top_at_cursor = true; // the first shown line follows a cursor beyond the first page
};

void list_pane(float X, float Y, float W, float H, int32_t NL, bool DIRS, int32_t c,
               std::span<char> TEXT, const Listing& how) {
  // Builds a listing in the one shared text window region: region set-up, fixed entries, names
  // found, first shown line, drawing, then the cursor. The order matters, since each step works on
  // what the one before left in text_window.
  const DialogColours& colour = colours();
  SETTXW(dialog.X + X, dialog.Y + Y, W, H, NL, colour.IBOXC, colour.ITXTC, LEFT);
  const std::string dir = current_directory();
  if (DIRS) {
    // A root has no parent, so ".." is left out there; fill_panes allows for this when it places
    // the cursor.
    if (!ISROOT(dir)) add_region_line("..");
    if (how.dot) add_region_line(".");
  }
  const std::string pattern(tool_locations.listing_pattern.trimmed());
  std::vector<FixedText<48>> names(static_cast<std::size_t>(how.entries));
  int32_t count = how.entries;
  DIRENT(dir + pattern, DIRS, names, count);
  std::vector<std::span<char>> texts;
  for (FixedText<48>& name : names) texts.emplace_back(name.c, sizeof name.c);
  CTXTCV(texts, count);
  // With the pattern "*.dat" the cut is 4, so "run1.dat" is listed as "run1". An empty pattern is
  // tested first because its length less one would wrap round to a huge number.
  const std::size_t cut = how.shorten && !DIRS && !pattern.empty() ? pattern.size() - 1 : 0;
  for (int32_t k = 0; k < std::min(count, LIST_PAGE); ++k) {
    const std::string_view name = names[static_cast<std::size_t>(k)].trimmed();
    // A name shorter than the cut becomes an empty line; the inner minimum keeps the length from
    // going below zero.
    add_region_line(name.substr(0, name.size() - std::min(cut, name.size())));
  }
  const int32_t lines = text_window.NWLINE;
  text_window.NWTOP = how.top_at_cursor && c >= NL ? std::clamp(c, 1, std::max(lines, 1)) : 1;
  TXWDRW();
  // TEXT is blanked first so that an empty list returns no text left from an earlier one.
  put_field(TEXT, "");
  if (lines > 0) {
    const int32_t line = std::clamp(c, 1, lines);
    LSTHLT(line, colour.IUSEB, colour.IUSEB);
    put_field(TEXT, text_window_line(line));
  }
}

// ---- The selector ------------------------------------------------------------------------------
void list(int32_t p) {
  // There is a single text window region, so listing a pane also takes the region away from the
  // other; active records whose lines it holds now.
  FileSelectorPane& pane = state().panes[p];
  state().listing(pane.X, pane.Y, pane.W, pane.H, pane.lines, p == DIRECTORIES, pane.cursor,
                  std::span<char>(pane.selected.c));
  // The listing routine gets the cursor by value, so the pane's own copy has to be brought into
  // the range of the new list here.
  pane.cursor = std::clamp(pane.cursor, 1, std::max(text_window.NWLINE, 1));
  state().active = p;
}

// The active pane's cursor line in the look of an inactive pane.
void inactive_look() {
  // Works on the region's present lines, so it has to run before list() hands the region to the
  // other pane.
  const int32_t c = state().panes[state().active].cursor;
  LSTHLT(c, colours().IBOXC, colours().IUSEB);
}

void activate(int32_t p) {
  // A pane that is already active is not listed again, which keeps its scroll position.
  if (state().active == p) return;
  inactive_look();
  list(p);
}

void fill_panes() {
  FileSelectorState& s = state();
  // Below a root the cursor starts after "..", so that Return pressed at once does not go up.
  s.panes[DIRECTORIES].cursor = ISROOT(current_directory()) ? 1 : 2;
  s.panes[FILES].cursor = 1;
  // The files are listed first and dimmed, the directories last, because the pane listed last
  // holds the region and receives the keys.
  list(FILES);
  inactive_look();
  list(DIRECTORIES);
}

// Enters the directory NAME: ".." goes up, any other name goes down (when the path fits).
void enter(std::string_view NAME) {
  const std::string name(trim_right(NAME));
  if (name.empty()) return;
  std::string dir = current_directory();
  if (name == "..") {
    const char separator = tool_locations.file_separator[0];
    std::size_t p = 1;
    // The search starts one before the last character, so a trailing separator is not taken for
    // the parent's: "/home/u/" becomes "/home".
    for (std::size_t k = dir.size() > 0 ? dir.size() - 1 : 0; k-- > 0;) {
      if (dir[k] == separator || dir[k] == '/') {
        p = k + 1;
        break;
      }
    }
    const bool start_drive = dir.size() >= 2 && std::isalpha(static_cast<unsigned char>(dir[0])) &&
                             dir[1] == ':' &&
                             std::toupper(static_cast<unsigned char>(dir[0])) ==
                                 tool_locations.current_drive;
    // The least length kept when going up, so that a root survives: "C:\a" stays "C:\" when C is
    // the current drive, and "/home" becomes "/".
    const std::size_t m = start_drive ? 3 : 1;
    dir = dir.substr(0, std::min(dir.size(), std::max(p - 1, m)));
  } else {
    const std::string path = PTHCAT(dir, name);
    // A blank path means that the joined name did not fit; the working directory then stays as it
    // was.
    if (trim_right(path).empty()) return;
    dir = std::string(trim_right(path));
  }
  tool_locations.working_directory = dir;
  // Line numbers of the old listing mean nothing in the new one; without the reset a first pick on
  // the same line could pass for the second.
  state().last_pick_pane = state().last_pick_line = 0;
}

// The chosen file's path; false when it would not fit (the selector goes on).
bool choose(std::string_view file, std::span<char> RESULT) {
  const std::string path = PTHCAT(current_directory(), file);
  // The test for a path that does not fit applies just to a file name that is not blank; a blank
  // one ends the selector too.
  if (!trim_right(file).empty() && trim_right(path).empty()) return false;
  put_field(RESULT, path);
  return true;
}

bool in_pane(int32_t p, float x, float y) {
  const FileSelectorPane& pane = state().panes[p];
  return DLGHIT(x, y, pane.X, pane.Y, pane.W, pane.H);
}
bool on_bar(int32_t p, float x, float y) {
  const FileSelectorPane& pane = state().panes[p];
  return DLGHIT(x, y, pane.X + pane.W, pane.Y, state().bar_width, pane.H);
}

// A pick of a line in pane p: true for the second pick of the same line.
bool pick(int32_t p, float x, float y, bool& hit) {
  FileSelectorState& s = state();
  FileSelectorPane& pane = s.panes[p];
  LSTPIK(x, y, pane.cursor, hit);
  if (!hit) return false;
  // No time limit applies: two picks of one line in a row count as a double pick however far apart
  // they are. The comparison has to come before the new pick is stored.
  const bool second = s.last_pick_pane == p && s.last_pick_line == pane.cursor;
  s.last_pick_pane = p;
  s.last_pick_line = pane.cursor;
  put_field(std::span<char>(pane.selected.c), text_window_line(pane.cursor));
  return second;
}

// A click; true when it ends the selector.
bool click(int32_t key, float x, float y, std::span<char> RESULT) {
  FileSelectorState& s = state();
  // Runs until the button is released and scrolls meanwhile if the pointer is on a bar. What was
  // clicked is then judged by the place of release, not of the press.
  while (key != RELEASED) {
    for (int32_t p = DIRECTORIES; p <= FILES; ++p) {
      if (!on_bar(p, x, y)) continue;
      // LSTSCR scrolls the shared region, so the bar's own pane has to hold it first.
      activate(p);
      const FileSelectorPane& pane = s.panes[p];
      if (text_window.NWLINE > text_window.NWROWS)
        LSTSCR(x, y, pane.X + pane.W, s.bar_width, pane.Y, pane.Y + pane.H - s.arrow_height,
               s.arrow_height, pane.cursor);
    }
    PTRPOL(key, x, y);
  }
  const DialogColours& colour = colours();
  bool hit = false;
  if (in_pane(DIRECTORIES, x, y)) {
    // LSTPIK looks up the line in the shared region, so the pane is made active before the pick.
    activate(DIRECTORIES);
    if (pick(DIRECTORIES, x, y, hit)) {
      enter(s.panes[DIRECTORIES].selected.view());
      fill_panes();
    }
  } else if (in_pane(FILES, x, y)) {
    if (s.active != FILES) {
      activate(FILES);
      // With no files there is no line to stand on; fill_panes makes the directories active again.
      if (text_window.NWLINE == 0) fill_panes();
    }
    if (pick(FILES, x, y, hit)) return choose(s.panes[FILES].selected.view(), RESULT);
  } else if (DLGHIT(x, y, s.ok_x, s.button_y, s.button_w, s.button_h)) {
    raised_panel(s.ok_x, s.button_y, s.button_w, s.button_h, colour.IUSEB, "OK", 1, colour.ITXTC,
                 CENTRED);
    return choose(s.panes[FILES].selected.view(), RESULT);
  } else if (DLGHIT(x, y, s.cancel_x, s.button_y, s.button_w, s.button_h)) {
    raised_panel(s.cancel_x, s.button_y, s.button_w, s.button_h, colour.IUSEB, "Cancel", 1,
                 colour.ITXTC, CENTRED);
    put_field(RESULT, "");
    return true;
  }
  return false;
}

void lay_out(float W, float H, std::span<const int32_t> NLS, std::span<const std::string> LABELS) {
  FileSelectorState& s = state();
  // The fractions below are of the height under the title bar, so panes and buttons stay clear of
  // it.
  const float B = H - TITLE_HEIGHT;
  float cw = 0.0f, ch = 0.0f;
  TXTMSR("A", 1, cw, ch);
  s.bar_width = 0.025f * W;
  s.arrow_height = 0.05f * B;
  const DialogColours& colour = colours();
  for (int32_t p = DIRECTORIES; p <= FILES; ++p) {
    FileSelectorPane& pane = s.panes[p];
    // For W = 1 the directories span 0.04 to 0.45 with their bar to 0.475, and the files 0.5 to
    // 0.91 with theirs to 0.935.
    pane.X = p == DIRECTORIES ? 0.04f * W : 0.04f * W + 0.41f * W + 2.0f * s.bar_width;
    // The directory pane starts higher to leave room for the buttons below it, at 0.08 to 0.17 of
    // B; both panes end at 0.83 of B.
    pane.Y = p == DIRECTORIES ? 0.20f * B : 0.08f * B;
    pane.W = 0.41f * W;
    pane.H = p == DIRECTORIES ? 0.63f * B : 0.75f * B;
    const float fits = ch > 0.0f ? pane.H / ch : 0.0f;
    const int32_t caller = static_cast<std::size_t>(p) <= NLS.size() ? NLS[static_cast<std::size_t>(p - 1)] : 1;
    // The caller's line count is cut to what fits: a height of 0.5 and a character height of
    // 0.0625 allow 8, so 10 becomes 8 and 5 stays. The bound of 1000 keeps the conversion to an
    // integer in range, and at least one line is kept.
    pane.lines = std::max(std::min(caller, fits < 1000.0f ? static_cast<int32_t>(fits) : 1000), 1);
    pane.selected = "";
    sunken_panel(pane.X, pane.Y, pane.W, pane.H, colour.IBOXC, " ", 1, colour.ITXTC, CENTRED);
    if (static_cast<std::size_t>(p) <= LABELS.size())
      DLGTXT(LABELS[static_cast<std::size_t>(p - 1)], pane.X, pane.Y + pane.H + 0.02f * B, 1, 0,
             colour.ITXTC, 0);
    LSTBAR(pane.X + pane.W, s.bar_width, pane.Y, pane.H, pane.Y + pane.H - s.arrow_height,
           s.arrow_height);
  }
  s.ok_x = 0.04f * W;
  // Cancel ends at 0.475 of W, level with the right edge of the directories' scroll bar.
  s.cancel_x = s.ok_x + 0.235f * W;
  s.button_y = 0.08f * B;
  s.button_w = 0.2f * W;
  s.button_h = 0.09f * B;
  raised_panel(s.ok_x, s.button_y, s.button_w, s.button_h, colour.IBOXC, "OK", 1, colour.ITXTC,
               CENTRED);
  raised_panel(s.cancel_x, s.button_y, s.button_w, s.button_h, colour.IBOXC, "Cancel", 1,
               colour.ITXTC, CENTRED);
}

}  // namespace

void DIRTXT(float X, float Y, float W, float H, int32_t NL, bool DIRS, int32_t c,
            std::span<char> TEXT) {
  list_pane(X, Y, W, H, NL, DIRS, c, TEXT, Listing{});
}

void DIRTX2(float X, float Y, float W, float H, int32_t NL, bool DIRS, int32_t c,
            std::span<char> TEXT) {
  // The values follow the order of the members of Listing: no ".", the larger limit, shortened
  // names, and the top line left at 1.
  list_pane(X, Y, W, H, NL, DIRS, c, TEXT, Listing{false, LISTED_ENTRIES_2, true, false});
}

void FILSEL(float& X, float& Y, float W, float H, std::span<const int32_t> NLS,
            std::span<char> RESULT, std::span<const std::string> LABELS, ListingRoutine LISTFN) {
  FileSelectorState& s = state();
  s.listing = LISTFN != nullptr ? LISTFN : DIRTXT;
  list_dialog.more_than_fits = true;  // the scroll arrows are always live here
  // The state outlives a call, so a pick from an earlier use must not count as the first of two
  // here.
  s.last_pick_pane = s.last_pick_line = 0;
  // The box is opened before lay_out, whose drawing is relative to the current box.
  DLGOPN(X, Y, W, H, TITLE_HEIGHT, "Select file");
  put_field(RESULT, "");
  dialog.c_text = true;
  lay_out(W, H, NLS, LABELS);
  fill_panes();
  float x = 0.5f, y = 0.5f;
  for (bool ended = false; !ended;) {
    int32_t key = 0;
    WTCLCK(key, x, y);
    // Fetched anew on each pass, since a click, Tab or Return may have changed the active pane.
    FileSelectorPane& pane = s.panes[s.active];
    if (key == LEFT_PRESS && DLGHIT(x, y, dialog.TBX, dialog.TBY, dialog.TBW, dialog.TBH)) {
      DLGMOV(x, y);
      // The box has moved but the text region has not, so it is put back over the active pane.
      LSTORG(pane.X, pane.Y);
    } else if (key == LEFT_PRESS || key == OTHER_PRESS) {
      ended = click(key, x, y, RESULT);
    } else if (key == TAB) {
      inactive_look();
      list(s.active == DIRECTORIES ? FILES : DIRECTORIES);
    } else if (key == RETURN) {
      if (s.active == DIRECTORIES) {
        // Return on a directory walks into it and relists both panes; on a file it ends the
        // selector if the path fits.
        enter(pane.selected.view());
        fill_panes();
      } else {
        ended = choose(pane.selected.view(), RESULT);
      }
    } else if (key > 0) {
      int32_t moved = 0, done = 0;
      LSTKEY(key, std::span<char>(pane.selected.c), pane.cursor, moved, done);
      // LSTKEY asks for the end through done, which leaves the selector with a blank result.
      if (done != 0) {
        put_field(RESULT, "");
        ended = true;
      }
    }
  }
  // The user may have dragged the box, so its corner is read back while it is still the current
  // one, before DLGCLS closes it.
  X = dialog.X;
  Y = dialog.Y;
  float x0 = 0.0f, y0 = 0.0f, w0 = 0.0f, h0 = 0.0f;
  DLGCLS(x0, y0, w0, h0);
  text_window.NWLINE = 0;
}

}  // namespace braxo
