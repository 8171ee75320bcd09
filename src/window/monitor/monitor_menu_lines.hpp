// Menu lines of the monitor's screens: the kind and label in columns 1-56, the position, size,
// colour, size-class and placement codes in columns 57-80.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "window/console/keys.hpp"
#include "window/console/menus.hpp"

namespace braxo {

inline std::string menu_line(std::string_view label, std::string_view codes) {
  std::string s(label.substr(0, std::min<std::size_t>(label.size(), 56)));
  s.resize(56, ' ');
  s += codes;
  return s;
}
inline void monitor_menu_line(std::string_view label, std::string_view codes) {
  MENLIN(menu_line(label, codes));
}

// Draws the menu built last and returns the user's item, starting from PRESET; 0 when nobody is
// there to choose (the batch answer or the RCSrun answer), which every screen of the monitor
// takes as its way on, never as a reason to ask again.
inline int32_t monitor_menu_choice(int32_t preset, bool draw = true) {
  if (draw) {
    int32_t option = 0;
    MENDRW(option);
  }
  int32_t item = preset;
  char key = ' ';
  char label[68], tail[68];
  MENSEL(item, key, label, tail);
  if (key == '/' && key_batch_answered) return 0;
  return item;
}

}  // namespace braxo
