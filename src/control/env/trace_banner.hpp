// Stand-in for the entry and exit trace until the tracing family is built: BANNER is called
// only under the callers' own debug switches, and here it writes nothing.
#pragma once

#include <cstdint>
#include <string_view>

namespace braxo {

// mode 1 or -1: entry of the routine `name`; any other mode: its exit. `tag` is the caller's.
inline int BANNER(int32_t /*mode*/, std::string_view /*name*/, int32_t /*tag*/) { return 0; }

}  // namespace braxo
