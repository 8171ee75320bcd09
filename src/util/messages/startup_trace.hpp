// The start-up trace: when a file named "dbbrx" exists at program start, the main program opens
// it on unit 61 and sets DBBRX, and the run-control routines write list-directed trace lines to
// it ("main before brxset", "in brxout, i=" ...). Without it the lines go nowhere.
#pragma once

#include <cstdint>

#include "platform/recio/recio.hpp"

namespace braxo {

inline constexpr int32_t DBBRX_UNIT = 61;

// Set once per process by the main program when the trace file has been opened.
inline bool DBBRX = false;

// One list-directed trace line on the trace unit while DBBRX is set.
void trace_startup(recio::OutList items);

}  // namespace braxo
