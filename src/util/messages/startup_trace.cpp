// Trace lines of the run-control routines.
#include "util/messages/startup_trace.hpp"

namespace braxo {

void trace_startup(recio::OutList items) {
  // A trace that cannot be written is no reason to disturb the run.
  if (DBBRX) recio::write_list(DBBRX_UNIT, items);
}

}  // namespace braxo
