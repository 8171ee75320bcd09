// The formula language's PROPERTY statements as the property routing applies them.
#pragma once

#include <cstdint>

namespace braxo {

// Applies the PROPERTY statements of property `iprop` to the current slab (linslb true) or to
// the high slab (false).
void PROPFO(int32_t iprop, bool linslb);

}  // namespace braxo
