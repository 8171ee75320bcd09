// The TALPEX entry and its template body.
#include "talpex/talpex_entry.hpp"

#include <cstdlib>

#include "control/dispatcher.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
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
  if (IGR == GROUP_SOURCES || IGR == GROUP_STAGES || IGR < 1 || IGR > 24) return;
  if (IGR == GROUP_START && ISC != START_AFTER_ECHO && ISC != START_SECOND_STORAGE) {
    if (!NULLPR && IGRFON <= 0) WRTXU6("TALPEX file is TALPEX   of:    240802");
  }
  // Groups 8, 9, 10 and 19 are where a user's own version adds its code.
}

}  // namespace braxo
