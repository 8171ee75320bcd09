// Stand-in for the body-fitted storage until the body-fitted code is built: the index routine
// BINDEX and the storage start BSTART reserve nothing, and the words of the body-fitted pointer
// block that the storage layout reads stay 0.
#pragma once

#include <cstdint>

namespace braxo {

// Word of the body-fitted pointer block that BINDEX sets: the extent of the body-fitted user
// storage, part of the body-fitted allowance of the layout.
inline int32_t KUSER = 0;
// Counter word of the body-fitted pointer block that each pass of the layout clears.
inline int32_t body_fitted_item_count = 0;

// N = 3: the body-fitted z-wise items; N = 5: the body-fitted items of the K group.
inline int BINDEX(int32_t /*n*/) { return 0; }
// Lays out the body-fitted geometry after the economy loop.
inline int BSTART() { return 0; }
// Prints the names of the body-fitted pointers.
inline int BFCNMS() { return 0; }

}  // namespace braxo
