// Stand-in for the message boxes of the headless window layer until it is built: there is
// nobody to read a box, so its caption and text go to standard error and it returns at once.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace braxo::gui {

// Writes "caption: text" to standard error; a text of several lines keeps its line ends.
inline void message_box(std::string_view text, std::string_view caption) {
  const std::string line = std::string(caption) + ": " + std::string(text) + "\n";
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace braxo::gui
