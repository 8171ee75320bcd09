// Stand-in for the key wait: the window's input events come with the window's own code. Until
// then there is nobody to press a key, so the wait takes the batch answer at once: a blank key,
// which every caller treats as "continue".
#include "window/console/keys.hpp"

namespace braxo {

void GETKEY(float& x, float& y, char& key, int32_t& idum, int32_t& status) {
  (void)idum;
  x = 0.0f;
  y = 0.0f;
  key = ' ';
  status = 0;
}

}  // namespace braxo
