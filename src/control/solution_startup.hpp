// Stand-in for the solution start-up START1 until it is built: neither pass checks the settings,
// builds variable lists or sets initial fields.
#pragma once

#include <cstdint>

namespace braxo {

// pass 1 before the storage layout, pass 2 after it; imain the number of the run in its cycle.
inline int START1(int32_t /*pass*/, int32_t /*imain*/) { return 0; }

}  // namespace braxo
