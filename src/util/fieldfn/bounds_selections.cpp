// Bound, clipping and selection field functions over the patch range.
#include "util/fieldfn/bounds_selections.hpp"

#include "util/fieldfn/copies_products.hpp"
#include "util/fieldfn/field_function_frame.hpp"

namespace braxo {

using fieldfn::cells;
using fieldfn::copy_word;

// Limits, selects or splits field values cell by cell. Most functions hand their storage numbers
// and a small rule to cells, which applies it over the patch range. FN105 reads a neighbouring
// cell as well, so it sets up its own frame and walk.
void FN22(int32_t y, float a) {
  cells("FN22", {y}, [a](float& Y) {
    if (Y < a) Y = a;
  });
}

void FN23(int32_t y, float a) {
  cells("FN23", {y}, [a](float& Y) {
    if (Y > a) Y = a;
  });
}

void FN47(int32_t y, float a, float b) {
  cells("FN47", {y}, [=](float& Y) {
    // The lower bound is applied last and wins if the bounds cross: A = 2, B = 1 turns Y = 5 into
    // 1, then 2.
    const float v = Y > b ? b : Y;
    Y = v < a ? a : v;
  });
}

void FN82(int32_t y, int32_t x, float a, float b) {
  cells("FN82", {y, x}, [=](float& Y, float& X) {
    const float v = a + b * X;
    if (Y < v) Y = v;
  });
}

void FN83(int32_t y, int32_t x, float a, float b) {
  cells("FN83", {y, x}, [=](float& Y, float& X) {
    const float v = a + b * X;
    if (Y > v) Y = v;
  });
}

void FNLINP(int32_t y, int32_t x, float a, float b) {
  // The order matters: FN22 clips what FN2 has just left in Y.
  FN2(y, x, a, b);
  FN22(y, 0.0f);
}

void FN24(int32_t y, int32_t x1, int32_t x2, float a, float b, float c) {
  cells("FN24", {y, x1, x2}, [=](float& Y, float& X1, float& X2) {
    const float v = X2 + c;
    Y = a * X1 + b * (v < 0.0f ? 0.0f : v);
  });
}

void FN58(int32_t y, int32_t x) {
  cells("FN58", {y, x}, [](float& Y, float& X) {
    if (X > 0.0f) copy_word(Y, X);
  });
}

void FN59(int32_t y, int32_t x) {
  cells("FN59", {y, x}, [](float& Y, float& X) {
    if (X == 0.0f) Y = 0.0f;
  });
}

void FN105(int32_t y, int32_t x, int32_t w, int32_t ishift) {
  const auto f = fieldfn::frame("FN105", {y, x, w});
  // A shift towards lower places moves the base of X; the value with the lower index is taken
  // where W is positive.
  int64_t xoff = f.offset[1];
  // With ISHIFT = -3 the base of X moves back 3 and shift becomes 3, so W > 0 reads cell - 3 and W
  // <= 0 reads the cell itself. The 64-bit copy can be negated for any ISHIFT.
  int64_t shift = ishift;
  if (ishift <= 0) {
    xoff += ishift;
    shift = -shift;
  }
  // Called ahead of the walk, before the first cell is written, with the two offsets 0 and shift
  // that the walk can add to the base.
  fieldfn::require_shifted_cells("FN105", f.l0 + xoff, 0, shift);
  const int64_t woff = f.offset[2];
  fieldfn::walk(f.lstart, f.lskip, [=](int64_t l, int32_t, int32_t) {
    copy_word(F[l], F[l + xoff + (F[l + woff] > 0.0f ? 0 : shift)]);
  });
}

void FN110(int32_t x1, int32_t x2, int32_t x3) {
  cells("FN110", {x1, x2, x3}, [](float& X1, float& X2, float& X3) {
    if (X3 >= 0.0f) {
      X1 = X1 + X3;
    } else {
      X2 = X2 - X3;
    }
  });
}

}  // namespace braxo
