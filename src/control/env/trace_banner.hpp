// Stand-in for the entry and exit trace of routines until the tracing is built: BANNER(mode,
// name, length, number) writes nothing.
#pragma once

#include <cstdint>
#include <string_view>

namespace braxo {

inline int BANNER(int32_t /*mode*/, std::string_view /*name*/, int32_t /*length*/,
                  int32_t /*number*/) {
  return 0;
}

}  // namespace braxo
