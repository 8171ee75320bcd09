// QFORM, FRMLIM and FNLMT.
#include "formula/evaluator.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "control/storage_requests.hpp"
#include "formula/compiled_records.hpp"
#include "formula/condition_mask.hpp"
#include "formula/evaluation_words.hpp"
#include "formula/field_intrinsics.hpp"
#include "formula/named_data_readers.hpp"
#include "formula/operand_resolution.hpp"
#include "formula/operand_table.hpp"
#include "formula/operations.hpp"
#include "formula/run_scalars.hpp"
#include "formula/statement_parser.hpp"
#include "formula/statement_words.hpp"
#include "objects/object_masks.hpp"
#include "objects/object_patch_sources.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/run_state.hpp"
#include "rundata/variable_bounds.hpp"
#include "util/access/named_data.hpp"
#include "util/access/patchwise_access.hpp"
#include "util/access/storage_access.hpp"
#include "util/fieldfn/field_function_frame.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/trace.hpp"
#include "util/patch/patch_access.hpp"
#include "util/per_run.hpp"
#include "util/scoped_word.hpp"
#include "util/slab/non_finite_values.hpp"

namespace braxo {
namespace {

// Runs a compiled statement: selects its cells, works through its operations and puts the result
// into a scalar, a variable or a one-slab store. QFORM reads the statement header at L0FCUR,
// settles the patch range and the slabs, and then repeats one sequence per slab: selection bit, IF
// part, reset of the temporaries, unpacking, operations, placement. The order matters, since the
// IF part works on a freshly built selection and the operations use up the operand table that
// unpacking fills. These steps share that table, the patch range IXF..IYL and the slab number
// ZABQLZ.
struct TemporaryPool {
  int32_t count = 0;
  bool in_use[TEMPORARY_SLABS + 1] = {};
};
TemporaryPool temporaries;
const PerRun per_run{temporaries};

// The variable number of W1: a source of W1 acts on the slab below as well.
constexpr int32_t W1_VARIABLE = 7;

// The object bit of the target's position kind: east face for U, north face for V, high face
// for W, cell centre for the rest.
int32_t object_bit(int32_t object, int32_t target_variable) {
  if (object <= 0) return 0;
  switch (target_variable) {
    // Each object owns four consecutive bits: object 1 has 1..4 and object 2 has 5..8, so for
    // object 2 a U target gives 5, V gives 6, W gives 7 and the rest 8.
    case 3: case 4: return 4 * object - 3;
    case 5: case 6: return 4 * object - 2;
    case 7: case 8: return 4 * object - 1;
    default: return 4 * object;
  }
}

// What the operations of a statement leave to the placement.
struct Outcome {
  int32_t reduction = 0;  // 1 after MAX(, 2 after MIN(, the last one seen
  bool placed = false;    // a shape function has written the object bits itself
};

// Unpacks the n records of the formula at p into the operand table, names resolved for the slab.
void unpack_formula(int32_t p, int32_t n, bool debug) {
  for (int32_t i = 1; i <= n; ++i) {
    unpack_record(p, i, false);
    if (KTYPE[i] != KIND_FIELD) continue;
    // The index is checked against both the names entered and the size of the table before CNAMOP
    // is read with it.
    if (NAMIDX[i] < 1 || NAMIDX[i] > std::min(NCNAM, MAX_OPERAND_NAMES)) FRMERR();
    OPRADR(CNAMOP[NAMIDX[i]].view(), i);
  }
  if (debug) print_operand_entries(n);
}

Outcome run_operations(int32_t n, int32_t m, bool debug) {
  Outcome out;
  for (int32_t k = 1; k <= m; ++k) {
    const int32_t j = OPLINK[k];
    if (j < 1 || j > n) FRMERR();
    // Entry 1 has no operand to its left, so the only operation it can carry is the leading minus
    // that FRMCMP stores there.
    if (j == 1 && KINDOP[1] != OP_SUBTRACT) continue;
    // The compiler adds 100 per bracket level while it orders the operations, so 203 would be code
    // 3 at depth 2; a plain code passes through unchanged.
    const int32_t code = KINDOP[j] % 100;
    PERFORM(j, debug);
    // A leading minus has no second operand, so there is no consumed entry to remove.
    if (j == 1) continue;
    if (code == OP_MAX) out.reduction = 1;
    if (code == OP_MIN) out.reduction = 2;
    if (code == OP_SPHERE || code == OP_BOX || code == OP_ALL || code == OP_FACET) out.placed = true;
    remove_consumed_entries(j, n, m);
  }
  return out;
}

// A result that is not finite is kept with the statement that gave it; the run stops at the end
// of the sweep. The statement as it stands in Q1: set, item and text.
void note_statement_result(float value, int32_t ix, int32_t iy) {
  // Only the first non-finite result is kept; later ones return here.
  if (non_finite_value().found) return;
  int32_t entry = header_word(L0FCUR, HW_ENTRY);
  std::string name;
  if (entry >= 1 && entry <= std::min(NSPDAT, NSPM)) {
    const std::string_view line = SPEDAT[entry].view();
    std::string text;
    FNDQ1L("*", "*", entry, text);
    name = std::string(trim_right(line.substr(0, 10))) + " " +
           std::string(trim_right(line.substr(10, 15))) + " " + std::string(trim_right(text));
  }
  note_non_finite(NonFiniteKind::formula, name, ix, iy, ZABQLZ, value);
}

// The cells of the patch range in slab store t (F[t+1] is cell (1, 1)) after the placement.
void check_placed_cells(int64_t t) {
  // A range that is empty or reaches outside the slab is not checked at all, as the column
  // addresses below rely on it.
  if (IXF < 1 || IXL > NX || IXF > IXL || IYF < 1 || IYL > NY || IYF > IYL) return;
  if (!words_in_work_array(t, NXNY) || t < 0) return;
  for (int32_t ix = IXF; ix <= IXL; ++ix) {
    // The cells of a column lie next to each other in IY: with NY = 10, IX = 3 and IYF = 2 the
    // column starts at F[t + 22].
    const float* column = &F[t + int64_t{ix - 1} * NY + IYF];
    const int64_t n = IYL - IYF + 1;
    const int64_t i = first_non_finite(column, n);
    if (i < n) return note_statement_result(column[i], ix, IYF + static_cast<int32_t>(i));
  }
}

void place_result(int32_t target, const Outcome& outcome, bool debug) {
  if (outcome.placed) return;
  if (target == 0) {
    // A scalar belongs to no cell, so it is reported with IX and IY 0.
    if (KTYPE[1] == KIND_REAL && !std::isfinite(RVAL[1])) note_statement_result(RVAL[1], 0, 0);
    if (KTYPE[1] == KIND_FIELD) {
      // After MAX( or MIN( the field result is handed to SCLNAM with 1 or 2; any other field
      // result goes to FNSHI2.
      if (outcome.reduction != 0) {
        SCLNAM(outcome.reduction);
      } else {
        FNSHI2(field_storage_number(1));
      }
    } else {
      FNCON2();
      if (debug && KTYPE[1] == KIND_INTEGER) formula_list_line({"Zabquel result: ", TGNAME.view(), "=", IVAL[1]});
      if (debug && KTYPE[1] == KIND_REAL) formula_list_line({"Zabquel result: ", TGNAME.view(), "=", RVAL[1]});
    }
    return;
  }
  int64_t t = target;
  if (target < 0) {
    // Each slab above adds NFM words: target -5 with OLDSEL = 1 starts at L0F(5) + NFM, plus
    // ZSLOFF in a whole-field stage.
    t = int64_t{L0F(-target)} + int64_t{OLDSEL} * NFM + (ZWHOLE ? ZSLOFF : 0);
  }
  const int32_t store = -static_cast<int32_t>(t);
  switch (KTYPE[1]) {
    case KIND_INTEGER: FNCON(store, static_cast<float>(IVAL[1])); break;
    case KIND_REAL: FNCON(store, RVAL[1]); break;
    case KIND_FIELD: FNSHI(store, field_storage_number(1)); break;
    default: break;
  }
  // Only variables 1..150 are clipped, not a store given by pointer. Clipping comes before the
  // check, so an infinity beyond a set limit becomes that limit, while a NaN fails both
  // comparisons in FNLMT and is still found.
  if (target < 0 && target >= -150) FNLMT(store, VARMIN[-target], VARMAX[-target]);
  check_placed_cells(t);
  if (debug) PRN("l0a=", store);
}

}  // namespace

void FRMLIM(int32_t mode, int32_t slot, int32_t& out) {
  if (mode == 0) {
    temporaries = TemporaryPool{};
  } else if (mode == 1) {
    // The count rises before the search, so up to the limit a free slab is sure to be found below.
    if (++temporaries.count > TEMPORARY_SLABS) {
      out = 0;
      WRTX40("Very compound formula.");
      FRMERR();
    }
    for (int32_t k = 1; k <= TEMPORARY_SLABS; ++k) {
      if (!temporaries.in_use[k]) {
        temporaries.in_use[k] = true;
        out = -TMPSLB[k];
        return;
      }
    }
  } else if (mode == 2) {
    for (int32_t k = 1; k <= TEMPORARY_SLABS; ++k) {
      // A slot that matches no temporary leaves the pool as it is.
      if (-TMPSLB[k] != slot) continue;
      if (temporaries.in_use[k]) {
        temporaries.in_use[k] = false;
        if (temporaries.count > 0) --temporaries.count;
      }
      return;
    }
  }
}

void FNLMT(int32_t n, float lo, float hi) {
  const bool low = lower_bound_set(lo);
  const bool high = upper_bound_set(hi);
  if (!low && !high) return;
  fieldfn::cells("FNLMT", {n}, [=](float& v) {
    // The upper limit is tested first and at most one branch acts: with limits 0 and 1, 1.7
    // becomes 1 and -0.2 becomes 0.
    if (high && v > hi) {
      v = hi;
    } else if (low && v < lo) {
      v = lo;
    }
  });
}

void QFORM(int32_t target, int32_t slabsel, bool debug) {
  NAMSUB = "QFORM";
  const bool dbg = debug && zabquel_debug.DEBUG && zabquel_debug.FORMULA;
  if (dbg) BANNER(1, "qform", 0);
  OLDSEL = slabsel <= 0 ? -slabsel : 0;
  const ScopedWord<int32_t> keep_ixf(IXF), keep_ixl(IXL), keep_iyf(IYF), keep_iyl(IYL);
  // These defaults cover the whole domain and stay in force for a statement without a patch;
  // GETPAT is given the same words to fill for one with a patch.
  IZF = 1;
  IZL = NZ;
  ITF = 1;
  ITL = LSTEP;
  if (PARAB) IZL = IZSTEP;
  // Cleared for every statement, so that the object patch or IF result of the one before cannot
  // narrow this one.
  OBPFLG = IMATFL = IFNODO = false;
  ZOBNUM = 0;

  const int32_t h = L0FCUR;
  if (dbg) {
    int32_t entry = header_word(h, HW_ENTRY);
    std::string text;
    FNDQ1L("*", "*", entry, text);
    formula_list_line({"formula: ", trim_right(text)});
  }
  IMATVL = header_word(h, HW_IMAT_VALUE);
  IMATRL = header_word(h, HW_IMAT_RELATION);
  IMATFL = IMATRL > 0;
  const bool has_if = header_word(h, HW_IF_RECORDS) > 0;
  ZOBNUM = header_word(h, HW_OBJECT);
  ZOBBIT = object_bit(ZOBNUM, TGVAR);

  int32_t patch = header_word(h, HW_PATCH);
  bool evaluate = true;
  if (patch == 0) {
    IXF = 1;
    IXL = NX;
    IYF = 1;
    IYL = NY;
  } else {
    // A negative number marks an object patch. When INCDOM rejects it, the statement is not
    // evaluated; otherwise IREG and the mask location are set here, ahead of ZABCND.
    if (patch < 0) {
      patch = -patch;
      if (!INCDOM(patch)) evaluate = false;
      if (evaluate) {
        OBPFLG = true;
        IREG = patch;
        object_mask_location = object_mask_at(IREG, IZSTEP);
      }
    }
    if (evaluate) {
      int32_t w1 = 0;
      float type = 0.0f;
      GETPAT(patch, w1, type, IXF, IXL, IYF, IYL, IZF, IZL, ITF, ITL);
    }
  }

  if (evaluate) {
    // The range grows downwards by one slab: 4..8 becomes 3..8.
    if (ZSRCFL && TGVAR == W1_VARIABLE) --IZF;
    const int32_t p = header_word(h, HW_RECORDS);
    const int32_t n = std::clamp(header_word(h, HW_OPERANDS), 0, NOPRND);
    const int32_t m = std::clamp(header_word(h, HW_OPERATIONS), 0, n);
    int32_t first = IZSTEP, last = IZSTEP;
    SUMFLG = false;
    for (int32_t i = 1; i <= n; ++i) {
      // The code is read from the packed records, since the operand table is not filled until the
      // slab loop, whose bounds depend on it.
      const int32_t code = word_int(int64_t{p} + int64_t{EXPRESSION_RECORD_WORDS} * (i - 1) + 2);
      if (code != OP_SUM && code != OP_SSUM) continue;
      SUMFLG = true;
      // Set to zero once, ahead of the slab loop, so that the total can run across the slabs.
      SUMACC = 0.0f;
      // SUM widens the loop to the patch's slabs, while SSUM stays on IZSTEP; the first of the two
      // found decides.
      if (code == OP_SUM) {
        first = IZF;
        last = IZL;
      }
      break;
    }
    if (ISTEP >= ITF && ISTEP <= ITL) {
      for (ZABQLZ = first; ZABQLZ <= last; ++ZABQLZ) {
        const bool sdbg = dbg && IZDB1 <= ZABQLZ && ZABQLZ <= IZDB2;
        if (sdbg && SUMFLG) formula_list_line({"Zabquel SUM operand: ZABQLZ=", ZABQLZ});
        // Without SUM the loop has the single slab IZSTEP, and this test drops it when the patch
        // does not reach there.
        if (ZABQLZ < IZF || ZABQLZ > IZL) continue;
        ZABCND();
        if (has_if) {
          OPRUNP(sdbg);
          if (IFNODO) continue;
        }
        if (sdbg) PRNBIT(CNDMSK, CNDBIT);
        int32_t unused = 0;
        FRMLIM(0, 0, unused);
        // Unpacked again for each slab, because the names resolve to that slab's addresses and the
        // operations of the previous pass removed entries.
        unpack_formula(p, n, sdbg);
        const Outcome outcome = run_operations(n, m, sdbg);
        place_result(target, outcome, sdbg);
      }
    }
  }
  if (dbg) BANNER(2, "qform", 0);
}

}  // namespace braxo
