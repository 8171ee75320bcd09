// The second half of the economy loop: previous-time (J) and dependent-variable (M) slab stores
// with the slab pointer table M0F, the whole-field coefficient stores (P), the block-correction
// stores and the plot buffers.
#include <algorithm>
#include <initializer_list>
#include <string>

#include "rundata/blocks.hpp"
#include "rundata/layout/layout_passes.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/patches/neighbour_indexes.hpp"
#include "rundata/setup_switches.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"

namespace braxo::layout {
namespace {

constexpr int32_t TRANSIENT = 7;  // prime of the transient term in ITERMS

void remove_transient(int32_t n) {
  if (n >= 1 && n <= NPHI && LTTRAN(n)) ITERMS[n] /= TRANSIENT;
}
void give_transient(int32_t n) {
  if (n >= 1 && n <= NPHI && !LTTRAN(n)) ITERMS[n] *= TRANSIENT;
}

// The transient terms decide which variables keep previous-time values.
void settle_transient_terms() {
  for (int32_t n = 1; n <= NPHI; ++n) {
    if (LTTRAN(n) && (STEADY || !LSTORD(n))) ITERMS[n] /= TRANSIENT;
  }
  if (!STEADY) {
    give_transient(stdvar::R1);
    if (!ONEPHS) give_transient(stdvar::R2);
  }
  if (!LSOLVD(IDAT[45]) && !LSOLVD(ITEM1) && !GALA) remove_transient(stdvar::P1);
  if (!LSOLVD(IDAT[46]) && !LSOLVD(ITEM2)) remove_transient(stdvar::P2);
}

// M0F's sections of domain d: the low (IZ-1) and high (IZ+1) slab stores beside the current. Out
// of core the slab sets lie low to high, SLABS_BESIDE of them below the current one.
void slab_pointers(int32_t d) {
  int32_t* m = M0FDM[d];
  const int32_t nphi = NPHI;
  const int32_t set = NFMDM[d];
  const bool several_slabs = NZDM[d] > 1;
  for (int32_t n = 1; n <= nphi; ++n) {
    int32_t& current = m[n];
    int32_t& low = m[nphi + n];
    int32_t& high = m[2 * nphi + n];
    if (current == 0) {
      low = 0;
      high = 0;
      continue;
    }
    if (PARAB) {
      low = current;  // the upstream slab, then the current one
      current = location(int64_t{current} + set);
    } else if (several_slabs && INCORM) {
      low = location(int64_t{current} - set);
    } else if (several_slabs) {
      // The sets of the slab window in core: those below, the current one, those above.
      low = location(int64_t{current} + int64_t{SLABS_BESIDE - 1} * set);
      current = location(int64_t{low} + set);
    } else {
      low = 0;  // a single slab has no low neighbour
    }
    high = location(int64_t{current} + set);
  }
  if (d != 1) return;
  for (int32_t n = 1; n <= nphi; ++n) {
    M0F[n] = m[n];
    M0F[nphi + n] = m[nphi + n];
    M0F[2 * nphi + n] = m[2 * nphi + n];
  }
  if (PARAB) {
    for (int32_t k = 1; k <= NSTO; ++k) {
      const int32_t n = NSTVAR(k);
      if (n >= 1 && n <= nphi) set_word_int(static_cast<int64_t>(L0ST) + NSTO + k, M0F[n]);
    }
  }
}

void print_slab_pointers() {
  list_line_to_print_unit({"contents of the m0f1 array"});
  for (int32_t k = 1; k <= NSTO; ++k) {
    list_line_to_print_unit({k, NSTVAR(k), word_int(static_cast<int64_t>(L0ST) + NSTO + k)});
  }
  list_line_to_print_unit({"m0f sections: name, current, low, high, old"});
  for (int32_t n = 1; n <= NPHI; ++n) {
    if (M0F[n] == 0 && M0F[NPHI + n] == 0 && M0F[NPHI2 + n] == 0 && M0F[NPHI3 + n] == 0) continue;
    list_line_to_print_unit(
        {NAME[n].view(), M0F[n], M0F[NPHI + n], M0F[NPHI2 + n], M0F[NPHI3 + n]});
  }
}

int32_t& entry(int32_t d, const int32_t& word) { return KPTRDM[d][kword(word)]; }

void whole_field_coefficient_stores() {
  const int64_t start = words_taken();
  const bool x = !NOXDIR, y = !NOYDIR, z = !NOZDIR;
  const std::initializer_list<const int32_t*> words = {
      &K3PHI, &IPAP, &IPSU, &IPAE, &IPAW, &IPAN, &IPAS, &IPAH, &IPAL,
      &IPAP2, &IPSU2, &IPAE2, &IPAW2, &IPAN2, &IPAS2, &IPAH2, &IPAL2};
  for (int32_t d = 1; d <= MAX_DOMAINS; ++d) {
    for (const int32_t* w : words) entry(d, *w) = 0;
  }
  if (WHOLEF) {
    for (int32_t d = 1; d <= NUMDMN; ++d) {
      NXNY = NXYZDM[d];
      ALLOC1(entry(d, K3PHI), true);
      // AP, SU and the neighbour coefficients follow each other.
      ALLOC2(entry(d, IPAP), entry(d, IPSU), true);
      ALLOC2(entry(d, IPAE), entry(d, IPAW), x);
      ALLOC2(entry(d, IPAN), entry(d, IPAS), y);
      ALLOC2(entry(d, IPAH), entry(d, IPAL), z);
      if (!ONEPHS) {
        ALLOC2(entry(d, IPAE2), entry(d, IPAW2), x);
        ALLOC2(entry(d, IPAN2), entry(d, IPAS2), y);
        ALLOC2(entry(d, IPAH2), entry(d, IPAL2), z);
        ALLOC2(entry(d, IPAP2), entry(d, IPSU2), true);
      }
    }
  }
  for (const int32_t* w : words) KPTR[kword(*w)] = entry(1, *w);
  marks.nfp = words_taken() - start;
  NWHF = 0;
  for (int32_t w : {IPAE, IPAN, IPAH, IPAP}) NWHF += w >= 1 ? 2 : 0;
  trace_nftot("after P group, nftot=");
}

void block_correction_stores() {
  marks.blk_start = words_taken();
  const int64_t words = static_cast<int64_t>(MAXBLK) * MAXBLK;
  if (ISOLBK != 0 && MAXBLK >= 1) {
    for (int32_t* store : {&KACO, &KUCO, &KLCO, &KCR, &KRS}) allocate_large(*store, words);
  } else {
    KACO = KUCO = KLCO = KCR = KRS = 0;
  }
  marks.blk_end = words_taken();
  trace_nftot("after BLK group, nftot=");
}

// The plot buffers; a range of sweeps too long for F is plotted at every fourth of it.
void plot_buffers() {
  int32_t spots = 0, residuals = 0;
  for (int32_t n = 1; n <= NPHI; ++n) {
    spots += LOSPOT(n) ? 1 : 0;
    residuals += LORTAB(n) ? 1 : 0;
  }
  for (;;) {
    const int64_t start = words_taken();
    const int32_t interval = std::max<int32_t>(NPLT, 1);
    const int64_t points =
        std::max<int64_t>(0, (static_cast<int64_t>(IPLTL) - IPLTF) / interval + 1);
    const auto buffer = [](int32_t& l0, int64_t words, bool wanted) {
      l0 = 0;
      if (wanted) allocate_large(l0, words);
    };
    buffer(KABS, points, spots + residuals > 0);
    buffer(KOR1, spots * points, spots > 0);
    buffer(KOR2, residuals * points, residuals > 0);
    const int64_t quarter = (static_cast<int64_t>(IPLTL) - IPLTF) / 4;
    if (NFTOT <= NFMAX || counting_past_work_array() || NPLT >= quarter) break;
    if (!NULLPR) list_line_to_screen_unit({"plots of residual & spot data reduced"});
    set_nftot(start);
    NPLT = static_cast<int32_t>(quarter);
  }
  trace_nftot("after plot group, nftot=");
}

}  // namespace

void lay_out_previous_time_stores() {
  settle_transient_terms();
  const int32_t nphi = NPHI;
  for (int32_t d = 1; d <= NUMDMN; ++d) {
    NXNY = NXNYDM[d];
    const int64_t start = words_taken();
    for (int32_t n = 1; n <= nphi; ++n) {
      int32_t p = 0;
      const bool kept = n == stdvar::P1 || LSTORD(n) || n == stdvar::R1;
      ALLOC1(p, kept && LTTRAN(n));
      M0FDM[d][NPHI3 + n] = p;
      if (d == 1) M0F[NPHI3 + n] = p;
    }
    const int64_t s = words_taken() - start;
    NJDM[d] = NXNY > 0 ? static_cast<int32_t>(s / NXNY) : 0;
    // Out of core, one slab set stays in F; the others live on the scratch file.
    set_nftot(start + (INCORJ ? s * NZDM[d] : s));
  }
  NJ = NJDM[1];
  trace_nftot("After J group, NFTOT=");
}

void lay_out_dependent_variable_stores() {
  marks.m_start = words_taken();
  if (IPARAB == 4 || IPARAB == 5) set_nftot(marks.m_start + int64_t{NX} * NY);
  const int32_t nphi = NPHI;
  for (int32_t d = 1; d <= NUMDMN; ++d) {
    NXNY = NXNYDM[d];
    const int64_t start = words_taken();
    for (int32_t n = 1; n <= nphi; ++n) {
      int32_t p = 0;
      const bool stored = LSTORD(n);
      ALLOC1(p, stored);
      M0FDM[d][n] = p;
      if (d == 1) M0F[n] = p;
      if (stored) set_word_int(static_cast<int64_t>(L0ST) + NSTO + ISTOF(n), p);
    }
    const int64_t s = words_taken() - start;
    int64_t u = 0;
    if (PARAB) {
      u = 2 * s;
    } else if (INCORM) {
      u = s * NZDM[d];
    } else {
      u = s * std::min(NZDM[d], slab_window());
    }
    set_nftot(start + u);
    NFMDM[d] = static_cast<int32_t>(s);
    NMDM[d] = NXNY > 0 ? static_cast<int32_t>(s / NXNY) : 0;
  }
  NFM = NFMDM[1];
  NM = NMDM[1];
  trace_nftot("After M group, NFTOT=");
  if (PARAB || NZ > 1) INDUP(3);

  for (int32_t d = 1; d <= NUMDMN; ++d) slab_pointers(d);
  if (DBINDX) print_slab_pointers();
  IREWR = NFTOT - NFTOTQ;
  marks.m_end = words_taken();
  trace_nftot("after N group, nftot= ");
}

// The field watch's copies of each solved variable's field (assembly/field_watch.hpp), per
// domain, after its dependent-variable stores: as many slabs as those hold whole (NZ in core, the
// current slab of a parabolic march). Where the fields lie on the scratch file, so do the copies,
// and the work array holds the copies of one slab at a time.
void field_watch_stores() {
  bool any = false;
  for (int32_t n = 1; n <= NPHI && n <= MAX_NPHI; ++n) any = any || (LSOLVD(n) && LSTORD(n));
  WATCH_ON_SCRATCH = any && !PARAB && !INCORM;
  L0WATCH_WORK = 0;
  if (WATCH_ON_SCRATCH) allocate_words(L0WATCH_WORK, WATCH_COPIES * std::max(NXYDMX, NXNYST));
  for (int32_t d = 1; d <= NUMDMN; ++d) {
    const int32_t slabs = PARAB ? 1 : INCORM ? std::max(NZDM[d], 1) : 0;
    const int64_t words = int64_t{WATCH_COPIES} * slabs * NXNYDM[d];
    WATCH_SLABS[d] = words <= INT32_MAX ? slabs : 0;
    for (int32_t n = 1; n <= MAX_NPHI; ++n) {
      L0WATCH[d][n] = 0;
      if (n > NPHI || !LSOLVD(n) || !LSTORD(n) || WATCH_SLABS[d] == 0) continue;
      allocate_words(L0WATCH[d][n], static_cast<int32_t>(words));
    }
  }
}

void lay_out_coefficient_and_plot_stores() {
  field_watch_stores();
  whole_field_coefficient_stores();
  block_correction_stores();
  plot_buffers();

  NXNY = NXNYST;
  // Every economy taken: the solver cut gives back the whole-field solver stores whole.
  const int64_t minf = words_taken() - (marks.nft3dd - marks.nftiup) - marks.nfq - marks.nfp -
                       std::max<int64_t>(0, static_cast<int64_t>(NZ - slab_window()) * NFM);
  MINF = static_cast<int32_t>(std::clamp<int64_t>(minf, INT32_MIN, INT32_MAX));
  if (NFTOT <= NFMAX) fill_within_limit(static_cast<int64_t>(marks.m_end) + 1, NFTOT, RDAT[60]);
  if (!NULLPR) {
    for (const auto& [text, value] :
         {std::pair<const char*, int64_t>{"Number of F-array locations available is", run_in_core_limit()},
          {"Number used before BFC allowance is", words_taken()}}) {
      const FixedText<44> padded(text);
      list_line_to_print_unit({padded.view(), word_count(value)});
      list_line_to_screen_unit({padded.view(), word_count(value)});
    }
  }
}

}  // namespace braxo::layout
