// XGRIFO, YGRIFO, ZGRIFO and TGRIFO: the grid and time-step statements, evaluated once where
// the grid stretching or the time step asks for them.
#include "formula/slab_statements.hpp"
#include "formula/stored_values.hpp"

#include <string_view>

#include "formula/compiled_records.hpp"
#include "formula/evaluator.hpp"
#include "formula/statement_parser.hpp"
#include "formula/statement_targets.hpp"
#include "formula/statement_words.hpp"
#include "rundata/blocks.hpp"
#include "util/messages/trace.hpp"
#include "util/scoped_word.hpp"

namespace braxo {
namespace {

// Walks the linked list of compiled statements and evaluates those of one kind through QFORM. The
// four entry points differ only in the GridKind they pass, which ties a statement kind to its
// presence flag, debug switch and trace texts, so they share a single loop. Statements run in list
// order, and L0FCUR is left on the last one evaluated.
struct GridKind {
  int32_t kind;
  bool ZabquelPresence::*present;
  bool ZabquelDebugSwitches::*debug;
  std::string_view trace;
  std::string_view heading;
};

void grid_statements(const GridKind& g) {
  if (!(zabquel_present.*(g.present))) return;
  const bool trace = zabquel_debug.DEBUG || FLAG;
  const bool detail = zabquel_debug.DEBUG && zabquel_debug.*(g.debug);
  if (trace) BANNER(1, g.trace, 0);
  const ScopedWord<int32_t> keep_location(SCLLOC);
  int32_t h = L0FRST;
  // The walk ends at a zero link or after NFORMS headers, whichever comes first; an empty list,
  // with L0FRST zero, evaluates nothing.
  for (int32_t k = 1; k <= NFORMS && h != 0; ++k, h = header_word(h, HW_NEXT)) {
    if (header_word(h, HW_KIND) != g.kind) continue;
    // QFORM is not handed the header, so the statement has to be made current here first.
    L0FCUR = h;
    const formula::StatementTarget t = formula::choose_target(h);
    if (detail) formula::print_target(t, 0, "IVAR");
    QFORM(t.qform_target(), 0, detail);
    if (detail) {
      // A target without a variable number gets no heading.
      if (t.variable > 0) formula::print_variable_heading(g.heading, t.variable, " variable");
      formula::print_target(t, 0, "ivar");
    }
  }
  if (trace) BANNER(2, g.trace, 0);
}

}  // namespace

void XGRIFO() {
  grid_statements({KIND_XGRID, &ZabquelPresence::XGRID, &ZabquelDebugSwitches::XGRID, "xgrifo",
                   "Zabquel XGRID: "});
}
void YGRIFO() {
  grid_statements({KIND_YGRID, &ZabquelPresence::YGRID, &ZabquelDebugSwitches::YGRID, "ygrifo",
                   "Zabquel YGRID: "});
}
void ZGRIFO() {
  grid_statements({KIND_ZGRID, &ZabquelPresence::ZGRID, &ZabquelDebugSwitches::ZGRID, "zgrifo",
                   "Zabquel ZGRID: "});
}
void TGRIFO() {
  grid_statements({KIND_TGRID, &ZabquelPresence::TGRID, &ZabquelDebugSwitches::TGRID, "tgrifo",
                   "Zabquel TGRID: "});
}

}  // namespace braxo
