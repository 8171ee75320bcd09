// The debug window of the assembly: DEBUG is set and the slab, the sweep and the time step lie
// within their debug ranges IZDB1..IZDB2, ISWDB1..ISWDB2 and ISTDB1..ISTDB2.
#pragma once

#include "rundata/blocks.hpp"
#include "rundata/run_state.hpp"

namespace braxo {

inline bool in_debug_window() {
  return DEBUG && IZDB1 <= IZSTEP && IZSTEP <= IZDB2 && ISWDB1 <= ISWEEP && ISWEEP <= ISWDB2 &&
         ISTDB1 <= ISTEP && ISTEP <= ISTDB2;
}

}  // namespace braxo
