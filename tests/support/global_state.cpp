#include "support/global_state.hpp"

#include <algorithm>

#include "control/env/file_references.hpp"
#include "control/run_state.hpp"
#include "control/stop.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "window/console/graphics_state.hpp"
#include "window/console/text_window.hpp"

namespace braxo::testing_support {

template <typename T, std::size_t N>
static void clear(T (&block)[N]) {
  std::fill(std::begin(block), std::end(block), T{});
}

void reset_global_state() {
  clear(LDAT); clear(IDAT); clear(NHDAT); clear(RDAT);
  clear(LDEB); clear(IDEB); clear(NHDEB); clear(RDEB);
  clear(LSG); clear(ISG); clear(RSG); clear(CSG);
  clear(LG); clear(IG); clear(RG); clear(CG);
  clear(NAMPAT);
  clear(NAME); clear(ISLN); clear(ITERMS); clear(IPRN); clear(LITER); clear(I0PHCV);
  clear(I0PHCL); clear(DTFALS); clear(RESREF); clear(PRNDTL); clear(PRT); clear(ENDIT);
  clear(VARMIN); clear(VARMAX); clear(FIINIT); clear(PHINT); clear(CINT); clear(EX);
  clear(DBGPHI);
  clear(ISTATE); clear(KPTR);
  NSPDAT = 0;
  std::fill(&F[0], &F[1001], 0.0f);
  start_layout();
  NFMAX = NFDIM;
  for (FileReference& r : FREFTB) r = FileReference{};
  clear(UOPEN);
  IMAIN = 0;
  NAMSUB = "";
  NAMFUN = "";
  IGRFON = 0;
  text_window = TextWindowState{};
  reset_process_exit_status();
  normal_stop_line_written = false;
  run_clock_seconds = 0;
}

}  // namespace braxo::testing_support
