// The stop of the settings readers.
#include "util/files/file_settings.hpp"

#include "platform/gui/message_box.hpp"
#include "platform/recio/recio.hpp"
#include "util/messages/stop.hpp"

namespace braxo {

namespace {

constexpr int32_t MESSAGE_UNIT = 6;

}  // namespace

std::string message_box_text(std::span<const std::string> lines) {
  std::string box;
  for (const std::string& line : lines) {
    // The newline goes in front of a line, and only once the box holds text: "A", "B" gives two
    // lines, while blank lines at the start vanish.
    box += (box.empty() ? "" : "\n") + std::string(trim_right(line));
  }
  return box;
}

void settings_stop(std::initializer_list<std::string> lines) {
  for (const std::string& line : lines) recio::write_line(MESSAGE_UNIT, line);
  gui::message_box(message_box_text(std::span<const std::string>(lines.begin(), lines.size())),
                   "Error");
  // This must not return, as the function is declared [[noreturn]].
  immediate_stop();
}

}  // namespace braxo
