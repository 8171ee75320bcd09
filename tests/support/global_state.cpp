#include "support/global_state.hpp"

#include <algorithm>

#include "control/diagnostic_prints.hpp"
#include "control/dispatcher.hpp"
#include "control/env/file_references.hpp"
#include "control/run_state.hpp"
#include "control/stop.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/input/run_data_reader.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/property_selectors.hpp"
#include "rundata/layout/work_array.hpp"
#include "models/radiation/radiation_words.hpp"
#include "solvers/solver_state.hpp"
#include "solvers/variable_groups.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/named_data.hpp"
#include "window/console/graphics_state.hpp"
#include "window/console/text_window.hpp"
#include "window/console/text_words.hpp"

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
  clear(M0F);
  NSTO = 0;
  L0IST = L0ISL = L0ST = L0SL = L0STRS = L0TTRS = L0TTFL = L0TTLS = L0FACE = L0FACZ = 0;
  L0USER = 0;
  solver_room_end_whole = solver_room_end_slab = 0;
  blok_field_in_core = true;
  KEMISS = KSCATT = KH01 = KH01H = KH02 = KH02H = 0;
  IDRH1 = -2; IDRH2 = -4; IDVO1 = -16; IDVO2 = -17;
  IEMISS = -18; ISCATT = -19; IH01 = -23; IH02 = -24;
  constexpr int32_t ibo[7] = {0, 7, 8, 9, 10, 11, 12};
  constexpr int32_t if0[7] = {0, 16, 17, 18, 19, 20, 21};
  constexpr int32_t iwp[7] = {0, 22, 23, 24, 25, 26, 27};
  constexpr int32_t iax[7] = {0, 29, 29, 28, 28, 30, 30};
  std::copy(std::begin(ibo), std::end(ibo), IBO);
  std::copy(std::begin(if0), std::end(if0), IF0);
  std::copy(std::begin(iwp), std::end(iwp), IWP);
  std::copy(std::begin(iax), std::end(iax), IAX);
  LPLTPA = false;
  LPLTVL = false;
  NSPDAT = 0;
  std::fill(&F[0], &F[1001], 0.0f);
  fill_guard_words();  // as every run's set-up does
  start_layout();
  NFMAX = NFDIM;
  for (FileReference& r : FREFTB) r = FileReference{};
  clear(UOPEN);
  IMAIN = 0;
  NAMSUB = "";
  NAMFUN = "";
  INDVAR = IGR = ISC = ISWEEP = ISTEP = IZSTEP = 0;
  user_cell_ix = user_cell_iy = 0;
  MPHI = 0;
  NOSOLV = false;
  output_sweep = false;
  RECIP = false;
  TEM = false;
  talpex_entry = nullptr;
  NOPRIN = false;
  SLBSOL = SOL = UVLCTY = VVLCTY = USER = false;
  solver_set = EquationSet{};
  reset_solver_run_state();
  simultaneous_groups = SimultaneousGroups{};
  T3ONLY = ENTHEQ = false;
  TLINK = 0;
  IGRFON = 0;
  text_window = TextWindowState{};
  WRDTAB = WordTable{};
  monitor_pause = false;
  clear(SPEDAT);
  restart_run_data_file();
  reset_process_exit_status();
  normal_stop_line_written = false;
  run_clock_seconds = 0;
}

}  // namespace braxo::testing_support
