// The run-time text window: line store, routing of each line, and the end-of-output pause.
#include "window/console/text_window.hpp"

#include <algorithm>

#include "platform/gui/window.hpp"
#include "platform/recio/recio.hpp"
#include "platform/sys/sys.hpp"
#include "rundata/file_references.hpp"
#include "window/console/boxes.hpp"
#include "window/console/graphics_state.hpp"
#include "window/console/keys.hpp"
#include "window/console/text_words.hpp"
#include "window/display/screen_driver.hpp"
#include "window/graphics/graphics_interface.hpp"

namespace braxo {

namespace {

constexpr int32_t COPY_UNIT_OF_WINDOW = 63;   // a copy unit of 63 receives every line
constexpr int32_t WINDOW_UNIT_OF_WRLINS = 6;  // WRLINS sends lines for unit 6 to the window

int32_t slot_of_line(int32_t line) { return (line - 1) % WINRNG_LINES + 1; }

// One record: a prefix and the kept characters of the line.
void write_prefixed(int32_t unit, std::string_view prefix, std::string_view text) {
  char record[2 + TEXT_WINDOW_WIDTH];
  std::copy(prefix.begin(), prefix.end(), record);
  std::copy(text.begin(), text.end(), record + prefix.size());
  recio::write_line(unit, std::string_view(record, prefix.size() + text.size()));
}

}  // namespace

void SETTXW(float x, float y, float w, float h, int32_t nrows, int32_t icbak, int32_t ictxt,
            int32_t ialign) {
  TextWindowState& win = text_window;
  win.TXWX = x;
  win.TXWY = y;
  win.TXWW = w;
  win.TXWH = h;
  win.NWROWS = nrows;
  win.ICWBAK = icbak;
  win.ICWTXT = ictxt;
  win.IAWTXT = ialign;
  win.NWLINE = 0;
  win.NWTOP = 0;
}

namespace {

// Stores the line; its kept characters.
std::string_view store_line(std::string_view text) {
  TextWindowState& win = text_window;
  const int32_t n = ++win.NWLINE;
  const int length = std::clamp(LENTRM(text), 1, TEXT_WINDOW_WIDTH);
  FixedText<TEXT_WINDOW_WIDTH>& slot = win.WINRNG[slot_of_line(n)];
  slot.assign(text.substr(0, std::min(text.size(), static_cast<std::size_t>(length))));
  // The newest lines fill the window from the bottom up.
  win.NWTOP = std::max(n - win.NWROWS + 1, 1);
  return slot.view().substr(0, static_cast<std::size_t>(length));
}

}  // namespace

int WINLIN(std::string_view text, bool show) {
  const std::string_view kept = store_line(text);
  // The screen unit gets every line, also while the graphics are open and the line is drawn
  // in the picture as well: a run without a display shows its lines there.
  if (screen_unit() > 0) write_prefixed(screen_unit(), " ", kept);
  if (copy_unit() == COPY_UNIT_OF_WINDOW) write_prefixed(COPY_UNIT_OF_WINDOW, "> ", kept);
  if (show && IGRFON > 0) SHWTXW();
  return 0;
}

void add_region_line(std::string_view text) { store_line(text); }

std::string_view text_window_line(int32_t k) {
  static const FixedText<TEXT_WINDOW_WIDTH> blank_line;
  const TextWindowState& win = text_window;
  // Lines before the first, after the newest or already overwritten are blank.
  if (k < 1 || k > win.NWLINE || win.NWLINE - k >= WINRNG_LINES) return blank_line.view();
  return win.WINRNG[slot_of_line(k)].view();
}

std::string_view text_window_row(int32_t row) {
  static const FixedText<TEXT_WINDOW_WIDTH> blank_row;
  const TextWindowState& win = text_window;
  if (row < 1 || row > win.NWROWS) return blank_row.view();
  return text_window_line(win.NWTOP + row - 1);
}

namespace {

void scroll_to(int64_t top) {
  TextWindowState& win = text_window;
  const int32_t last_top = std::max(win.NWLINE - win.NWROWS + 1, 1);
  win.NWTOP = static_cast<int32_t>(std::clamp<int64_t>(top, 1, last_top));
  SHWTXW();
}

}  // namespace

void TXWBCK(int32_t N) { scroll_to(static_cast<int64_t>(text_window.NWTOP) - N); }
void TXWFWD(int32_t N) { scroll_to(static_cast<int64_t>(text_window.NWTOP) + N); }

void SHWTXW() {
  if (IGRFON <= 0) return;
  const TextWindowState& win = text_window;
  // Rows from the top down, inset from the rectangle's sides and top; blank rows are painted
  // too, so the window is repainted whole.
  const float dh = (win.TXWH - 0.01f) / static_cast<float>(win.NWROWS);
  const float xl = win.TXWX + 0.005f;
  const float wl = win.TXWW - 0.01f;
  float yt = win.TXWY + win.TXWH - 0.005f;
  for (int32_t row = 1; row <= win.NWROWS; ++row) {
    yt -= dh;
    TXTLIN(xl, yt, wl, dh, win.ICWBAK, -1, text_window_row(row), 1, win.ICWTXT, win.IAWTXT);
  }
  GRREFR();
}

void WRLINS(std::span<const std::string> lines, int32_t n, int32_t unit) {
  const int32_t count =
      std::min<int32_t>(n, static_cast<int32_t>(std::min<std::size_t>(lines.size(), INT32_MAX)));
  for (int32_t i = 0; i < count; ++i) {
    const std::string& line = lines[static_cast<std::size_t>(i)];
    if (unit == WINDOW_UNIT_OF_WRLINS) {
      // One redraw for the whole block.
      WINLIN(line, i == count - 1);
    } else {
      recio::write_line(unit, FixedText<TEXT_WINDOW_WIDTH>(line).view());
    }
  }
}

void WAITRT() {
  TextWindowState& win = text_window;
  if (monitor_pause && win.NWLINE != 0 && IGRFON > 0) {
    WINLIN("PRESS RETURN TO CONTINUE", true);
    float x = 0.0f;
    float y = 0.0f;
    char key = ' ';
    int32_t unused = 0;
    int32_t status = 0;
    GETKEY(x, y, key, unused, status);
  } else if (IGRFON > 0) {
    if (win.NWLINE != 0) WINLIN(" ", true);
    // The pause lets the user look at the picture; nobody sees this build's window, so while a
    // wait would take the batch answer (RCSrun, or no input queued) there is nothing to wait for.
    gui::Message queued;
    if (!RCSRUN && gui::peek_message(queued)) sys::sleep_milliseconds(end_pause_milliseconds);
  }
  win.NWLINE = 0;
}

}  // namespace braxo
