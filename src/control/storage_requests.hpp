// Storage requests of models and user routines.
#pragma once

#include <cstdint>
#include <string_view>

namespace braxo {

// One block of n words of F under the four-character name; l0 the location before it.
int GXMAKE(int32_t& l0, int32_t n, std::string_view name);

}  // namespace braxo
