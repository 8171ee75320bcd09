// Names handed to the system calls of this folder (internal to the sys library).
#pragma once

#include <string>
#include <string_view>

namespace braxo::sys::detail {

// The system takes NUL-terminated names: a name holding a NUL would be cut short silently and
// name a different entry, so such a name, like an empty one, is refused.
inline bool to_native(std::string_view text, std::string& native) {
  if (text.empty() || text.find('\0') != std::string_view::npos) return false;
  native.assign(text);
  return true;
}

}  // namespace braxo::sys::detail
