// Boundary-source field functions: the assembly adds the source of a boundary patch to a
// coefficient or source field and totals it in the scalar S at once. S is not reset: each call
// adds to what it holds. In a cell that the cut-cell method marks as cut (SEGMAL on), the share
// w2/(w1 + w2) of its cut-cell record (words 22 and 44) of the term goes into S.
#pragma once

#include <cstdint>

namespace braxo {

// Per cell t = X1*X2; Y = Y + t; S = S + t times the cell's cut-cell share.
void FN113(int32_t y, int32_t x1, int32_t x2, float& s);
// Per cell t = X1*(X2 - X3), or 0.0 where a solid cell blocks the face of a velocity component
// or the face is the domain's closed boundary (no unknown there); Y = Y + t; S = S + t times the
// share. When the value differences are small relative to the
// values (measured against RSG(14)), the marker of the current patch and variable is set.
void FN112(int32_t y, int32_t x1, int32_t x2, int32_t x3, float& s);

}  // namespace braxo
