// Bound, clipping and selection field functions over the patch range. Comparisons are exact;
// where a bound equals the value the cell keeps its value. Copies move the word unchanged.
#pragma once

#include <cstdint>

namespace braxo {

void FN22(int32_t y, float a);                      // Y = A where Y < A
void FN23(int32_t y, float a);                      // Y = A where Y > A
void FN47(int32_t y, float a, float b);             // max(A, min(Y, B)), the upper bound first
void FN82(int32_t y, int32_t x, float a, float b);  // v = A + B*X; Y = v where Y < v
void FN83(int32_t y, int32_t x, float a, float b);  // v = A + B*X; Y = v where Y > v
void FNLINP(int32_t y, int32_t x, float a, float b);  // FN2(Y, X, A, B), then FN22(Y, 0.0)
void FN24(int32_t y, int32_t x1, int32_t x2, float a, float b, float c);  // A*X1 + B*max(X2 + C, 0)
void FN58(int32_t y, int32_t x);                    // Y = X where X > 0.0
void FN59(int32_t y, int32_t x);                    // Y = 0.0 where X = 0.0 exactly
// Upwind copy: with s = abs(ISHIFT), for ISHIFT >= 0 Y = X(cell) where W > 0 and X(cell + s)
// where W <= 0; for ISHIFT < 0 Y = X(cell - s) where W > 0 and X(cell) where W <= 0.
void FN105(int32_t y, int32_t x, int32_t w, int32_t ishift);
// Where X3 >= 0: X1 = X1 + X3; where X3 < 0: X2 = X2 - X3.
void FN110(int32_t x1, int32_t x2, int32_t x3);

}  // namespace braxo
