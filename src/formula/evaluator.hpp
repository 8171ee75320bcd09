// The formula evaluator's pool of temporary slabs.
#pragma once

#include <cstdint>

namespace braxo {

// mode 0: every temporary free; mode 1: out := minus the pointer of a free temporary; mode 2:
// the temporary whose negated pointer is `slot` is free again.
void FRMLIM(int32_t mode, int32_t slot, int32_t& out);

}  // namespace braxo
