// Stand-in for the group-and-section dispatcher until it is built: it records the call point
// and calls DORE3 when USEGRX is set and TALPEX when USETLX is set. None of
// the dispatcher's own built-in work is done.
#include "control/dispatcher.hpp"

#include "control/run_state.hpp"
#include "rundata/blocks.hpp"
#include "talpex/library.hpp"
#include "talpex/talpex_entry.hpp"

namespace braxo {

int GR(int32_t group, int32_t section) {
  IGR = group;
  ISC = section;
  if (USEGRX) DORE3();
  if (USETLX) TALPEX();
  return 0;
}

}  // namespace braxo
