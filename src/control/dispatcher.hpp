// The group-and-section dispatcher GR: the meeting point of the solution cycle with the built-in
// library DORE3 and the user's routine TALPEX.
#pragma once

#include <cstdint>

namespace braxo {

// Calls the library and the user's routine at call point (group, section).
int GR(int32_t group, int32_t section);

// The user's routine TALPEX as the dispatcher calls it when USETLX is set; a test or a built-in
// user routine installs it (nullptr: none).
inline void (*talpex_entry)() = nullptr;

}  // namespace braxo
