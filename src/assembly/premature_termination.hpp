// Stand-in for the assembly's premature-termination report until it is built: PREMTX writes
// the report's first line and the current variable, routine and loop counters.
#pragma once

#include "control/run_state.hpp"
#include "util/messages/messages.hpp"

namespace braxo {

inline int PREMTX() {
  WRTX40("Premature termination. See RESULT.");
  WRNI3("indvar", INDVAR, "izstep", IZSTEP, "isweep", ISWEEP);
  WRNI2("istep", ISTEP, "ithyd", ITHYD);
  WRTX40("in " + NAMSUB.str());
  return 0;
}

}  // namespace braxo
