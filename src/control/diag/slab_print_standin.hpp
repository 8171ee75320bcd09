// Stand-in for the titled slab print-outs until the diagnostic print-outs are built: PRSLB3
// (three titled slab tables in a row) prints nothing.
#pragma once

#include <cstdint>
#include <string_view>

namespace braxo {

inline void PRSLB3(int32_t, std::string_view, int32_t, std::string_view, int32_t, std::string_view) {}

}  // namespace braxo
