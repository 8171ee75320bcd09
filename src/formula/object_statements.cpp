// SZABOB and MAKEFO: the formula-defined objects marked slab by slab in ZOBMSK, and the MAKE
// stores set once at start-up.
#include "formula/object_statements.hpp"
#include "formula/stored_values.hpp"

#include "formula/compiled_records.hpp"
#include "formula/condition_mask.hpp"
#include "formula/evaluation_words.hpp"
#include "formula/evaluator.hpp"
#include "formula/object_shapes.hpp"
#include "formula/statement_parser.hpp"
#include "formula/statement_targets.hpp"
#include "formula/statement_words.hpp"
#include "objects/moving_objects.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/diagnostic_prints.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/trace.hpp"
#include "util/scoped_word.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo {
namespace {

// Slab IZ of each porosity variable back to 1.0 over the patch range, so that moving porous
// objects set their porosities afresh. The slab lies (IZ - current slab) slabs from the current
// one; a slab out of core is left alone.
void reset_porosities(int32_t current) {
  for (int32_t v : {EPOR, NPOR, HPOR, VPOR}) {
    if (v <= 0 || !LSTORD(v)) continue;
    if (IZ != current && !(INCORM && !PARAB)) continue;
    const int64_t l = int64_t{L0F(v)} + int64_t{IZ - current} * NFM;
    for (int32_t ix = IXF; ix <= IXL; ++ix)
      for (int32_t iy = IYF; iy <= IYL; ++iy) F[l + int64_t{ix - 1} * NY + iy] = 1.0f;
  }
}

void print_object_bits(int32_t object) {
  const bool used[4] = {ZOBTGU, ZOBTGV, ZOBTGW, ZOBTGO};
  for (int32_t k = 0; k < 4; ++k)
    if (used[k]) PRNBIT(ZOBMSK, 4 * object - 3 + k);
}

}  // namespace

void SZABOB(int32_t mode) {
  if (mode == 1 && !ZOBINI) return;
  if (mode == 2 && (!ZOBOTH || (LKINEV && (ISWEEP < 1 || ISWEEP > 2)))) return;
  using formula::in_window;
  const bool ranges =
      in_window(IZ, IZDB1, IZDB2) && in_window(ISWEEP, ISWDB1, ISWDB2) && in_window(ISTEP, ISTDB1, ISTDB2);
  const bool trace = ranges && (FLAG || zabquel_debug.DEBUG);
  const bool detail = trace && zabquel_debug.DEBUG && zabquel_debug.ZABOB;
  if (trace) BANNER(1, "szabob", 0);

  // The objects are marked in slab IZ; the evaluator works on slab IZSTEP.
  const int32_t current = IZSTEP;
  const ScopedWord<int32_t> slab(IZSTEP, IZ);
  const ScopedWord<bool> slab_mode(ZWHOLE, false);
  const ScopedWord<int32_t> keep_location(SCLLOC, 0);
  bool first = true;
  int32_t h = L0FRST;
  for (int32_t k = 1; k <= NFORMS && h != 0; ++k, h = header_word(h, HW_NEXT)) {
    if (header_word(h, HW_KIND) != KIND_ZABOB) continue;
    TGVAR = 0;
    L0FCUR = h;
    if (first) {
      if (IZ == 1) {
        if (ZOBMSK <= 0) {
          WRTX40("No storage is provided for formula-set ");
          WRTX40("objects.");
          FRMERR();
        }
        ZERON(ZOBMSK, NX * NY * NZ);
      }
      if (MOVPOR) reset_porosities(current);
      first = false;
    }
    const int32_t object = header_word(h, HW_OBJECT);
    if (LKINEV) {
      ZOBNUM = object;
      for (int32_t j = 1; j <= NJNT; ++j) {
        const int32_t parent = JNTPAR(j);
        if (parent <= 0 || static_cast<int32_t>(std::lround(JNTVAL(j))) != object) continue;
        OBJMAT(ZOBJMT, j);
        JNTOFS(parent, ZOBREF);
        QFORM(0, 0, detail);
      }
    } else {
      QFORM(0, 0, detail);
    }
    if (detail) {
      if (LKINEV) formula_list_line({"Zabquel objects for KINEV created"});
      print_object_bits(object);
    }
  }
  if (trace) BANNER(2, "szabob", 0);
}

void MAKEFO() {
  ++makefo_calls;
  const bool trace = zabquel_debug.MAKE || FLAG;
  const bool detail = zabquel_debug.DEBUG && zabquel_debug.MAKE;
  if (trace) BANNER(1, "makefo", 0);
  const ScopedWord<bool> slab_mode(ZWHOLE, false);
  const ScopedWord<int32_t> slab(IZSTEP, 1);
  // The scalar location belongs to the statement: later assignments by name must not find it.
  const ScopedWord<int32_t> keep_location(SCLLOC, 0);
  int32_t h = L0FRST;
  for (int32_t k = 1; k <= NFORMS && h != 0; ++k, h = header_word(h, HW_NEXT)) {
    if (header_word(h, HW_KIND) != KIND_MAKE) continue;
    L0FCUR = h;
    TGVAR = 0;
    SCLLOC = header_word(h, HW_AUX);
    const int32_t m = header_word(h, HW_STAGE_VARIABLE);
    TGNAME = m >= 1 && m <= NMAKE && m <= NMK2ZQ ? FixedText<15>(MKNAME[m].view()) : FixedText<15>();
    const formula::StatementTarget t{.field = header_word(h, HW_TARGET), .scalar = SCLLOC};
    IZ = 1;
    QFORM(t.field, 0, detail);
    IZ = 0;
    if (detail) {
      formula_list_line({"Zabquel: MAKE statement"});
      formula::print_target(t, 0, "ivar");
    }
  }
  if (trace) BANNER(2, "makefo", 0);
}

}  // namespace braxo
