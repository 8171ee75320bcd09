// The text window in the picture: its rows drawn, scrolling, and the end-of-output pause.
#include "window/console/text_window.hpp"

#include <algorithm>

#include "platform/gui/window.hpp"
#include "platform/sys/sys.hpp"
#include "window/console/boxes.hpp"
#include "window/console/graphics_state.hpp"
#include "window/console/keys.hpp"
#include "window/display/screen_driver.hpp"
#include "window/graphics/graphics_interface.hpp"

namespace braxo {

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

void end_of_output_pause() {
  const TextWindowState& win = text_window;
  if (IGRFON <= 0) return;
  if (monitor_pause && win.NWLINE != 0) {
    WINLIN("PRESS RETURN TO CONTINUE", true);
    float x = 0.0f;
    float y = 0.0f;
    char key = ' ';
    int32_t unused = 0;
    int32_t status = 0;
    GETKEY(x, y, key, unused, status);
  } else {
    if (win.NWLINE != 0) WINLIN(" ", true);
    // The pause lets the user look at the picture; nobody sees this build's window, so while a
    // wait would take the batch answer (RCSrun, or no input queued) there is nothing to wait for.
    gui::Message queued;
    if (!RCSRUN && gui::peek_message(queued)) sys::sleep_milliseconds(end_pause_milliseconds);
  }
}

}  // namespace braxo
