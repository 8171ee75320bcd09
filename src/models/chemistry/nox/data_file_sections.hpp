// The section readers of GXCRK0, each entered after its keyword record, and the look-ups they
// share. A reader returns false when the file was rejected.
#pragma once

#include <cstdint>
#include <string_view>

#include "models/chemistry/nox/equilibrium_block.hpp"

namespace braxo::nox_file {

bool read_elements();
bool read_thermo();
bool read_mechanism();
bool read_reactants();

// Calls each(j) for every element whose one-character symbol followed by one blank equals the
// two characters of an element field (so a two-letter symbol matches no element).
template <class Each>
void matching_elements(std::string_view symbol, Each each) {
  if (symbol.size() != 2 || symbol[1] != ' ') return;
  for (int32_t j = 1; j <= CRKBLK.NELCRK; ++j)
    if (CRKBLK.ELSYM[j] == symbol[0]) each(j);
}

// The first species whose name begins with the 8 characters `name`; 0 when there is none.
int32_t find_species(std::string_view name);

}  // namespace braxo::nox_file
