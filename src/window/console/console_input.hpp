// Console input: in console mode the lines a routine reads come from the console buffer instead
// of a file unit.
//
// Stand-in until the console interface is built: the mode flag and the buffer with its two
// routines; nothing in this system switches console mode on, so readers take their units.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace braxo {

inline constexpr std::size_t CONSOLE_BUFFER_LENGTH = 4096;
inline bool console_mode = false;
inline std::string console_buffer;

inline void CLRBUF() { console_buffer.clear(); }
// Appends text; what does not fit into the 4096 characters is dropped.
inline void ADDBUF(std::string_view text) {
  const std::size_t room = CONSOLE_BUFFER_LENGTH - console_buffer.size();
  console_buffer.append(text.substr(0, std::min(room, text.size())));
}

}  // namespace braxo
