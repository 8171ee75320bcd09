// The fatal messages of the multi-block method and its error stop.
#include "multiblock/method_messages.hpp"

#include "util/messages/stop.hpp"
#include "platform/recio/recio.hpp"
#include "util/messages/messages.hpp"

namespace braxo {

void multiblock_stop(std::initializer_list<std::string_view> lines, bool screen) {
  for (std::string_view text : lines) {
    // 40-character lines, left-justified as the method's texts are.
    std::string line(text.substr(0, 40));
    line.resize(40, ' ');
    WRTX40(line);
    if (screen) WRTXU6(line);
  }
  error_stop(1, StopScope::program);
}

void missing_link_stop(std::string_view routine, int32_t cell, int32_t face) {
  const std::string where = recio::format_text("(A,I9,A,I2)", {"No link entry: cell", cell, " face", face});
  const std::string who = "ERROR !!! Link search in " + std::string(routine);
  multiblock_stop({who, where}, true);
}

void link_patch_stop(std::string_view text, std::string_view patch) {
  const std::string name = "  patch " + std::string(patch) + ". Aborted !!!";
  multiblock_stop({text, name}, true);
}

}  // namespace braxo
