// Stand-in for the field functions until they are built: the quotients that the built-in
// library uses, over the current patch range (see copies_products.hpp).
#pragma once

#include <cstdint>

#include "util/fieldfn/copies_products.hpp"

namespace braxo {

inline void FN15(int32_t y, int32_t x1, int32_t x2, float a, float b) {
  const float tiny = TINY;
  fieldfn_standin::cells([=](float& Y, float& X1, float& X2) { Y = (a + b * X1) / (X2 + tiny); },
                         y, x1, x2);
}
inline void FN27(int32_t y, int32_t x) {
  const float tiny = TINY;
  fieldfn_standin::cells([tiny](float& Y, float& X) { Y = Y / (tiny + X); }, y, x);
}
inline void FN69(int32_t y, int32_t x, float a, float b) {
  const float tiny = TINY;
  fieldfn_standin::cells([=](float& Y, float& X) { Y = Y * (a + b / (X + tiny)); }, y, x);
}

}  // namespace braxo
