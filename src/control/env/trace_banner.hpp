// Stand-in for the entry and exit trace until the tracing family is built: no trace line is
// written yet, but every trace point checks the guard words, as the trace does. Callers call it
// only under their own debug switches.
#pragma once

#include <cstdint>
#include <string_view>

#include "control/env/work_array_guard.hpp"

namespace braxo {

// mode 1 or -1: entry of the routine `name`; any other mode: its exit. `tag` is the caller's.
inline int BANNER(int32_t /*mode*/, std::string_view name, int32_t /*tag*/) {
  return CHKF1(0, name);
}

}  // namespace braxo
