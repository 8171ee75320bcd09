// Stand-in for the wall-list look-up of the storage layout until it is built: CHKIND gives the
// patch number of entry iw of the wall list, and stops the run for an iw outside 1..NMWALL.
#pragma once

#include <cmath>
#include <cstdint>

#include "control/stop.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "util/messages/messages.hpp"

namespace braxo {

inline int32_t CHKIND(int32_t iw) {
  if (iw >= 1 && iw <= NMWALL)
    return static_cast<int32_t>(std::lround(std::fabs(F[int64_t{IRWALL} + iw])));
  list_line_to_print_unit({"IW in IRWALL is > NMWALL !!!"});
  BRXOUT(2);
  return 0;
}

}  // namespace braxo
