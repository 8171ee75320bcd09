// GENOUT: the heading of a print, the print list, the field tables of the current slab, the plane
// tables of the whole domain and the slab-wise residual sums of a parabolic run.
#include "window/printout/field_printout.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

#include "assembly/assembly_words.hpp"
#include "control/dispatcher.hpp"
#include "control/time_step_words.hpp"
#include "finegrid/domain_tables.hpp"
#include "formula/field_heading.hpp"
#include "rundata/blocks.hpp"
#include "rundata/field_print.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/storage_layout.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/run_switches.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/access/work_array_guard.hpp"
#include "util/messages/diagnostic_prints.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/trace.hpp"
#include "util/scoped_word.hpp"
#include "util/slab/blocked_cells.hpp"
#include "util/slab/slab_primitives.hpp"
#include "util/slab/value_checks.hpp"

namespace braxo {
namespace {

constexpr std::string_view INITIAL_FIELDS = "********   INITIAL FIELDS   ********    ";
// NFUSER's value that asks for the user's fields IURINI words beyond each slab pointer.
constexpr int32_t USER_FIELDS = -1984;

// A slab store kept aside while markers are written into it for the print, and put back word by
// word when the print is done, also when a stop unwinds through it.
class KeptSlab {
 public:
  explicit KeptSlab(int32_t l) : l_(l), words_(static_cast<std::size_t>(std::max(NXNY, 0))) {
    if (!words_.empty()) std::memcpy(words_.data(), &F[int64_t{l_} + 1], words_.size() * 4);
  }
  KeptSlab(const KeptSlab&) = delete;
  KeptSlab& operator=(const KeptSlab&) = delete;
  ~KeptSlab() {
    if (!words_.empty()) std::memcpy(&F[int64_t{l_} + 1], words_.data(), words_.size() * 4);
  }

 private:
  int32_t l_;
  std::vector<float> words_;
};

bool porosity_variable(int32_t n) {
  for (int32_t w : {HPOR, NPOR, VPOR, EPOR}) {
    if (w > 0 && w == n) return true;
  }
  return false;
}

void heading() {
  const int32_t key[4] = {IZSTEP, ITHYD, ISWEEP, ISTEP};
  PrintoutMemory& m = printout_memory;
  m.nohed = std::equal(std::begin(key), std::end(key), std::begin(m.heading_key));
  std::copy(std::begin(key), std::end(key), std::begin(m.heading_key));
  if (!m.nohed) {
    WRBLNK();
    WRSTAR();
    WRNI4("TIME STP", ISTEP, "SWEEP NO", ISWEEP, "ZSLAB NO", IZSTEP, "ITERN NO", ITHYD);
  }
  if (!STEADY && ISTPRF <= ISTEP && ISTEP <= ISTPRL) WRNR2("TIME", TIM, "DT", DT);
  if (PARAB && ITHY >= LITHYD) {
    WRNR3("HIGH ZW", ZZW, "LOW ZW", ZZW - DZ, "HIGH-LOW", DZ);
    WRNR2("X WIDTH", XULAST, "Y WIDTH", YVLAST);
  }
  WRBLNK();
}

// The slab pointers of the print list for the current domain's storage.
void list_pointers() {
  const int32_t offset = NFUSER == USER_FIELDS ? IURINI : 0;
  for (int32_t k = 1; k <= MPR; ++k) L0PR[k] = L0F(MPHIPR[k]) + offset;
}

// The stored variables whose field is printed, in stored order.
void build_print_list(int32_t ngoto) {
  MPR = 0;
  for (int32_t k = 1; k <= NSTO && MPR < MAX_NPHI; ++k) {
    const int32_t n = NSTVAR(k);
    if (!LOFLD(n)) continue;
    ++MPR;
    MPHIPR[MPR] = n;
    NAMEPR[MPR] = NAME[n];
    if (DBOUT) {
      list_line_to_print_unit({"NGOTO, mphi=", ngoto, n});
      list_line_to_print_unit({"IPRN(MPHI)", IPRN[n]});
      list_line_to_print_unit({"mpr,MPHIPR(MPR),NAMEPR(MPR)", MPR, n, NAMEPR[MPR].view()});
    }
  }
  list_pointers();
}

// The table of one listed variable of the ordinary layout, its blocked cells as dots.
void field_table(int32_t k) {
  int32_t n = MPHIPR[k];
  INDVAR = n;
  FLDPRT(n, false);
  const int32_t l = L0PR[k];
  if (STRAIN || DEBUG || NAMEPR[k][0] == '#') {
    PRSLAB(l);
  } else if (IPRPS != 0) {
    const KeptSlab kept(l);
    PRDATM(n);
    if (print_mark_flag) MRKSOL(n, l);
    SOLPRP = saved_solid_threshold;
    PRSLAB(l);
  } else if (VPOR != 0) {
    const KeptSlab kept(l);
    if (!porosity_variable(n)) BLKSET(l, SOLID_MARKER, false);
    PRSLAB(l);
  } else {
    PRSLAB(l);
  }
  if (DEBUG) {
    float vmax, vmin;
    int32_t imax = 0, imin = 0;
    HILOSL(l, vmax, vmin, imax, imin, true);
  }
}

void slab_wise_sums() {
  if (INIFLD || AUTOPS) return;
  if (LODUMP(1)) {
    print_formatted("(1X,'SLAB-WISE SUM OF ABS(VOL.FLOW RESIDUALS)=',1PE11.3)", {STRSOF(1)});
  }
  for (int32_t k = 1; k <= NSOL; ++k) {
    const int32_t n = NSLVAR(k);
    if (n <= 2 || !LODUMP(n)) continue;
    print_formatted("(1X,'SLAB-WISE SUM OF ABS(RESIDUALS) OF ',A4,' =',1PE11.3)",
                    {NAME[n].view(), STRSOF(n)});
  }
  GR(22, 1);
}

void slab_print() {
  if (INIFLD) WRTX40(INITIAL_FIELDS);
  if (!PARAB) {
    if (NUMDMN > 1) {
      WRSTAR();
      WRNI1("DOMAIN", IDMN);
    }
    print_formatted("(1X,'Flow Field at ITHYD=',I4,', IZ=',I4,', ISWEEP=',I6,', ISTEP=',I5)",
                    {ITHYD, IZSTEP, ISWEEP, ISTEP});
    if (!STEADY) {
      WRBLNK();
      WRNR1("--) TIME", TIM);
      WRBLNK();
    }
  } else {
    print_formatted("(1X,'Flow field at IZSTEP=',I4,', ITHYD=',I4)", {IZSTEP, ITHYD});
  }
  if (NX == 1) {
    printout::single_column_pages();
  } else {
    CHKF1(100, "GENOUT");
    IXF = 1;
    IXL = NX;
    IYF = 1;
    IYL = NY;
    saved_solid_threshold = SOLPRP;
    for (int32_t k = 1; k <= MPR; ++k) field_table(k);
    GR(23, 1);
  }
  if (PARAB) {
    slab_wise_sums();
  } else if (NX != 1) {
    CHKF1(3, "GENOUT");
  }
}

void plane_print() {
  const int32_t domains = std::max(NUMDMN, 1);
  for (int32_t d = 1; d <= domains; ++d) {
    if (NUMDMN > 1) {
      IDMN = d;
      CELLRG();
      if (d > 1) list_pointers();
    }
    if (INIFLD) WRTX40(INITIAL_FIELDS);
    if (NUMDMN > 1) {
      WRSTAR();
      WRNI1("DOMAIN", d);
    }
    print_formatted("(1X,'Flow field at ITHYD=',I4,', ISWEEP=',I6,', ISTEP=',I4)",
                    {ITHYD, ISWEEP, ISTEP});
    saved_solid_threshold = SOLPRP;
    OUTZ(MPR, YZPR ? 0 : 1);
    SOLPRP = saved_solid_threshold;
    GR(23, 1);
  }
}

}  // namespace

void GENOUT(int32_t ngoto) {
  const TablePrintout table;
  if (NULLPR) return;
  NAMSUB = "GENOUT";
  const bool trace = FLAG || DBOUT;
  if (trace) BANNER(1, "GENOUT", 0);
  if (DBOUT) {
    WRNL3("nohed", printout_memory.nohed, "noprin", NOPRIN, "inifld", INIFLD);
    WRNI2("NGOTO", ngoto, "idat 40", NFUSER);
  }
  // The solution is printed, never changed: what the print sets aside comes back on every exit.
  const ScopedWord<int32_t> keep_indvar(INDVAR);
  const ScopedWord<float> keep_solid_threshold(SOLPRP);
  if (!NOPRIN) {
    if (!INIFLD) heading();
    const bool listed = ngoto == 2 || ngoto == 3;
    if (listed) build_print_list(ngoto);
    if (ngoto == 2 && MPR > 0) slab_print();
    if (ngoto == 3 && MPR > 0) plane_print();
    if (ngoto == 4) printout::residual_table();
    if (ngoto == 5) printout::source_summary();
  }
  if (trace) BANNER(2, "GENOUT", 0);
}

}  // namespace braxo
