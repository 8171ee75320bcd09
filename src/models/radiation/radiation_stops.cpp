// The program stop of the radiation routines.
#include "models/radiation/radiation_stops.hpp"

#include "util/messages/stop.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/text_window.hpp"

namespace braxo {

void radiation_program_stop(std::string_view text) {
  WINLIN(text, true);
  WRTX80(text);
  immediate_stop();
}

}  // namespace braxo
