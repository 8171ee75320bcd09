// INDFRC: the grid fractions.
#include "rundata/patches/grid_fractions.hpp"

#include <algorithm>
#include <cstdint>
#include <string>

#include "util/messages/stop.hpp"
#include "control/storage_requests.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/input/run_data_reader.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/messages/diagnostic_prints.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/trace.hpp"
#include "window/console/graphics_state.hpp"
#include "util/messages/text_window.hpp"

namespace braxo {
namespace {

constexpr int32_t RUN_SKIPPED = -999;
constexpr int32_t WINDOW_UNIT = 6;

struct FractionTable {
  int32_t& count;
  int32_t& pointer;
  const char* trace;
};

[[gnu::cold]] void stop_negative_count() {
  WRTX40("Negative count of grid fractions:");
  WRNI4("NXFR1", NXFR1, "NYFR1", NYFR1, "NZFR1", NZFR1, "NTFR1", NTFR1);
  BRXOUT(1);
}

void announce_run_data_read() {
  const std::string line = recio::format_text(
      "(A,I3,A,I4)", {" BRXDAT has been read for IRUN=", IRUNN, " LIBREF=", LIBREF});
  const int32_t screen = LUSCRN;
  if (IGRFON > 0 && screen == WINDOW_UNIT) {
    WINLIN(line, true);
  } else {
    recio::write_line(screen, line);
  }
}

}  // namespace

void INDFRC() {
  if (DBINDX) BANNER(1, "INDFRC", 0);
  if (NXFR1 < 0 || NYFR1 < 0 || NZFR1 < 0 || NTFR1 < 0) {
    stop_negative_count();
    return;
  }
  const int64_t needed = int64_t{NFTOT} + NXFR1 + NYFR1 + NZFR1 + NTFR1;
  if (needed >= NFMAX) {
    WRTX40("Insufficient space in F-array for");
    WRTX40("storage of XFRACS, YFRACS, ZFRACS and");
    WRTX40("tfracs.");
    WRNI3("NFTOT", NFTOT, "NXFR1", NXFR1, "NZFR1", NZFR1);
    WRNI1("NTFR1", NTFR1);
    FTOOSM(needed, NFMAX);
    return;
  }
  const FractionTable tables[4] = {{NXFR1, XFRAC, "NFTT XFR"},
                                   {NYFR1, YFRAC, "NFTT YFR"},
                                   {NZFR1, ZFRAC, "NFTT ZFR"},
                                   {NTFR1, TFRAC, "NFTT TFR"}};
  TFRAC = 0;
  for (int a = 0; a < (STEADY ? 3 : 4); ++a) {
    const FractionTable& t = tables[a];
    allocate_words(t.pointer, t.count);
    if (DBINDX) WRNI1(t.trace, NFTOT);
    if (DBGEOM && a == 0) WRTX40("Special debug of geom info from index");
    RDDF10(3, t.pointer + 1, NFTOT);
    if (LSWEEP == RUN_SKIPPED) break;  // the run is skipped: the rest is not read
    if (DBGEOM && a < 3) PRFIDX(t.pointer, t.count);
  }
  if (DBINDX) WRNI1("NFT FRAC", NFTOT);
  announce_run_data_read();
  NXNY = NXNYST;
  if (DBINDX) BANNER(2, "INDFRC", 0);
}

}  // namespace braxo
