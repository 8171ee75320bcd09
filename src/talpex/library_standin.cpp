// Stand-in for the built-in library DORE3 until it is built: only its whole-field solver words
// at group 8 section 14 (the user-solver hook of SOLVER and CONGRD), and its calls of the
// settings echo at group 20, of the Q1 re-read (with READQ1) and of the patch outline file at
// group 1 section 2 are served.
//
// At group 20 the echo is asked for every group when ECHO is set, else for group 1 only.
//
// CSG(3) = "GAUS" runs GXGAUS for a whole-field variable; "CGGR" and "CRGR" run GXCGGR and GXCRGR
// for variables 1, 3, 5, 7 and ICNGRB..ICNGRC. After one of these solvers has run, USER is left
// true so that the caller keeps its solution; otherwise USER is cleared and the caller solves.
#include "talpex/library.hpp"

#include "control/env/absent_hooks.hpp"
#include "control/run_state.hpp"
#include "rundata/blocks.hpp"
#include "rundata/echo/settings_echo.hpp"
#include "rundata/fieldfile/patch_outline.hpp"
#include "rundata/input/q1_reread.hpp"
#include "solvers/diagonal_solvers.hpp"
#include "solvers/gauss_seidel.hpp"
#include "solvers/solver_state.hpp"

namespace braxo {

namespace {

void whole_field_solver_words() {
  bool solved = false;
  if (!SLBSOL && CSG[3] == "GAUS") {
    GXGAUS(OVRRLX, LITER[INDVAR], IXMON, IYMON, IZMON, ENDIT[INDVAR], XCYCLE, LUPRT, IDAT[6]);
    solved = true;
  }
  USER = false;
  const bool listed = INDVAR == 1 || INDVAR == 3 || INDVAR == 5 || INDVAR == 7 ||
                      (INDVAR >= ICNGRB && INDVAR <= ICNGRC);
  if (listed) {
    int32_t nx = NX, ny = NY, count = SLBSOL ? 1 : NZ;
    if (CSG[3] == "CGGR") {
      GXCGGR(nx, ny, count);
      solved = true;
    } else if (CSG[3] == "CRGR") {
      GXCRGR(nx, ny, count);
      solved = true;
    }
  }
  if (solved) USER = true;
}

}  // namespace

void DORE3() {
  if (IGR == 8 && ISC == 14) {
    whole_field_solver_words();
  } else if (IGR == 1 && ISC == 2) {
    if (READQ1) GXRDQ1();
    // In a parallel run one process writes the outline file.
    if (!parallel_run || parallel_process_number <= 1) GROULS();
  } else if (IGR == 20) {
    std::array<int32_t, ECHO_GROUPS> switches{};
    switches.fill(ECHO ? 1 : 0);
    switches[0] = 1;
    ECHSEL(switches);
  }
}

}  // namespace braxo
