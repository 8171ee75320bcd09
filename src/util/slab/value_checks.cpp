// Value checks and extreme-value searches.
#include "util/slab/value_checks.hpp"

#include <cmath>
#include <string>

#include "util/messages/stop.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/field_print.hpp"
#include "rundata/file_references.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/run_state.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/diagnostic_prints.hpp"
#include "util/messages/messages.hpp"
#include "util/scoped_word.hpp"
#include "util/slab/blocked_cells.hpp"
#include "util/slab/slab_primitives.hpp"
#include "util/slab/slab_words.hpp"

namespace braxo {
namespace {

// Scans the slab stores for values that are too large or negative, and for extremes. CHKBIG is a
// plain loop that hands its first offender to report_too_big, which takes the variable out of the
// solution and stops the run. HILOVR calls HILOSL slab by slab and merges the results into
// hilovr_highest and hilovr_lowest, which hold the last call only. With INCORM set, the report
// itself runs HILOVR over the stored variables before stopping.
constexpr float START_HIGH = -1.0E20f;
constexpr float START_LOW = 1.0E20f;

// A list-directed record to the result file; dropped while that file is not open.
void result_record(recio::OutList items) {
  const int32_t unit = FREFTB[RESULT_REF].LU;
  if (unit > 0 && recio::unit_is_open(unit)) recio::write_list(unit, items);
}

// Column and row of cell m of a stored slab (m may count on into later slabs).
void cell_of(int32_t m, int32_t& ix, int32_t& iy) {
  // HILOVR passes 0 when no cell took part, which gives column 0 and row 0. The size tests keep
  // the divisions below from dividing by zero.
  if (m < 1 || NYST < 1 || NXNYST < 1) {
    ix = 0;
    iy = 0;
    return;
  }
  // Cells count along y first. With NYST 5 and NXNYST 20, m = 27 wraps to c = 7, which is column
  // 2, row 2.
  const int32_t c = (m - 1) % NXNYST + 1;
  ix = (c - 1) / NYST + 1;
  iy = (c - 1) % NYST + 1;
}

[[gnu::cold, noreturn]] void report_too_big(int32_t l, int32_t n, int32_t mark, int32_t mphi,
                                            int32_t izs, int32_t isw, int64_t i) {
  WRSTAR();
  WRNI3("mphi", mphi, "izstep", izs, "isweep", isw);
  result_record({"ABS(F(I)) value too big; F(I)=:", F[i]});
  result_record({"namsub = ", NAMSUB.view(), "; namfun = ", NAMFUN.view()});
  WRTXU6("ABS(F(I)) value too big: routine " + NAMSUB.str());
  result_record({"where i= ", static_cast<int32_t>(i), " start i= ", l});
  WRNI2("& marker", mark, "number", n);
  WRNI1("iy", static_cast<int32_t>((i - l - 1) % (NYST > 0 ? NYST : 1)) + 1);
  if (DEBUG) PRSLBT(l, "vrbl");

  // The variable is solved no more in this run.
  ISLN[mphi] /= 3;
  // The factor 5 is divided out only when present, because an integer division would otherwise
  // spoil the word: 10 becomes 2, but 2 stays 2.
  if (ISLN[mphi] % 5 == 0) ISLN[mphi] /= 5;
  WRTX40("calling exitt; liter(mph1) set to 1;etc");
  RESREF[mphi] = 1.0E20f;
  ENDIT[mphi] = 0.0f;
  LITER[mphi] = 1;

  if (INCORM) {
    WRBLNK();
    WRTX40("Max and min values & their locations....");
    for (int32_t k = 1; k <= NPHI && k <= MAX_NPHI; ++k)
      if (LSTORD(k)) HILOVR(k);
  }
  // The error stop unwinds to the run loop; the premature-termination lines that follow a stop
  // that returns are not needed.
  error_stop(1);
}

}  // namespace

void CHKBIG(int32_t l, int32_t n, int32_t mark, int32_t mphi, int32_t izs, int32_t isw) {
  const float great = GREAT;
  const int64_t last = static_cast<int64_t>(l) + n;
  for (int64_t i = static_cast<int64_t>(l) + 1; i <= last; ++i) {
    if (std::fabs(F[i]) > great) {
      // Whether the variable is solved is asked only once a value is over the limit. The answer
      // holds for the whole store, so the scan ends here.
      if (!LSOLVD(mphi)) return;
      report_too_big(l, n, mark, mphi, izs, isw, i);
    }
  }
}

void CHKNEG(int32_t l) {
  if (l <= 0) return;
  const float* p = slab::store(l);
  for (int32_t i = 1; i <= NXNY; ++i) {
    // The negated test also passes over NaN.
    if (!(p[i] < 0.0f) || p[i] == SOLID_MARKER) continue;
    WRTX40("!!!! Negative value predicted for F !!!!");
    WRTX40("in: namsub = " + NAMSUB.str() + "  namfun = " + NAMFUN.str());
    WRNR1("F value ", p[i]);
    WRNI1("l0index", l);
    WRNI3("isweep", ISWEEP, "istep", ISTEP, "iz", IZSTEP);
    if (!CCV) error_stop(2);
    return;
  }
}

void HILOSL(int32_t l, float& vmax, float& vmin, int32_t& imax, int32_t& imin, bool lprt) {
  const float* p = slab::store(l);
  float high = START_HIGH;
  float low = START_LOW;
  for (int32_t i = 1; i <= NXNY; ++i) {
    const float v = p[i];
    if (v == SOLID_MARKER) continue;
    // The two tests are independent because the first value normally sets both extremes. Values 3,
    // 7, 7, 3 give imax 2 and imin 4.
    if (v > high) {
      high = v;
      imax = i;
    }
    if (v <= low) {
      low = v;
      imin = i;
    }
  }
  vmax = high;
  vmin = low;
  if (!lprt) return;
  int32_t ixh, iyh, ixl, iyl;
  // If no value was taken, imax and imin are still the caller's, so a caller that prints should
  // set them to 0 beforehand.
  cell_of(imax, ixh, iyh);
  cell_of(imin, ixl, iyl);
  WRNR2("highest ", vmax, "lowest ", vmin);
  WRNI4("ixhigh", ixh, "iyhigh", iyh, "ixlow", ixl, "iylow", iyl);
}

void HILOVR(int32_t n) {
  bool mark = false;
  if (IPRPS != 0) {
    PRDATM(n);
    mark = print_mark_flag;
  }
  hilovr_highest = START_HIGH;
  hilovr_lowest = START_LOW;
  // No cell may take part (every cell marked): the cells then read as 0.
  int32_t cell_high = 0, cell_low = 0, slab_high = 0, slab_low = 0;
  {
    ScopedWord<int32_t> izstep(IZSTEP);
    const int32_t slabs = PARAB ? 1 : NZM1 + 1;
    if (PARAB) IZSTEP = 1;
    for (int32_t k = 1; k <= slabs; ++k) {
      // The variable's slabs lie NFM words apart: from L0WF 1000 with NFM 400, slab 3 starts at
      // 1800.
      const int32_t lk = L0WF(n) + (k - 1) * NFM;
      if (mark) {
        // MRKSOL works on the store itself, so the slab is first saved in KDSTAG and copied back
        // after the search. Whatever KDSTAG held before is lost.
        CPYNXY(KDSTAG, lk);
        IZSTEP = k;
        MRKSOL(n, lk);
      }
      float vmax, vmin;
      int32_t imax = 0, imin = 0;
      HILOSL(lk, vmax, vmin, imax, imin, false);
      if (mark) CPYNXY(lk, KDSTAG);
      // Both comparisons are strict, so among slabs with equal extremes the first one is kept, for
      // the lowest value too. A slab in which no cell took part returns the start values and
      // changes nothing.
      if (vmax > hilovr_highest) {
        hilovr_highest = vmax;
        cell_high = imax;
        slab_high = k;
      }
      if (vmin < hilovr_lowest) {
        hilovr_lowest = vmin;
        cell_low = imin;
        slab_low = k;
      }
    }
  }
  if (NAMSUB == "GXMONI") return;

  int32_t ixh, iyh, ixl, iyl;
  cell_of(cell_high, ixh, iyh);
  cell_of(cell_low, ixl, iyl);
  std::string title = "Highest & lowest values of .......";
  // Padding to 36 characters keeps the name in the same column; a number outside the name table
  // prints four blanks.
  title.resize(36, ' ');
  WRTX40(title + (n >= 1 && n <= MAX_NPHI ? NAME[n].str() : std::string(4, ' ')));
  WRNR2("highest ", hilovr_highest, "lowest ", hilovr_lowest);
  WRNI3("ixhigh", ixh, "iyhigh", iyh, "izhigh", slab_high);
  WRNI3("ixlow", ixl, "iylow", iyl, "izlow", slab_low);
  WRBLNK();
}

void PRMARK(int32_t n) { WRNI1("MARKER", n); }

}  // namespace braxo
