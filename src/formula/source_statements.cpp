// SORCFO and FIXVLS: the SOURCE statements of a variable applied to the slab being assembled,
// and the fixed-value form.
#include "formula/source_statements.hpp"

#include <string>
#include <vector>

#include "assembly/assembly_words.hpp"
#include "assembly/patch_balance.hpp"
#include "finegrid/domain_tables.hpp"
#include "formula/cell_loop.hpp"
#include "formula/compiled_records.hpp"
#include "formula/condition_mask.hpp"
#include "formula/evaluator.hpp"
#include "formula/named_data_readers.hpp"
#include "formula/slab_statements.hpp"
#include "formula/statement_parser.hpp"
#include "formula/statement_targets.hpp"
#include "formula/statement_words.hpp"
#include "objects/moving_objects.hpp"
#include "objects/object_masks.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "util/access/named_data.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/fieldfn/copies_products.hpp"
#include "util/messages/diagnostic_prints.hpp"
#include "util/messages/trace.hpp"
#include "util/patch/patch_access.hpp"
#include "util/scoped_word.hpp"

namespace braxo {
namespace formula {

bool SourceCells::operator()(int64_t k, int32_t n) const {
  if ((bits_of(F[condition + k]) & condition_bit) == 0) return false;
  if (mask == 1) return MSKB1(n);
  if (mask == 4) return MSKB4(n);
  return object == 0 || (bits_of(F[object + k]) & object_bit) != 0;
}

SourceCells source_cells() {
  SourceCells s;
  s.condition = bit_field_slab(CNDMSK, IZSTEP);
  s.condition_bit = bit_mask(CNDBIT);
  if (OBPFLG) {
    if (ISGTP2(IREG) || ISGTP3(IREG)) {
      s.mask = 1;
    } else if (ISGTP5(IREG)) {
      s.mask = 4;
    }
  } else if (ZOBNUM > 0 && ZOBMSK > 0) {
    s.object = bit_field_slab(ZOBMSK, IZSTEP);
    s.object_bit = bit_mask(ZOBBIT);
  }
  return s;
}

int32_t velocity_coefficient_store(int32_t v) {
  if (v < stdvar::U1 || v > stdvar::W2) return 0;
  return v % 2 == 1 ? KD6 : KD10;
}

void require_source_stores(int32_t v, bool linearised) {
  const bool first = v == stdvar::P1 || v == stdvar::R1,
             second = v == stdvar::P2 || v == stdvar::R2;
  bool present = KD12 > 0;
  if (first) present = present && KMIN1 > 0 && KMOUT1 > 0 && KCM1 > 0;
  else if (second) present = present && KMIN2 > 0 && KMOUT2 > 0 && KCM2 > 0;
  else present = present && KAP > 0 && KSU > 0;
  if (linearised) present = present && KD7 > 0 && KD8 > 0 && KD9 > 0 && KD11 > 0;
  if (present) return;
  formula_list_line({"No source stores for the SOURCE statement of ", NAME[v].view()});
  FRMERR();
}

}  // namespace formula

namespace {

using formula::in_window;

bool traced() {
  return in_window(IZSTEP, IZDB1, IZDB2) && in_window(ISWEEP, ISWDB1, ISWDB2) &&
         in_window(ISTEP, ISTDB1, ISTDB2) && (FLAG || zabquel_debug.DEBUG);
}

std::string statement_text(int32_t h) {
  std::string text;
  int32_t entry = header_word(h, HW_ENTRY);
  FNDQ1L("*", "*", entry, text);
  return text;
}

// The patch of a SOURCE statement without a COVAL entry of its variable.
[[noreturn]] void patch_not_found(int32_t h) {
  const FixedText<8> name = FRMPAT(statement_text(h));
  formula_list_line({name.view(), " PATCH command not found"});
  FRMERR();
}

// The prints of the stores a fixed value changes, titled upper case before and lower case after.
void print_fixed_stores(int32_t v, bool after) {
  if (v == stdvar::P1 || v == stdvar::R1) {
    if (after) PRSLB3(KMIN1, "min1", KMOUT1, "mou1", KCM1, "kcm1");
    else PRSLB2(KMIN1, "MIN1", KCM1, "KCM1");
  } else if (v == stdvar::P2 || v == stdvar::R2) {
    if (after) PRSLB3(KMIN2, "min2", KMOUT2, "mou2", KCM2, "kcm2");
    else PRSLB2(KMIN2, "MIN2", KCM2, "KCM2");
  } else {
    PRSLB2(KAP, after ? "kap " : "KAP ", KSU, after ? "ksu " : "KSU ");
    const int32_t c = formula::velocity_coefficient_store(v);
    if (c > 0) PRSLBT(c, after ? "apdv" : "APDV");
  }
}

}  // namespace

void SORCFO(int32_t n) {
  if (!zabquel_present.SOURCE) return;
  const bool trace = traced();
  if (trace) BANNER(1, "sorcfo", 0);
  const ScopedWord<int32_t> keep_ixf(IXF), keep_ixl(IXL), keep_iyf(IYF), keep_iyl(IYL);
  const ScopedWord<bool> slab_mode(ZWHOLE, false);
  // R1 not solved: its SOURCE statements are those of P1, and act on P1's equation; the COVAL
  // entries stay those of R1.
  const int32_t coval_variable = n;
  const int32_t v = n == stdvar::R1 && !LSOLVD(stdvar::R1) ? 1 : n;
  // COVAL totals reset in this call (at their patch's first slab), so that several statements on
  // one patch add up.
  std::vector<int64_t> reset;

  int32_t h = L0FRST;
  for (int32_t k = 1; k <= NFORMS && h != 0; ++k, h = header_word(h, HW_NEXT)) {
    if (header_word(h, HW_KIND) != KIND_SOURCE || header_word(h, HW_TARGET) != v) continue;
    L0FCUR = h;
    TGVAR = v;
    OBPFLG = false;
    int32_t p = header_word(h, HW_PATCH);
    if (p < 0) {
      p = -p;
      if (NUMDMN > 1 && !INCDOM(p)) continue;
      OBPFLG = true;
    }
    int32_t w1 = 0, izf = 0, izl = 0, itf = 0, itl = 0;
    float type = 0.0f;
    GETPAT(p, w1, type, IXF, IXL, IYF, IYL, izf, izl, itf, itl);
    const int32_t itype = static_cast<int32_t>(PATWD2(p) + 0.1f);
    const bool mass_patch = LTPHS1(v) ? PATIYF(p) < 0 : PATIYL(p) < 0;
    const ScopedWord<bool> mass_source(ZSRCFL, mass_patch && LTCONV(v) && itype != 15);
    const int32_t first_slab = izf;
    if (ZSRCFL && (v == stdvar::W1 || v == stdvar::W2)) --izf;
    if (!in_window(ISTEP, itf, itl) || !in_window(IZSTEP, izf, izl)) continue;

    IREG = p;
    const int64_t q = coval_entry(p, coval_variable);
    if (q == 0 && !OBPFLG) patch_not_found(h);
    const std::string text = trace ? statement_text(h) : std::string();
    if (trace) formula_list_line({"Zabquel source: ", trim_right(text)});
    float total = 0.0f;
    switch (header_word(h, HW_FORM)) {
      case 3: SRCZAB(text, v, total, true); break;
      case 2: FIXVLS(text, v, q); break;
      default: SRCZAB(text, v, total, false); break;
    }
    if (q != 0) {
      // The total over the sweep starts afresh at the patch's first slab.
      if (IZSTEP == first_slab && std::find(reset.begin(), reset.end(), q) == reset.end()) {
        F[q + 4] = 0.0f;
        reset.push_back(q);
      }
      F[q + 4] += total;
    }
  }
  if (trace) BANNER(2, "sorcfo", 0);
}

void FIXVLS(std::string_view /*text*/, int32_t v, int64_t q) {
  const bool trace = traced();
  const bool detail = trace && zabquel_debug.DEBUG && zabquel_debug.SOURCE;
  if (trace) BANNER(1, "fixvls", 0);
  formula::require_source_stores(v, false);
  FN1(-KD12, 0.0f);
  QFORM(KD12, 0, detail);
  if (IFNODO) return;
  float c = 1.0e16f;
  if (LKINEV) {
    c = 1.0e5f;
    SPDGTR("KINEV", "VELCON", c);
  }
  const formula::SourceCells cells = formula::source_cells();
  if (detail) {
    print_fixed_stores(v, false);
    if (zabquel_debug.LINE) PRSLBT(KD12, "frml");
  }
  int32_t ap = KAP, su = KSU;
  if (v == stdvar::P1 || v == stdvar::R1) {
    ap = KCM1;
    su = KMIN1;
  } else if (v == stdvar::P2 || v == stdvar::R2) {
    ap = KCM2;
    su = KMIN2;
  }
  // A mass source's fixing acts on the continuity stage, which no hold follows.
  const bool held = q != 0 && su == KSU && LITHYD == ITHY && holds_apply(v);
  const int32_t dv = formula::velocity_coefficient_store(v);
  const int64_t phi = L0F(v);
  int32_t running = 0;
  for (int32_t ix = IXF; ix <= IXL; ++ix) {
    for (int32_t iy = IYF; iy <= IYL; ++iy) {
      const int64_t k = int64_t{ix - 1} * NY + iy;
      ++running;
      if (!cells(k, running)) continue;
      // The correction form of a FIXVAL entry: coefficient and value both added to, so that
      // a fixed value on a cell that has other sources still puts V there.
      F[ap + k] += c;
      const float before = F[su + k];
      F[su + k] += (F[KD12 + k] - F[phi + k]) * c;
      if (held) hold_cell(q, v, k, F[su + k] - before);
      if (dv > 0) F[dv + k] += c;
    }
  }
  if (detail) print_fixed_stores(v, true);
  if (trace) BANNER(2, "fixvls", 0);
}

}  // namespace braxo
