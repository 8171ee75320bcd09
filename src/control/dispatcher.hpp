// The group-and-section dispatcher GR: the meeting point of the solution cycle with the built-in
// library DORE3 and the user's routine TALPEX.
#pragma once

#include <cstdint>

namespace braxo {

// Calls the library and the user's routine at call point (group, section).
int GR(int32_t group, int32_t section);

// The user's own routine TALPEX, which the TALPEX entry calls when it is installed (by a test or
// a built-in user routine); nullptr: the template body of TALPEX runs.
inline void (*talpex_entry)() = nullptr;

}  // namespace braxo
