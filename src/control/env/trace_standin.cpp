// Stand-in for the routine trace BANNER until the tracing family is built: no trace lines are
// written; the work-array check point that every trace passes is kept.
#include "control/env/trace.hpp"

#include "control/env/work_array_guard.hpp"

namespace braxo {

int BANNER(int32_t /*mode*/, std::string_view /*name*/, int32_t /*tag*/) {
  CHKF1(1, "banner  ");
  return 0;
}

}  // namespace braxo
