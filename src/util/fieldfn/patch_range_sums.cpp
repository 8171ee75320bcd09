// Patch-range sums.
#include "util/fieldfn/patch_range_sums.hpp"

#include "util/fieldfn/field_function_frame.hpp"

namespace braxo {

using fieldfn::cells;

namespace {

// The sum runs in a local, started at 0.0, and is stored into the scalar at the end.
template <std::size_t N, class Term>
float range_sum(std::string_view name, const int32_t (&numbers)[N], Term term) {
  // The sum is single precision and follows the walk order, so adding in another order could
  // change the last digits. An empty range visits no cell and returns 0.0.
  float sum = 0.0f;
  cells(name, numbers, [&](auto&... x) { sum = sum + term(x...); });
  return sum;
}

}  // namespace

void FN81(float& s, int32_t x) {
  s = range_sum("FN81", {x}, [](float X) { return X; });
}

void FN108(int32_t x, float& s) {
  s = range_sum("FN108", {x}, [](float X) { return X; });
}

void FN108D(int32_t x1, int32_t x2, float& s1, float& s2) {
  // Both sums stay in locals until the walk ends, so a result scalar that happens to share storage
  // with a summed cell cannot disturb the summing.
  float sum1 = 0.0f;
  float sum2 = 0.0f;
  cells("FN108D", {x1, x2}, [&](float& X1, float& X2) {
    sum1 = sum1 + X1;
    sum2 = sum2 + X2;
  });
  s1 = sum1;
  s2 = sum2;
}

void FN80(float& s, int32_t x1, int32_t x2) {
  // Cells X1 = 2, 3 and X2 = 4, 5 give 8 + 15 = 23.
  s = range_sum("FN80", {x1, x2}, [](float X1, float X2) { return X1 * X2; });
}

void FN20(float& s, int32_t x1, int32_t x2, int32_t x3) {
  s = range_sum("FN20", {x1, x2, x3}, [](float X1, float X2, float X3) { return X1 * X2 * X3; });
}

void FN79(float& s, int32_t x1, int32_t x2, int32_t x3, int32_t x4) {
  s = range_sum("FN79", {x1, x2, x3, x4},
                [](float X1, float X2, float X3, float X4) { return X1 * X2 * X3 * X4; });
}

}  // namespace braxo
