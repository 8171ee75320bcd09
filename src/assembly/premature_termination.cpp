// PREMTX: the premature end of a run.
#include "assembly/premature_termination.hpp"

#include "control/env/file_references.hpp"
#include "control/main_loop_words.hpp"
#include "util/messages/stop.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/run_state.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/text_window.hpp"

namespace braxo {
namespace {

constexpr int32_t DISTIL_FILE_REF = 30;
constexpr int32_t RUN_ABANDONED = -999;

// A list-directed line to the unit of file reference `ref`, when that unit is open.
void to_file_of(int32_t ref, recio::OutList items) {
  const int32_t unit = FREFTB[ref].LU;
  if (unit > 0 && recio::unit_is_open(unit)) recio::write_list(unit, items);
}

}  // namespace

int PREMTX() {
  const bool abandoned = LSWEEP == RUN_ABANDONED;
  if (!abandoned) {
    if (ISTEP == LSTEP && ISWEEP >= LSWEEP - 1) return 0;  // the run ends anyway
    if (!LSOLVD(INDVAR)) return 0;
  }
  WRTX40("Premature termination.");
  WINLIN("Premature termination. See RESULT.", true);
  if (!abandoned) {
    WRNI4("isweep", ISWEEP, "iz", IZSTEP, "istep", ISTEP, "ithyd", ITHYD);
    const int32_t v = INDVAR >= 1 && INDVAR <= MAX_NPHI ? INDVAR : 0;
    to_file_of(RESULT_REF, {"variable being solved is ", NAME[v].view()});
    to_file_of(RESULT_REF, {"subroutine is ", NAMSUB.view()});
  }
  if (DISTIL) {
    to_file_of(DISTIL_FILE_REF, {"run abandoned. check data; libref =", LIBREF});
    LSWEEP = RUN_ABANDONED;
  }
  if (LSWEEP != RUN_ABANDONED) {
    if (LSWEEP != ISWEEP) {
      LSWEEP = ISWEEP + 1;
      NOSOLV = true;
    }
    LSTEP = ISTEP;
    if (PARAB) ITHYD = LITHYD;
  }
  // The run goes on for its print-out sweep, but it has failed: the process ends with the error
  // status however the run itself ends.
  note_run_end(1);
  return 0;
}

}  // namespace braxo
