// GXFGEM: the fine-grid embedding's one entry, handing each call point of the dispatcher to the
// routine that owns it.
#include "finegrid/fine_grid_entry.hpp"

#include "finegrid/domain_services.hpp"
#include "finegrid/fine_grid_results.hpp"
#include "finegrid/fine_grid_solution.hpp"
#include "finegrid/grid_adaptation_file.hpp"
#include "finegrid/sliding_grids.hpp"
#include "finegrid/fine_grid_start.hpp"
#include "rundata/blocks.hpp"
#include "rundata/call_points.hpp"
#include "solvers/solver_state.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/trace.hpp"

namespace braxo {

namespace {

void progress(const char* text) {
  if (FLAG) WRTX40(text);
}

void end_of_last_step() {
  progress("%% igr=19, isc=8 istep.eq.lstep");
  progress("%% if lsg6 = T gxfgem calls fgadpt");
  if (LSG[6]) FGADPT();
  // The two result-file forms exclude each other; the cell-centred one wins.
  if (LSG[1]) FGTECP_C();
  else if (LSG[2]) FGTECP_V();
}

}  // namespace

void GXFGEM() {
  if (FLAG) BANNER(1, "GXFGEM", 0);
  progress("%% controls FGEM and SEGMAL");
  if (IGR == GROUP_START) {
    if (ISC == START_STORAGE) {
      progress("%% igr=1, isc=1 gxfgem calls fgstrt");
      FGSTRT();
    } else if (ISC == START_AFTER_ECHO) {
      progress("%% igr=1, isc=2 gxfgem calls fgprlm");
      FGPRLM();
    }
  } else if (IGR == GROUP_TERMS && ISC == TERMS_SOLVE) {
    progress("%% igr=8, isc=14 gxfgem calls solvfg");
    SOLVFG();
    USER = true;
  } else if (IGR == GROUP_STAGES && ISC == STAGE_STEP_START) {
    progress("%% igr=19, isc=1 gxfgem calls filtfg");
    FILTFG();
    if (LSLIDE && !STEADY && ISTEP > 1) FGSLIL();
  } else if (IGR == GROUP_STAGES && ISC == STAGE_STEP_END && ISTEP == LSTEP) {
    end_of_last_step();
  }
  if (FLAG) BANNER(2, "gxfgem", 0);
}

}  // namespace braxo
