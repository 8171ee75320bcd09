#include "support/global_state.hpp"

#include <algorithm>

#include "apps/fan_curves.hpp"
#include "assembly/assembly_words.hpp"
#include "bfc/geometry_items.hpp"
#include "control/env/file_references.hpp"
#include "control/run_state.hpp"
#include "control/run_switches.hpp"
#include "gbfc/cell_volumes.hpp"
#include "control/stop.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/input/material_keys.hpp"
#include "rundata/input/run_data_reader.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/property_selectors.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/neighbour_index.hpp"
#include "talpex/print_threshold.hpp"
#include "util/slab/value_checks.hpp"
#include "util/access/flag_bits.hpp"
#include "util/access/named_data.hpp"
#include "window/console/graphics_state.hpp"
#include "window/console/text_window.hpp"
#include "window/console/text_words.hpp"
#include "window/printout/field_print.hpp"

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
  clear(ISTATE); clear(KPTR); clear(IGE);
  clear(M0F);
  NSTO = 0;
  L0IST = L0ISL = L0ST = L0SL = L0STRS = L0TTRS = L0FACE = L0FACZ = 0;
  KEMISS = KSCATT = KH01 = KH01H = KH01L = KH02 = KH02H = KH02L = 0;
  INCORM = false;
  INN = INS = INE = INW = INH = INL = 0;
  IUN1 = IUE1 = IUH1 = IUL1 = IUN2 = IUE2 = IUH2 = IUL2 = 0;
  SOLPRP = 100.0f;
  PORPRP = 198.0f;
  VACPRP = 199.0f;
  IZEQNZ = false;
  NOPRIN = false;
  STRAIN = false;
  UVLCTY = false;
  VVLCTY = false;
  DZ = 0.0f;
  moving_z_grid = false;
  material_interface = false;
  convection_marker_field = 0;
  print_threshold = 1.0E-11f;
  L0VLBF = 0;
  clear(bfc_cartesian_velocity); clear(bfc_u_like); clear(bfc_w_like);
  MPR = 0;
  clear(MPHIPR); clear(NAMEPR); clear(L0PR);
  print_mark_flag = false;
  saved_solid_threshold = 0.0f;
  hilovr_highest = -1.0E20f;
  hilovr_lowest = 1.0E20f;
  clear(fan_curves);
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
  user_cell_ix = user_cell_iy = 0;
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

void set_special_values() {
  TLPX = -1000.0f;
  for (int n = 1; n <= 10; ++n) TLPXN(n) = TLPX - 10.0f * static_cast<float>(n);
  HEATBL = -2001.0f;
  READFI = -2002.0f;
  ZMOVE = -2003.0f;
  OPPVAL = -2004.0f;
  SAME = -2005.0f;
  FIXFLU = -2006.0f;
  FIXVAL = -2007.0f;
  FILE = -2008.0f;
  CONDFILE = -2009.0f;
}

}  // namespace braxo::testing_support
