// Stand-in for the formula language's property statements and REALREAD lists until it is
// built: Q1 holds no PROPERTY formula for any name, PROPFO applies nothing, and no REALREAD list
// is known.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace braxo {

inline bool ISPRFO(std::string_view /*name*/, int32_t /*length*/) { return false; }

// Applies the PROPERTY statements of property `iprop` to the current slab (linslb true) or to
// the high slab (false).
inline void PROPFO(int32_t /*iprop*/, bool /*linslb*/) {}

// The values of the REALREAD list `name` of Q1 into `values`; false when Q1 has no such list.
inline bool realread_list(std::string_view /*name*/, std::span<float> /*values*/) {
  return false;
}

}  // namespace braxo
