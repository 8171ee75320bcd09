// Copies, fills, linear combinations, polynomials and products over the patch range.
#include "util/fieldfn/copies_products.hpp"

#include "util/fieldfn/field_function_frame.hpp"

namespace braxo {

using fieldfn::cells;
using fieldfn::copy_word;

// Sets or updates a field by simple arithmetic, one cell at a time. Each function passes its
// storage numbers to the shared frame code, and all but FN70 give cells a rule that receives
// references to the matching cells, in the order of the numbers. Some rules overwrite Y, while
// others read the old Y first; those need Y filled beforehand, and a repeated call applies the
// change again.
void FN0(int32_t y, int32_t x) {
  cells("FN0", {y, x}, [](float& Y, float& X) { copy_word(Y, X); });
}

void FN1(int32_t y, float a) {
  cells("FN1", {y}, [a](float& Y) { copy_word(Y, a); });
}

void FN65(int32_t y1, int32_t y2, float a) {
  cells("FN65", {y1, y2}, [a](float& Y1, float& Y2) {
    copy_word(Y1, a);
    copy_word(Y2, a);
  });
}

// No cell is written and the two constants are ignored; only the frame set-up for Y and X runs.
void FN70(int32_t y, int32_t x, float, float) { fieldfn::frame("FN70", {y, x}); }

void FN2(int32_t y, int32_t x, float a, float b) {
  // X is read before Y is stored, so Y and X may be the same field: with A = 1 and B = 2, a cell
  // holding 3 becomes 7.
  cells("FN2", {y, x}, [=](float& Y, float& X) { Y = a + b * X; });
}

void FN3(int32_t y, int32_t x, float a, float b, float c) {
  // Horner form saves forming X*X: for A = 1, B = 2, C = 3 and X = 2 it gives 1 + 2*(2 + 6) = 17.
  cells("FN3", {y, x}, [=](float& Y, float& X) { Y = a + X * (b + X * c); });
}

void FN4(int32_t y, int32_t x, float a, float b, float c, float d) {
  cells("FN4", {y, x}, [=](float& Y, float& X) { Y = a + X * (b + X * (c + X * d)); });
}

void FN5(int32_t y, int32_t x, float a, float b, float c, float d, float e) {
  cells("FN5", {y, x},
        [=](float& Y, float& X) { Y = a + X * (b + X * (c + X * (d + X * e))); });
}

void FN10(int32_t y, int32_t x1, int32_t x2, float a, float b, float c) {
  cells("FN10", {y, x1, x2}, [=](float& Y, float& X1, float& X2) { Y = a + b * X1 + c * X2; });
}

void FN11(int32_t y, int32_t x1, int32_t x2, float a, float b, float c, float d, float e,
          float f) {
  cells("FN11", {y, x1, x2}, [=](float& Y, float& X1, float& X2) {
    // The last term is the cross product: with only D, E and F set to 1, X1 = 2 and X2 = 3 give 4
    // + 9 + 6 = 19.
    Y = a + b * X1 + c * X2 + d * X1 * X1 + e * X2 * X2 + f * X1 * X2;
  });
}

void FN12(int32_t y, int32_t x1, int32_t x2, int32_t x3, float a, float b, float c, float d) {
  cells("FN12", {y, x1, x2, x3}, [=](float& Y, float& X1, float& X2, float& X3) {
    Y = a + b * X1 + c * X2 + d * X3;
  });
}

void FN13(int32_t y, int32_t x1, int32_t x2, int32_t x3, int32_t x4, float a, float b, float c,
          float d, float e) {
  cells("FN13", {y, x1, x2, x3, x4},
        [=](float& Y, float& X1, float& X2, float& X3, float& X4) {
          Y = a + b * X1 + c * X2 + d * X3 + e * X4;
        });
}

void FN14(int32_t y, int32_t x1, int32_t x2, int32_t x3, int32_t x4, int32_t x5, float a,
          float b, float c, float d, float e, float f) {
  cells("FN14", {y, x1, x2, x3, x4, x5},
        [=](float& Y, float& X1, float& X2, float& X3, float& X4, float& X5) {
          Y = a + b * X1 + c * X2 + d * X3 + e * X4 + f * X5;
        });
}

void FN21(int32_t y, int32_t x1, int32_t x2, float a, float b) {
  cells("FN21", {y, x1, x2}, [=](float& Y, float& X1, float& X2) { Y = a + b * X1 * X2; });
}

void FN25(int32_t y, float a) {
  // Scales the old value in place, so two calls with A = 2 multiply the field by 4.
  cells("FN25", {y}, [a](float& Y) { Y = a * Y; });
}

void FN26(int32_t y, int32_t x) {
  cells("FN26", {y, x}, [](float& Y, float& X) { Y = Y * X; });
}

// Unlike FN26, the old Y is not a factor, so Y needs no earlier value.
void FN026(int32_t y, int32_t x1, int32_t x2) {
  cells("FN026", {y, x1, x2}, [](float& Y, float& X1, float& X2) { Y = X1 * X2; });
}

void FN33(int32_t y, float a) {
  cells("FN33", {y}, [a](float& Y) { Y = Y + a; });
}

void FN34(int32_t y, int32_t x, float a) {
  cells("FN34", {y, x}, [a](float& Y, float& X) { Y = Y + a * X; });
}

void FN39(int32_t y, int32_t x1, int32_t x2, int32_t x3, int32_t x4) {
  cells("FN39", {y, x1, x2, x3, x4},
        [](float& Y, float& X1, float& X2, float& X3, float& X4) { Y = X1 * X2 + X3 * X4; });
}

void FN448(int32_t y, int32_t x1, int32_t x2, int32_t x3, int32_t x4, float a, float b) {
  cells("FN448", {y, x1, x2, x3, x4},
        [=](float& Y, float& X1, float& X2, float& X3, float& X4) {
          Y = a * X1 * X2 + b * X3 * X4;
        });
}

void FN46(int32_t y, int32_t x, float a, float b) {
  // The bracket is a factor on the old Y: Y = 10, A = 1, B = 0.5 and X = 2 give 20. A cell where Y
  // is 0 stays 0 for finite A, B and X.
  cells("FN46", {y, x}, [=](float& Y, float& X) { Y = Y * (a + b * X); });
}

void FN49(int32_t y, int32_t x) {
  cells("FN49", {y, x}, [](float& Y, float& X) { Y = Y + X * X; });
}

void FN53(int32_t y, int32_t x1, int32_t x2, float a) {
  cells("FN53", {y, x1, x2}, [a](float& Y, float& X1, float& X2) { Y = Y + a * X1 * X2; });
}

void FN55(int32_t y, int32_t x1, int32_t x2, int32_t x3, float a) {
  cells("FN55", {y, x1, x2, x3},
        [a](float& Y, float& X1, float& X2, float& X3) { Y = a * X1 * X2 * X3; });
}

void FN57(int32_t y, int32_t x1, int32_t x2, int32_t x3, float a) {
  cells("FN57", {y, x1, x2, x3},
        [a](float& Y, float& X1, float& X2, float& X3) { Y = Y + a * X1 * X2 * X3; });
}

void FN60(int32_t y, int32_t x) {
  cells("FN60", {y, x}, [](float& Y, float& X) { Y = Y + X; });
}

void FN64(int32_t y, int32_t x, float a) {
  // The fourth power is the square of the square: Y = 1, A = 2 and X = 3 give 1 + 2*9*9 = 163.
  cells("FN64", {y, x}, [a](float& Y, float& X) { Y = Y + a * (X * X) * (X * X); });
}

void FN74(int32_t y, int32_t x, float a, float b, float c) {
  // Constant over the patch, so it is formed once outside the cell rule.
  const float e = b + c;
  cells("FN74", {y, x}, [=](float& Y, float& X) {
    const float v = X + c;
    // The nested sum equals (v^4 - e^4)/(v - e) without the division, so v = e needs no special
    // case and gives 4*e^3. With A = 1, B = 1, C = 0 and X = 2, e is 1 and v is 2, and the steps
    // run 3*2 + 1 = 7, then 7*2 + 1 = 15.
    Y = a * ((((e + v) * v + e * e) * v) + e * e * e);
  });
}

void FN77(int32_t y, int32_t x1, int32_t x2) {
  // NAMFUN reads FN77 while the cells are worked through and changes to lower case once they are
  // done. No other function here resets the name after its walk.
  NAMFUN = "FN77";
  cells("FN77", {y, x1, x2}, [](float& Y, float& X1, float& X2) { Y = Y * X1 * X2; });
  NAMFUN = "fn77";
}

void FN85(int32_t y, int32_t x1, int32_t x2, float a) {
  // The old Y is a factor here too: A = 5, X2 = 1, Y = 2 and X1 = 3 give 4*6 = 24.
  cells("FN85", {y, x1, x2}, [a](float& Y, float& X1, float& X2) { Y = (a - X2) * (Y * X1); });
}

void FN109(int32_t y, int32_t x1, int32_t x2, int32_t x3) {
  cells("FN109", {y, x1, x2, x3},
        [](float& Y, float& X1, float& X2, float& X3) { Y = X1 * (X2 - X3); });
}

}  // namespace braxo
