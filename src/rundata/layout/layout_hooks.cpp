// The stop for a set-up step of the storage layout that no subsystem registered.
#include "rundata/layout/layout_hooks.hpp"

#include <string>

#include "util/messages/messages.hpp"
#include "util/messages/stop.hpp"

namespace braxo::layout {

void missing_hook(std::string_view step) {
  WRSTAR();
  WRLINE(" The storage layout needs " + std::string(step) +
         ", which this program was linked without.");
  error_stop(1);
}

}  // namespace braxo::layout
