// The run-time text window: line store, routing of each line, and the end-of-output pause.
#include "util/messages/text_window.hpp"

#include <algorithm>

#include "platform/gui/message_box.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/file_references.hpp"
#include "util/misc/text_words.hpp"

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

// A registered step, taken only while the graphics are open.
void open_graphics_step(void (*step)()) {
  if (IGRFON > 0 && step != nullptr) step();
}

}  // namespace

void redraw_open_text_window() { open_graphics_step(open_graphics_steps.redraw_text_window); }
void close_open_picture() { open_graphics_step(open_graphics_steps.close_picture); }
void end_open_graphics() { open_graphics_step(open_graphics_steps.end_graphics); }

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
  if (show) redraw_open_text_window();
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
  open_graphics_step(open_graphics_steps.end_of_output_pause);
  text_window.NWLINE = 0;
}

int ShowTextLinesBox() {
  TextWindowState& store = text_window;
  // The store holds the last 100 lines at most; they are shown oldest first.
  const int32_t newest = store.NWLINE;
  const int32_t count = std::min(newest, WINRNG_LINES);
  std::string text;
  text.reserve(static_cast<std::size_t>(count) * (TEXT_WINDOW_WIDTH + 1) + 1);
  for (int32_t line = newest - count + 1; line <= newest; ++line) {
    const std::string_view slot = store.WINRNG[slot_of_line(line)].view();
    const std::size_t length = std::max<std::size_t>(trim_right(slot).size(), 1);
    text += '\n';
    text += slot.substr(0, length);
  }
  gui::message_box(text, "Error");
  store.NWLINE = 0;
  return 0;
}

}  // namespace braxo
