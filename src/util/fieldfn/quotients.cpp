// Quotient field functions over the patch range.
#include "util/fieldfn/quotients.hpp"

#include <cmath>

#include "rundata/blocks.hpp"
#include "util/fieldfn/field_function_frame.hpp"

namespace braxo {

using fieldfn::cells;

// Computes cell-by-cell ratios of fields: each function passes its name, its field indices and a
// formula to cells, which does the sweep. The indices stand in the same order as the formula's
// reference parameters, target Y first, so the two lists must change together. Where a guard is
// used, TINY is copied before the sweep, so one value holds for the whole call. Some formulas read
// the old Y, and repeating such a call compounds its effect.
void FN6(int32_t y, int32_t x, float a, float b) {
  const float tiny = TINY;
  cells("FN6", {y, x}, [=](float& Y, float& X) { Y = 1.0f / (a + b * X + tiny); });
}

// Gives A where X is 0.0 and levels off towards B/C as X grows, for C not zero.
void FN7(int32_t y, int32_t x, float a, float b, float c) {
  cells("FN7", {y, x}, [=](float& Y, float& X) { Y = (a + b * X) / (1.0f + c * X); });
}

void FN15(int32_t y, int32_t x1, int32_t x2, float a, float b) {
  const float tiny = TINY;
  cells("FN15", {y, x1, x2},
        [=](float& Y, float& X1, float& X2) { Y = (a + b * X1) / (X2 + tiny); });
}

void FN16(int32_t y, int32_t x1, int32_t x2, float a, float b, float c) {
  cells("FN16", {y, x1, x2},
        [=](float& Y, float& X1, float& X2) { Y = (a + b * X1) / (1.0f + c * X2); });
}

void FN17(int32_t y, int32_t x1, int32_t x2, int32_t x3, float a, float b, float c, float d) {
  cells("FN17", {y, x1, x2, x3}, [=](float& Y, float& X1, float& X2, float& X3) {
    // With A=1, B=2, X1=3, C=0.5, X2=2, D=1 and X3=1.5 this is 7/3.5 = 2.
    Y = (a + b * X1) / (1.0f + c * X2 + d * X3);
  });
}

void FN18(int32_t y, int32_t x1, int32_t x2, int32_t x3, int32_t x4, float a, float b, float c,
          float d, float e) {
  cells("FN18", {y, x1, x2, x3, x4},
        [=](float& Y, float& X1, float& X2, float& X3, float& X4) {
          Y = (a + b * X1 + c * X2) / (1.0f + d * X3 + e * X4);
        });
}

void FN27(int32_t y, int32_t x) {
  const float tiny = TINY;
  cells("FN27", {y, x}, [=](float& Y, float& X) { Y = Y / (tiny + X); });
}

void FN27D(int32_t y, int32_t x1, int32_t x2) {
  const float tiny = TINY;
  cells("FN27D", {y, x1, x2}, [=](float& Y, float& X1, float& X2) { Y = Y / (X1 * X2 + tiny); });
}

void FN28(int32_t y, int32_t x, float a) {
  const float tiny = TINY;
  cells("FN28", {y, x}, [=](float& Y, float& X) { Y = a / (tiny + X); });
}

// Accumulates into Y. Where X1 and X2 are both 0.0, a nonzero TINY makes the added term 0.0 and Y
// keeps its value.
void FN54(int32_t y, int32_t x1, int32_t x2, float a) {
  const float tiny = TINY;
  cells("FN54", {y, x1, x2},
        [=](float& Y, float& X1, float& X2) { Y = Y + a * X1 / (X2 + tiny); });
}

void FN56(int32_t y, int32_t x1, int32_t x2, int32_t x3, float a) {
  const float tiny = TINY;
  cells("FN56", {y, x1, x2, x3}, [=](float& Y, float& X1, float& X2, float& X3) {
    Y = a * X1 * X2 / (X3 + tiny);
  });
}

void FN67(int32_t y, int32_t x1, int32_t x2, int32_t x3, float a, float b) {
  const float tiny = TINY;
  cells("FN67", {y, x1, x2, x3}, [=](float& Y, float& X1, float& X2, float& X3) {
    Y = (a * X1 + b * X2) / (X3 + tiny);
  });
}

void FN68(int32_t y, int32_t x1, int32_t x2, int32_t x3, float a, float b) {
  const float tiny = TINY;
  cells("FN68", {y, x1, x2, x3}, [=](float& Y, float& X1, float& X2, float& X3) {
    // One TINY guards the product, so a zero in either X2 or X3 leaves TINY alone as the divisor.
    Y = (a + b * X1) / (X2 * X3 + tiny);
  });
}

void FN69(int32_t y, int32_t x, float a, float b) {
  const float tiny = TINY;
  cells("FN69", {y, x}, [=](float& Y, float& X) { Y = Y * (a + b / (X + tiny)); });
}

void FN76(int32_t y, int32_t x1, int32_t x2) {
  const float tiny = TINY;
  NAMFUN = "FN76";
  cells("FN76", {y, x1, x2}, [=](float& Y, float& X1, float& X2) { Y = Y * X1 / (X2 + tiny); });
  // On return NAMFUN holds the lower-case name, which marks the sweep as finished.
  NAMFUN = "fn76";
}

void FN78(int32_t y, int32_t x1, int32_t x2, int32_t x3, float a) {
  const float tiny = TINY;
  NAMFUN = "FN78";
  cells("FN78", {y, x1, x2, x3}, [=](float& Y, float& X1, float& X2, float& X3) {
    Y = Y + a * X1 * X2 / (X3 + tiny);
  });
  NAMFUN = "fn78";
}

void FN84(int32_t y, int32_t x1, int32_t x2, float a, float b) {
  const float tiny = TINY;
  cells("FN84", {y, x1, x2},
        [=](float& Y, float& X1, float& X2) { Y = a / (tiny + X1 + b * X2); });
}

void FN111(int32_t y, int32_t x) {
  const float tiny = TINY;
  cells("FN111", {y, x}, [=](float& Y, float& X) {
    Y = Y / std::sqrt(std::fabs(Y + tiny));
    // Reads the Y just stored, so the order matters: ignoring TINY, Y=4 and X=6 give Y=4/2=2, then
    // X=6/2=3; with the lines swapped X would be 6/4=1.5.
    X = X / std::fabs(Y + tiny);
  });
}

}  // namespace braxo
