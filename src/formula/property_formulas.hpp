// Stand-in for the formula language's property statements until it is built: Q1 holds no
// PROPERTY formula for any name.
#pragma once

#include <cstdint>
#include <string_view>

namespace braxo {

inline bool ISPRFO(std::string_view /*name*/, int32_t /*length*/) { return false; }

}  // namespace braxo
