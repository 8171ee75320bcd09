// The target of a STORED, grid or time-step statement, the debug ranges of the stage routines,
// and the prints of a target before and after its evaluation.
#pragma once

#include <cstdint>
#include <string_view>

namespace braxo::formula {

// Header word 2 positive: a stored variable. Otherwise the target name of word 3 (TGNAME): the
// first MAKE entry of that name, a block of values at `field` or one value at F(`scalar`), else a
// run scalar placed by name.
struct StatementTarget {
  int32_t variable = 0;
  int32_t field = 0;
  int32_t scalar = 0;
  // The target argument of QFORM: -variable, the block's pointer, or 0 for a scalar.
  int32_t qform_target() const { return variable > 0 ? -variable : field; }
};

// Sets TGVAR, TGNAME and SCLLOC for statement h and gives its target.
StatementTarget choose_target(int32_t h);

// v lies in lo..hi.
inline bool in_window(int32_t v, int32_t lo, int32_t hi) { return lo <= v && v <= hi; }

// The debug print of a target: a variable's slab at offset `slab_offset` words from its current
// slab or a MAKE block titled `title`; a MAKE scalar or run scalar as its name, "=" and value.
void print_target(const StatementTarget& t, int64_t slab_offset, std::string_view title);

// The variable's 4-character name followed by `what`, as one line of the result unit.
void print_variable_heading(std::string_view heading, int32_t variable, std::string_view what);

}  // namespace braxo::formula
