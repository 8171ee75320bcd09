// Patch-wise storage and conditional field functions over the patch range: moving values between
// a field of the current slab and the patch-wise storage of the current patch IREG (one value per
// cell of the range, packed in loop order IX outer, IY inner), conditional setters, and the
// choice between a field and a value by a special value.
#pragma once

#include <cstdint>

namespace braxo {

void FNPAXY(int32_t y, int32_t var);    // Y = the patch-wise values of VAR (word copies)
void FNPAXY2(int32_t y, int32_t var);   // Y = Y + the patch-wise values of VAR
void FNSCPA(int32_t var, float a);      // every patch-wise value of VAR for the patch = A
void IFLESS(int32_t x, int32_t y, float a, float b);  // Y = B where X < A
void IFMORE(int32_t x, int32_t y, float a, float b);  // Y = B where X > A
// -ABS(A) a special value (TLPX..TLPX10): FN0(Y, X); otherwise FN1(Y, A).
void FNNEGA(int32_t y, int32_t x, float a);
// -ABS(A) a special value: FNXYPA(VAR, X); otherwise FNSCPA(VAR, A).
void FNNEGP(int32_t var, int32_t x, float a);
// Fills the wall-function result fields (STRS, SKIN, YPLS, STAN) of the current slab from the
// patch-wise wall data of the wall patches that cover it; the Stanton number at least 1E-10.
void OUTZPA();

}  // namespace braxo
