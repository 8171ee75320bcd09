// Fine-grid volume objects: the names of the extra object patches made for an object that
// crosses the boundary of a fine-grid volume. (DEFVRS, which surveys the objects and makes those
// patches, is still the no-op stand-in in domain_tables.hpp.)
#pragma once

#include <cstdint>

#include "util/word_types.hpp"

namespace braxo {

// The object patch's name followed by "#" and the domain number, within 8 characters: a name too
// long for the whole tag gets "~" after it, a full 8-character name stays as it is. A domain
// number above 999 stops the run.
Text8 FGPNAM(const Text8& name, int32_t n);

}  // namespace braxo
