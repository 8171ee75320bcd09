// Stand-in for the user's routine TALPEX until its template body is built: runs the installed
// routine, if any, and otherwise does nothing.
#include "talpex/talpex_entry.hpp"

#include "control/dispatcher.hpp"

namespace braxo {

void TALPEX() {
  if (talpex_entry != nullptr) talpex_entry();
}

}  // namespace braxo
