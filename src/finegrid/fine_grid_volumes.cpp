#include "finegrid/fine_grid_volumes.hpp"

#include <string>

#include "control/stop.hpp"
#include "util/messages/messages.hpp"

namespace braxo {

Text8 FGPNAM(const Text8& name, int32_t n) {
  if (n > 999) {
    WRLINE("Too many embedded Fine-Grid Volumes!");
    BRXOUT(1);
    return name;
  }
  const std::string tag = "#" + std::to_string(n);
  std::string_view text = name.view();
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  const size_t room = 8 - text.size();
  if (room == 0) return name;
  if (tag.size() <= room) return Text8(std::string(text) + tag);
  return Text8(std::string(text) + "~");
}

}  // namespace braxo
