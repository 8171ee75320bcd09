// Message boxes written to standard error; the box returns at once.
#include "platform/gui/message_box.hpp"

#include <cstdio>
#include <string>

namespace braxo::gui {

void message_box(std::string_view text, std::string_view caption) {
  std::string line(caption);
  line += ": ";
  line += text;
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace braxo::gui
