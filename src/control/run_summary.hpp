// Stand-in for the run summary until it is built.
//
// PRGRID prints nothing; DISTPR writes no distillation file (SETIDX and the constant tables are in
// constant_tables.hpp). RUNTIM notes the clock at a run's start and, at its end, writes the run-number line to
// the printed output and the "ended" record to the window output and leaves the run's clock time
// for BRXOUT; the dated line and the time per unit of work are not written.
#pragma once

#include <cstdint>

#include "control/constant_tables.hpp"
#include "control/env/clocks.hpp"
#include "control/env/file_references.hpp"
#include "control/stop.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "util/messages/messages.hpp"

namespace braxo {

inline int PRGRID() { return 0; }
inline int DISTPR(int32_t /*mode*/) { return 0; }

// Seconds since the first reading of the run clock at the run's start (lives for the run).
inline int32_t run_start_clock = 0;

inline int RUNTIM(int32_t mode, int32_t irun, int32_t, int32_t, int32_t, int32_t, int32_t) {
  int32_t t = 0;
  CLOCK0(t);
  if (mode != 2) {
    run_start_clock = t;
    return 0;
  }
  if (!NULLPR) {
    WRBLNK();
    WRSTAR();
    WRLINE(recio::format_text("(1X,'QNTREL RUN NUMBER =',I4,1X,'; LIBRARY REF.=',I5)",
                              {irun, LIBREF}));
  }
  recio::write_list(6, {"Run ", irun, "  ended. Libref= ", LIBREF});
  run_clock_seconds = t - run_start_clock;
  return 0;
}

}  // namespace braxo
