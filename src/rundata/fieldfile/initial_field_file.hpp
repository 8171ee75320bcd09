// The VF-DATA file of initial fields.
#pragma once

#include <cstdint>

namespace braxo {

// Reads variable N's current slab from the VF-DATA file of file reference REF; FAIL is set when
// it could not.
void VFDATA(int32_t n, int32_t ref, bool& fail);

}  // namespace braxo
