// The target choice of the statements that assign by name, and its debug prints.
#include "formula/statement_targets.hpp"

#include "formula/compiled_records.hpp"
#include "formula/operand_table.hpp"
#include "formula/statement_parser.hpp"
#include "formula/statement_words.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/access/storage_access.hpp"
#include "util/messages/diagnostic_prints.hpp"

namespace braxo::formula {

// Turns a statement's target words into a place in storage and prints that place for debugging. A
// positive target word is a stored variable; otherwise the name is looked up in the MAKE table. A
// scalar is printed under TGNAME, so choose_target must run first for the same statement.
StatementTarget choose_target(int32_t h) {
  StatementTarget t;
  const int32_t v = header_word(h, HW_TARGET);
  TGVAR = v > 0 ? v : 0;
  if (v > 0) {
    t.variable = v;
    return t;
  }
  const int32_t name = header_word(h, HW_AUX);
  TGNAME = name >= 1 && name <= std::min(NCNAM, MAX_OPERAND_NAMES) ? CNAMOP[name] : FixedText<15>();
  SCLLOC = 0;
  for (int32_t m = 1; m <= NMAKE && m <= NMK2ZQ; ++m) {
    if (!(FixedText<15>(MKNAME[m].view()) == TGNAME)) continue;
    if (MKLOC[m] < 0) {
      // The sign separates the two stores: -501 is the single value F(501), while 500 points to a
      // block starting at F(501).
      t.scalar = -MKLOC[m];
      SCLLOC = t.scalar;
    } else {
      t.field = MKLOC[m];
    }
    break;
  }
  return t;
}

void print_target(const StatementTarget& t, int64_t slab_offset, std::string_view title) {
  if (t.variable > 0) {
    PRSLBT(static_cast<int32_t>(L0F(t.variable) + slab_offset), title);
  } else if (t.field > 0) {
    // A MAKE block holds one slab, so slab_offset is not applied.
    PRSLBT(t.field, title);
  } else if (t.scalar > 0 && t.scalar <= NFDIM) {
    formula_list_line({TGNAME.view(), "=", F[t.scalar]});
  }
}

void print_variable_heading(std::string_view heading, int32_t variable, std::string_view what) {
  formula_list_line({heading, NAME[variable].view(), what});
}

}  // namespace braxo::formula
