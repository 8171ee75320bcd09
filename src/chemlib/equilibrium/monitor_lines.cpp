// The solver's shared monitor writers.
#include "chemlib/equilibrium/monitor_lines.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/recio/recio.hpp"

namespace braxo::equilibrium {

void monitor_line(int32_t unit, std::string_view text) { recio::write_line(unit, text); }

void monitor_after_blank(int32_t unit, std::string_view text) {
  recio::write_line(unit, "");
  recio::write_line(unit, text);
}

void write_species_columns(int32_t unit, EquilibriumNames KNAMS, int32_t first, int32_t last,
                           std::initializer_list<SpeciesRow> rows) {
  // Species 1 to 8 make two blocks, 1 to 6 and 7 to 8, each with its own name line above its rows.
  // A last below first writes nothing.
  for (int32_t start = first; start <= last; start += 6) {
    const int32_t end = std::min(last, start + 5);
    std::vector<std::string> names;
    for (int32_t j = start; j <= end; ++j) names.push_back(name16(KNAMS, j).substr(0, 8));
    recio::write_formatted(unit, "(6X,6(4X,A8))", {names});
    for (const SpeciesRow& row : rows) {
      std::vector<double> values;
      // Values are picked by species number, the same j that picked the names, so each column
      // stays under its own name; a short block passes fewer than six values to the format.
      for (int32_t j = start; j <= end; ++j) values.push_back(row.values(j));
      recio::write_formatted(unit, row.format, {values});
    }
  }
}

}  // namespace braxo::equilibrium
