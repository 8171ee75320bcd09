// The formula language's INITIAL statements.
#pragma once

#include <cstdint>

namespace braxo {

// Applies the INITIAL statements of variable INDVAR to the current slab.
void INITFO();

}  // namespace braxo
