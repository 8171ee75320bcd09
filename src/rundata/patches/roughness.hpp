// Wall roughness from the named data: set "ROUGHNESS", item the wall patch's name, value the
// roughness height. RGHPAT marks the rough walls (a negated type word, restored when the
// patch-wise table ROGH requests their storage); RGHSTO fills each rough wall's ROGH block.
#pragma once

#include <cstdint>
#include <string_view>

#include "util/word_types.hpp"

namespace braxo {

// lrough := the named data hold a "ROUGHNESS" set at all. An entry naming no wall patch, or a
// value that does not read, ends the run.
void RGHPAT(bool& lrough);
void RGHSTO();

// The number of the first "ROUGHNESS" entry for patch name `name` (first 8 characters of the
// item compared); 0 when there is none.
int32_t roughness_entry(const Text8& name);

}  // namespace braxo
