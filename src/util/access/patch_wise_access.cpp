// Stand-in for the patch-wise variable access until the patch-wise tables are built: no
// patch-wise variable has storage yet, so only a negated location (N <= 0) is answered; any other
// variable gets the failure report of an unallocated patch-wise variable.
#include "util/access/patch_wise_access.hpp"

#include "control/env/work_array_guard.hpp"
#include "control/stop.hpp"
#include "util/messages/messages.hpp"

namespace braxo {

int32_t L0PVAR(int32_t n, int32_t /*ip*/, int32_t /*iz*/) {
  if (n <= 0) return -n;
  WRTX40(" L0PVAR: failure because an unallocated ");
  WRTX40(" Patch-Wise Variable has been referenced");
  CHKF1(2, "l0pvar");
  BRXOUT(1);
  return 0;
}

}  // namespace braxo
