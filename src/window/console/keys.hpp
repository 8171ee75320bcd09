// Waiting for a key in the window.
#pragma once

#include <cstdint>

namespace braxo {

// Waits for a key or a click and returns its character in upper case in key (blank for a
// click); x, y the pointer position in world coordinates; status 0, or 1 for the batch answer of
// a wait that no event ends (key blank).
void GETKEY(float& x, float& y, char& key, int32_t& idum, int32_t& status);

}  // namespace braxo
