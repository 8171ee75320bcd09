// The stop of the settings readers.
#include "util/files/file_settings.hpp"

#include "platform/gui/message_box.hpp"
#include "platform/recio/recio.hpp"
#include "util/messages/stop.hpp"

namespace braxo {

namespace {

constexpr int32_t MESSAGE_UNIT = 6;

}  // namespace

void settings_stop(std::initializer_list<std::string> lines) {
  std::string box;
  for (const std::string& line : lines) {
    recio::write_line(MESSAGE_UNIT, line);
    box += (box.empty() ? "" : "\n") + std::string(trim_right(line));
  }
  gui::message_box(box, "Error");
  immediate_stop();
}

}  // namespace braxo
