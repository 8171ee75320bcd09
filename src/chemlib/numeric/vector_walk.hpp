// The walking order of the vector kernels: logical element i of a vector of n elements with
// increment inc lies at offset first_offset(n, inc) + (i-1)*inc from storage position 1. A
// negative increment starts at the far end of the storage and moves towards position 1; an
// increment of 0 stays on position 1.
#pragma once

#include <cstddef>
#include <cstdint>

namespace braxo::numeric {

inline std::ptrdiff_t first_offset(int32_t n, int32_t inc) {
  return inc < 0 ? static_cast<std::ptrdiff_t>(n - 1) * -static_cast<std::ptrdiff_t>(inc) : 0;
}

}  // namespace braxo::numeric
