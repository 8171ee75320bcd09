// Message boxes. There is nobody to read a box: its caption and text go to standard error and
// the box returns at once, as if its one button had been pressed.
#pragma once

#include <string_view>

namespace braxo::gui {

// Writes "caption: text" to standard error; a text of several lines keeps its line ends.
void message_box(std::string_view text, std::string_view caption);

}  // namespace braxo::gui
