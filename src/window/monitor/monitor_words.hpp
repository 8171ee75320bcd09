// Words of the run-time monitor that other subsystems set.
//
// Stand-in: only the word is declared here; the monitor that reads it comes with the window.
#pragma once

#include <cstdint>

namespace braxo {

// The monitor's picture is refreshed every this many calls; the built-in library sets it at the
// start of a run.
inline int32_t monitor_refresh_interval = 0;

}  // namespace braxo
