// Stand-in for the check point of the tracing and timing family: only its guard check. The
// watch point and the range watch of the debug settings come with that family.
#include "control/env/work_array_guard.hpp"

#include <string>

#include "control/run_state.hpp"
#include "control/stop.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/messages/messages.hpp"

namespace braxo {

int CHKF1(int32_t loc, std::string_view name) {
  if (guard_words_intact()) return 0;
  WRTX40("stop because F(1) over-written in " + std::string(name.substr(0, 6)));
  WRNI2("location", loc, "indvar", INDVAR);
  WRNI4("izstep", IZSTEP, "isweep", ISWEEP, "istep", ISTEP, "ithyd", ITHYD);
  BRXOUT(1);
  return 0;
}

}  // namespace braxo
