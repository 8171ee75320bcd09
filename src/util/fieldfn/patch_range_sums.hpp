// Patch-range sums: the sum over the current patch range of one field or of a product of two to
// four fields, into a REAL scalar that each call first sets to 0.0. Products are formed left to
// right; the cells are added in loop order (IX outer, IY inner).
#pragma once

#include <cstdint>

namespace braxo {

void FN81(float& s, int32_t x);                                          // S = sum X
void FN108(int32_t x, float& s);                                         // S = sum X
void FN108D(int32_t x1, int32_t x2, float& s1, float& s2);               // S1, S2 in one pass
void FN80(float& s, int32_t x1, int32_t x2);                             // sum X1*X2
void FN20(float& s, int32_t x1, int32_t x2, int32_t x3);                 // sum X1*X2*X3
void FN79(float& s, int32_t x1, int32_t x2, int32_t x3, int32_t x4);     // sum X1*X2*X3*X4

}  // namespace braxo
