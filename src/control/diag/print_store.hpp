// PRN: the print of one store over the current slab under a title.
#pragma once

#include <cstdint>
#include <string_view>

namespace braxo {

// Prints the store of storage number n (as for L0F) over the current slab under `title`.
void PRN(std::string_view title, int32_t n);

}  // namespace braxo
