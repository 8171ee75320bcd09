// GXMAKE, MAKE and FTOOSM.
#include "control/storage_requests.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "control/run_state.hpp"
#include "control/stop.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/messages/messages.hpp"
#include "util/scoped_word.hpp"

namespace braxo {

int32_t truncated_tlpx() {
  // A special value outside the integer range (never one a pre-processor writes) gives 0.
  return std::fabs(TLPX) < 2.0e9f ? static_cast<int32_t>(TLPX) : 0;
}

int GXMAKE(int32_t& l0, int32_t n, std::string_view name) {
  {
    const ScopedWord block_length(NXNY, n);
    if (static_cast<int64_t>(NFTOT) + n > NFMAX) {
      const int64_t need = static_cast<int64_t>(NFTOT) + n;
      FTOOSM(static_cast<int32_t>(std::min<int64_t>(need, INT32_MAX)), NFMAX);
    }
    ALLOC1(l0, true);
  }
  if (DBINDX || FLAG) {
    WRLINE("debug from gxmake for variable " + std::string(FixedText<4>(name).view()));
    WRNI2("l0", l0, "number", n);
  }
  return 0;
}

int MAKE(int32_t& k) {
  if (IGR == 1 && (ISC == 1 || ISC == 3)) {
    k = truncated_tlpx();
    return 0;
  }
  WRTX40("Please call MAKE only from sections     ");
  WRTX40("1 or 3 of Group 1 of TALPEX.            ");
  BRXOUT(1);
  return 0;
}

int FTOOSM(int32_t need, int32_t have) {
  WRBLNK();
  WRSTAR();
  WRTX40("F-array too small. If your computer has ");
  WRTX40("sufficient memory, please increase NFDIM");
  WRTX40("in d_braxo\\main.htm, which is currently ");
  WRNI1("   nfdim", have);
  WRTX40("by at least the following multiplying   ");
  WRNR1("factor", static_cast<float>(need) / static_cast<float>(have));
  BRXOUT(1);
  return 0;
}

}  // namespace braxo
