// Stand-in for the window program until it is built: only the error box of the text window's
// stored lines, which shows them through a message box and empties the store.
#pragma once

#include <algorithm>
#include <string>

#include "platform/gui/message_box.hpp"
#include "window/console/text_window.hpp"

namespace braxo {

// Shows the text window's stored lines (oldest first) in an error box and empties the store.
inline int ShowTextLinesBox() {
  TextWindowState& store = text_window;
  const int32_t newest = store.NWLINE;
  const int32_t count = std::min(newest, WINRNG_LINES);
  std::string text;
  for (int32_t line = newest - count + 1; line <= newest; ++line)
    text += "\n" + std::string(store.WINRNG[(line - 1) % WINRNG_LINES + 1].trimmed());
  gui::message_box(text, "Error");
  store.NWLINE = 0;
  return 0;
}

}  // namespace braxo
