// INITFO: the INITIAL statements of one variable, evaluated into its current slab.
#include "formula/initial_values.hpp"

#include "formula/compiled_records.hpp"
#include "formula/evaluator.hpp"
#include "formula/statement_parser.hpp"
#include "formula/statement_targets.hpp"
#include "formula/statement_words.hpp"
#include "rundata/blocks.hpp"
#include "rundata/run_state.hpp"
#include "util/messages/trace.hpp"

namespace braxo {

// Evaluates the INITIAL statements whose target word equals v, making each current in L0FCUR
// before QFORM runs it. The loop does not stop at the first match, so several statements for one
// variable all run, in list order. A run without INITIAL statements returns at once.
void INITFO(int32_t v) {
  if (!zabquel_present.INITIAL) return;
  using formula::in_window;
  // These windows gate the printing alone; outside them the statements are still evaluated.
  const bool ranges = in_window(IZSTEP, IZDB1, IZDB2) && in_window(ISTEP, ISTDB1, ISTDB2);
  const bool trace = ranges && (FLAG || zabquel_debug.DEBUG);
  const bool detail = ranges && zabquel_debug.DEBUG && zabquel_debug.INITIAL;
  if (trace) BANNER(1, "initfo", 0);
  const formula::StatementTarget target{.variable = v};
  int32_t h = L0FRST;
  for (int32_t k = 1; k <= NFORMS && h != 0; ++k, h = header_word(h, HW_NEXT)) {
    if (header_word(h, HW_KIND) != KIND_INITIAL || header_word(h, HW_TARGET) != v) continue;
    L0FCUR = h;
    TGVAR = v;
    if (detail) formula::print_target(target, 0, "IVAR");
    // The variable goes in negated: v = 3 is passed as -3.
    QFORM(-v, 0, detail);
    if (detail) {
      formula_list_line({"Zabquel: Initial of ", FixedText<15>(NAME[v].view()).view(), " variable"});
      formula::print_target(target, 0, "ivar");
    }
  }
  if (trace) BANNER(2, "initfo", 0);
}

void INITFO() { INITFO(INDVAR); }

}  // namespace braxo
