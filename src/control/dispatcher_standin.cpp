// Stand-in for the group-and-section dispatcher until it is built: it records the call point and
// calls the installed TALPEX entry when USETLX is set. None of the dispatcher's own built-in work
// is done and the built-in library DORE3 is not entered.
#include "control/dispatcher.hpp"

#include "control/run_state.hpp"
#include "rundata/blocks.hpp"

namespace braxo {

int GR(int32_t group, int32_t section) {
  IGR = group;
  ISC = section;
  if (USETLX && talpex_entry != nullptr) talpex_entry();
  return 0;
}

}  // namespace braxo
