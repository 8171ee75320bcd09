// Stand-in for the field functions until they are built: the copies, fills, combinations and
// products that the built-in library uses, each over the current patch range IXF..IXL by
// IYF..IYL of the current slab (nothing while IXL is negative), storage numbers through L0F.
#pragma once

#include <cstdint>
#include <cstring>
#include <utility>

#include "control/run_state.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/access/storage_access.hpp"

namespace braxo {

namespace fieldfn_standin {
// formula(cell of n1, cell of n2, ...) over the patch range.
template <class Formula, class... N>
inline void cells(Formula formula, N... numbers) {
  const int64_t l0[] = {int64_t{L0F(numbers)}...};
  [&]<std::size_t... K>(std::index_sequence<K...>) {
    for (int32_t ix = IXF; ix <= IXL; ++ix) {
      for (int32_t iy = IYF; iy <= IYL; ++iy) {
        const int64_t c = int64_t{ix - 1} * NY + iy;
        formula(F[l0[K] + c]...);
      }
    }
  }(std::index_sequence_for<N...>{});
}
}  // namespace fieldfn_standin

inline void FN0(int32_t y, int32_t x) {
  fieldfn_standin::cells([](float& Y, float& X) { std::memcpy(&Y, &X, sizeof(float)); }, y, x);
}
inline void FN1(int32_t y, float a) {
  fieldfn_standin::cells([a](float& Y) { std::memcpy(&Y, &a, sizeof(float)); }, y);
}
inline void FN2(int32_t y, int32_t x, float a, float b) {
  fieldfn_standin::cells([=](float& Y, float& X) { Y = a + b * X; }, y, x);
}
inline void FN10(int32_t y, int32_t x1, int32_t x2, float a, float b, float c) {
  fieldfn_standin::cells([=](float& Y, float& X1, float& X2) { Y = a + b * X1 + c * X2; }, y, x1,
                         x2);
}
inline void FN46(int32_t y, int32_t x, float a, float b) {
  fieldfn_standin::cells([=](float& Y, float& X) { Y = Y * (a + b * X); }, y, x);
}
inline void FN85(int32_t y, int32_t x1, int32_t x2, float a) {
  fieldfn_standin::cells([a](float& Y, float& X1, float& X2) { Y = (a - X2) * (Y * X1); }, y,
                         x1, x2);
}

}  // namespace braxo
