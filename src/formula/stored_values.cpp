// STORFO: the STORED statements of one stage of the solution cycle.
#include "formula/stored_values.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "finegrid/domain_tables.hpp"
#include "finegrid/domain_services.hpp"
#include "finegrid/fine_grid_entry.hpp"
#include "formula/compiled_records.hpp"
#include "formula/evaluation_words.hpp"
#include "formula/evaluator.hpp"
#include "formula/operand_table.hpp"
#include "formula/run_scalars.hpp"
#include "formula/statement_parser.hpp"
#include "formula/statement_targets.hpp"
#include "formula/statement_words.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/storage_layout.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/named_data.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/trace.hpp"
#include "util/scoped_word.hpp"

namespace braxo {
namespace {

using formula::in_window;
using formula::StatementTarget;

struct Stage {
  int32_t code;
  int32_t prime;
  bool ZabquelPresence::*present;
  std::string_view heading;
};

constexpr std::array<Stage, 10> STAGES = {{
    {1, 13, &ZabquelPresence::TSTSTR, " Start of time step"},
    {2, 7, &ZabquelPresence::SWPSTR, " Start of sweep"},
    {3, 3, &ZabquelPresence::ZSLSTR, " Start of IZ slab"},
    {6, 2, &ZabquelPresence::ZSLFIN, " Finish of IZ slab"},
    {7, 5, &ZabquelPresence::SWPFIN, " Finish of sweep"},
    {8, 11, &ZabquelPresence::TSTFIN, " Finish of time step"},
    {9, 17, &ZabquelPresence::RESIDU, " Residuals calculation"},
    {10, 19, &ZabquelPresence::CORREC, " Corrections calculation"},
    {11, 23, &ZabquelPresence::EQCOEF, " Coefficients of finite-volume equations calculation"},
    {12, 29, &ZabquelPresence::GAMCOF, " Diffusions coefficients calculation"},
}};

// The variable whose equation the stage belongs to: the solver's for 9 to 11, the assembly's for
// the diffusion coefficients.
int32_t stage_variable(int32_t code) { return code == 12 ? INDVAR : MPHI; }

// A field target holds every slab in F at the stride NFM: a variable while the dependent
// variables' slabs are all in core. A MAKE block holds one slab; a scalar needs no slab.
// Some operand of the formula or of its IF part reads a value that changes from slab to slab.
bool reads_slabs(int32_t h) {
  const auto any = [](int32_t p, int32_t n, int32_t size, int32_t name_word) {
    for (int32_t i = 1; i <= n; ++i) {
      const int64_t r = int64_t{p} + int64_t{size} * (i - 1);
      if (word_int(r + 3) != KIND_FIELD) continue;
      const int32_t name = word_int(r + name_word);
      if (name < 1 || name > std::min(NCNAM, MAX_OPERAND_NAMES)) return true;
      const std::string_view text = CNAMOP[name].view();
      if (IVARNM(text) > 0 || !names_one_value(text)) return true;
    }
    return false;
  };
  return any(header_word(h, HW_RECORDS), header_word(h, HW_OPERANDS), EXPRESSION_RECORD_WORDS, 6) ||
         any(header_word(h, HW_IF_RECORDS), header_word(h, HW_IF_OPERANDS), CONDITION_RECORD_WORDS, 7);
}

// A scalar target takes one value per slab only from a formula that reads slabs (a maximum, a
// minimum, a sum): a formula of scalars alone is evaluated once, so that "=N+1" counts calls.
bool holds_every_slab(const StatementTarget& t, int32_t h) {
  if (t.variable > 0) return INCORM && !PARAB;
  return t.field == 0 && reads_slabs(h);
}

// One statement for slab IZSTEP, whose variable slab lies ZSLOFF words from the current one.
// A relaxed result is formed in KDSTAG, which first receives the target's slab, so that cells
// the statement does not select keep their values.
void evaluate(const StatementTarget& t, float r, bool debug) {
  if (r == 1.0f || t.variable <= 0) {
    QFORM(t.qform_target(), 0, debug);
    return;
  }
  if (KDSTAG <= 0) {
    formula_list_line({"No staging slab for the relaxed STORED statement of ", NAME[t.variable].view()});
    FRMERR();
  }
  const int64_t slab = int64_t{L0F(t.variable)} + ZSLOFF;
  float* old = F + slab;
  float* staged = F + KDSTAG;
  const int32_t n = NXNY;
  std::copy(old + 1, old + 1 + n, staged + 1);
  QFORM(KDSTAG, 0, debug);
  for (int32_t i = 1; i <= n; ++i) {
    old[i] = old[i] + r * (staged[i] - old[i]);
    staged[i] = old[i];
  }
}

// The slab of the statement, with the detail prints around it.
void evaluate_slab(const StatementTarget& t, float r, bool detail, bool show_slab, bool debug) {
  if (detail) {
    if (show_slab) formula_list_line({"Zabquel IZ loop:  izstep=", IZSTEP});
    formula::print_target(t, ZSLOFF, "IVAR");
  }
  evaluate(t, r, debug);
  if (detail) {
    if (t.variable > 0) {
      if (show_slab) {
        formula_list_line({"Zabquel: Stored of ", NAME[t.variable].view(), " variable",
                           ",  izstep=", IZSTEP});
      } else {
        formula::print_variable_heading("Zabquel: Stored of ", t.variable, " variable");
      }
    }
    formula::print_target(t, ZSLOFF, "ivar");
  }
}

// The domain of the caller made current again, its slab pointers where they stood and its patch
// cells in the patch records.
class DomainBack {
 public:
  explicit DomainBack(bool active) : active_(active), domain_(IDMN) {
    if (active_) std::copy(std::begin(M0F), std::end(M0F), m0f_.begin());
  }
  DomainBack(const DomainBack&) = delete;
  DomainBack& operator=(const DomainBack&) = delete;
  ~DomainBack() {
    if (!active_) return;
    IDMN = domain_;
    PATDOM();
    CELLRG();
    std::copy(m0f_.begin(), m0f_.end(), std::begin(M0F));
  }

 private:
  bool active_;
  int32_t domain_;
  std::array<int32_t, M0F_SIZE + 1> m0f_{};
};

// The whole-field mode: every slab of every domain. A domain made current by CELLRG has its
// slab pointers at slab 1.
void evaluate_field(const StatementTarget& t, float r, bool detail, bool debug) {
  int32_t iz0 = IZSTEP;
  const ScopedWord<int32_t> keep_iz(IZ), keep_izstep(IZSTEP), keep_offset(ZSLOFF);
  const ScopedWord<int32_t> keep_ixf(IXF), keep_ixl(IXL), keep_iyf(IYF), keep_iyl(IYL);
  const bool several = NUMDMN > 1;
  const DomainBack back(several);
  for (int32_t d = 1; d <= (several ? NUMDMN : 1); ++d) {
    if (several) {
      if (detail) formula_list_line({"Zabquel domain loop:  idmn=", d});
      IDMN = d;
      PATDOM();
      CELLRG();
      iz0 = 1;
    }
    if (detail) {
      IXF = 1;
      IXL = NX;
      IYF = 1;
      IYL = NY;
    }
    for (int32_t iz = 1; iz <= NZ; ++iz) {
      IZ = IZSTEP = iz;
      ZSLOFF = (iz - iz0) * NFM;
      evaluate_slab(t, r, detail && in_window(iz, IZDB1, IZDB2), true, debug);
    }
  }
}

}  // namespace

void STORFO(int32_t stage) {
  const auto s = std::find_if(STAGES.begin(), STAGES.end(),
                              [&](const Stage& e) { return e.code == stage; });
  if (s == STAGES.end() || !(zabquel_present.*(s->present))) return;

  const int32_t solved = stage_variable(stage);
  bool whole = stage == 1 || stage == 2 || stage == 7 || stage == 8 || stage == 10;
  if (stage == 9 || stage == 11) whole = LSWHF(solved);

  const bool sweep_ok = in_window(ISWEEP, ISWDB1, ISWDB2) || (stage == 1 && ISWDB1 == 1 && ISWEEP == 0);
  const bool ranges = in_window(ISTEP, ISTDB1, ISTDB2) && sweep_ok;
  const bool trace = ranges && (FLAG || zabquel_debug.DEBUG) &&
                     (whole || in_window(IZSTEP, IZDB1, IZDB2));
  const bool detail = ranges && zabquel_debug.DEBUG && zabquel_debug.STORED;
  if (trace) BANNER(1, "storfo", 0);

  const ScopedWord<bool> keep_whole(ZWHOLE, whole);
  const ScopedWord<int32_t> keep_location(SCLLOC);
  bool heading = false;
  int32_t h = L0FRST;
  for (int32_t k = 1; k <= NFORMS && h != 0; ++k, h = header_word(h, HW_NEXT)) {
    if (header_word(h, HW_KIND) != KIND_STORED) continue;
    if (header_word(h, HW_FORM) % s->prime != 0) continue;
    if (stage >= 9 && header_word(h, HW_STAGE_VARIABLE) != solved) continue;
    if (trace && !heading) {
      formula_list_line({s->heading});
      heading = true;
    }
    L0FCUR = h;
    const StatementTarget t = formula::choose_target(h);
    float r = 1.0f;
    if (t.variable > 0) r = DTFALS[t.variable] < 0.0f ? -DTFALS[t.variable] : 0.0f;
    if (r == 0.0f) continue;
    if (whole && holds_every_slab(t, h)) {
      evaluate_field(t, r, detail, detail);
    } else {
      // A target stored slab by slab takes the statement for the current slab only.
      const ScopedWord<int32_t> keep_offset(ZSLOFF, 0);
      const ScopedWord<bool> slab_mode(ZWHOLE, false);
      evaluate_slab(t, r, detail && (whole || in_window(IZSTEP, IZDB1, IZDB2)), false, detail);
    }
  }
  ZWHOLE = false;
  if (trace) BANNER(2, "storfo", 0);
}

void check_stored_statements() {
  int32_t h = L0FRST;
  for (int32_t k = 1; k <= NFORMS && h != 0; ++k, h = header_word(h, HW_NEXT)) {
    if (header_word(h, HW_KIND) != KIND_STORED) continue;
    // The moving objects' position formulas are compiled as stored values of their ZABOB entry.
    const int32_t entry = header_word(h, HW_ENTRY);
    if (entry < 1 || entry > std::min(NSPDAT, NSPM) || SPEDAT[entry].view().substr(0, 6) != "STORED")
      continue;
    const int32_t v = header_word(h, HW_TARGET);
    if (header_word(h, HW_FORM) == 1) {
      WRTX80(" A STORED statement without a stage keyword (!SWPFIN, !TSTFIN, !ZSLFIN ...)");
      WRTX80(" would never be evaluated.");
    } else if (v > 0 && v <= std::min(NPHI, MAX_NPHI) && DTFALS[v] >= 0.0f) {
      const std::string dtfals = CVTX13(DTFALS[v]);
      WRTX80(" A STORED statement into " + std::string(NAME[v].trimmed()) + ", whose DTFALS is " +
             dtfals.substr(dtfals.find_first_not_of(' ')) + ", would never");
      WRTX80(" be evaluated: DTFALS -1 sets the variable, -r moves it by r of the way.");
    } else {
      continue;
    }
    L0FCUR = h;
    FRMERR();
  }
}

}  // namespace braxo
