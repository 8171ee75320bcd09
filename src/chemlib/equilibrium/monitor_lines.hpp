// Shared writers of the solver's monitor lines on its output unit LUOUT.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "chemlib/equilibrium/solver_layout.hpp"

namespace braxo::equilibrium {

// One line of text as it stands.
void monitor_line(int32_t unit, std::string_view text);
// A blank line, then the text.
void monitor_after_blank(int32_t unit, std::string_view text);

// A row of values under the species' names: its format gives the row's label and the edit
// descriptor of six values, e.g. "('    X:',6E12.5)".
struct SpeciesRow {
  std::string_view format;
  Vec<double> values;
};

// The species first..last six at a time: a line of their names (six blanks, then four blanks and
// the first eight characters of each name), then each row with the six species' values.
void write_species_columns(int32_t unit, EquilibriumNames KNAMS, int32_t first, int32_t last,
                           std::initializer_list<SpeciesRow> rows);

}  // namespace braxo::equilibrium
