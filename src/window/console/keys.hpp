// Waiting for a key in the window.
#pragma once

#include <cstdint>

namespace braxo {

// Waits for a key or a click and returns its character in upper case in key; x, y the pointer
// position in world coordinates; status 0.
void GETKEY(float& x, float& y, char& key, int32_t& idum, int32_t& status);

}  // namespace braxo
