// The formula language's INITIAL statements.
#pragma once

#include <cstdint>

namespace braxo {

// Applies the INITIAL statements of variable v, in list order, to its current slab IZSTEP.
void INITFO(int32_t v);
// The same for variable INDVAR.
void INITFO();

}  // namespace braxo
