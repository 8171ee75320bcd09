// Stand-in for GXMAKE until the storage-request family is built: the block is handed out by the
// block allocator with the block length set for the call; a request beyond NFMAX ends the run.
#include "control/storage_requests.hpp"

#include "control/stop.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/messages/messages.hpp"
#include "util/scoped_word.hpp"

namespace braxo {

int GXMAKE(int32_t& l0, int32_t n, std::string_view /*name*/) {
  ScopedWord<int32_t> length(NXNY, n);
  if (static_cast<int64_t>(NFTOT) + n > NFMAX) {
    WRBLNK();
    WRSTAR();
    WRTX40("F-array too small. If your computer has ");
    WRNI1("   nfdim", NFMAX);
    BRXOUT(1);
    l0 = 0;
    return 0;
  }
  ALLOC1(l0, true);
  return 0;
}

}  // namespace braxo
