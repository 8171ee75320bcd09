// Stand-in for the key wait until the menu layer is built: the key comes from the window's input
// events (entry_boxes.hpp). A wait that finds no event takes the batch answer at once: a blank
// key with status 1, which every caller treats as "continue".
#include "window/console/keys.hpp"

#include <cctype>

#include "window/console/entry_boxes.hpp"

namespace braxo {

void GETKEY(float& x, float& y, char& key, int32_t& idum, int32_t& status) {
  (void)idum;
  x = 0.0f;
  y = 0.0f;
  int32_t code = 0;
  if (!next_key(code)) {
    key = ' ';
    status = 1;
    return;
  }
  key = code > 0 && code < 256 ? static_cast<char>(std::toupper(code)) : ' ';
  status = 0;
}

}  // namespace braxo
