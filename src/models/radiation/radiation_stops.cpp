// The program stop of the radiation routines.
#include "models/radiation/radiation_stops.hpp"

#include "control/stop.hpp"
#include "util/messages/messages.hpp"
#include "window/console/text_window.hpp"

namespace braxo {

void radiation_program_stop(std::string_view text) {
  WINLIN(text, true);
  WRTX80(text);
  immediate_stop();
}

}  // namespace braxo
