// The TALPEX entry and its template body.
#include "talpex/talpex_entry.hpp"

#include <cstdlib>

#include "control/dispatcher.hpp"
#include "rundata/blocks.hpp"
#include "rundata/run_state.hpp"
#include "util/messages/messages.hpp"
#include "window/console/graphics_state.hpp"

namespace braxo {

void TALPEX() {
  if (talpex_entry != nullptr) {
    talpex_entry();
    return;
  }
  TALPEX_TEMPLATE();
}

void TALPEX_TEMPLATE() {
  // A negative last x index marks a call for the whole slab or patch.
  IXL = std::abs(IXL);
  if (IGR == 13 || IGR == 19 || IGR < 1 || IGR > 24) return;
  if (IGR == 1 && ISC != 2 && ISC != 3) {
    if (!NULLPR && IGRFON <= 0) WRTXU6("TALPEX file is TALPEX   of:    240802");
  }
  // Groups 8, 9, 10 and 19 are where a user's own version adds its code.
}

}  // namespace braxo
