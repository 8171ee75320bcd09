// Quotient field functions over the patch range. A denominator that is a field (or a product or
// sum with a field) has TINY (RDAT(1), read at each call) added to it: a field that is 0.0 in a
// cell gives a large finite value there. The guard is an addition, not a bound. A denominator of
// the form 1 + constant*field is not guarded. Nothing is checked; a zero denominator gives the
// machine's division result.
#pragma once

#include <cstdint>

namespace braxo {

void FN6(int32_t y, int32_t x, float a, float b);                    // 1/(A + B*X + TINY)
void FN7(int32_t y, int32_t x, float a, float b, float c);           // (A + B*X)/(1 + C*X)
void FN15(int32_t y, int32_t x1, int32_t x2, float a, float b);      // (A + B*X1)/(X2 + TINY)
void FN16(int32_t y, int32_t x1, int32_t x2, float a, float b, float c);  // .../(1 + C*X2)
void FN17(int32_t y, int32_t x1, int32_t x2, int32_t x3, float a, float b, float c, float d);
void FN18(int32_t y, int32_t x1, int32_t x2, int32_t x3, int32_t x4, float a, float b, float c,
          float d, float e);  // (A + B*X1 + C*X2)/(1 + D*X3 + E*X4)
void FN27(int32_t y, int32_t x);                                     // Y/(TINY + X)
void FN27D(int32_t y, int32_t x1, int32_t x2);                       // Y/(X1*X2 + TINY)
void FN28(int32_t y, int32_t x, float a);                            // A/(TINY + X)
void FN54(int32_t y, int32_t x1, int32_t x2, float a);               // Y + A*X1/(X2 + TINY)
void FN56(int32_t y, int32_t x1, int32_t x2, int32_t x3, float a);   // A*X1*X2/(X3 + TINY)
void FN67(int32_t y, int32_t x1, int32_t x2, int32_t x3, float a, float b);
void FN68(int32_t y, int32_t x1, int32_t x2, int32_t x3, float a, float b);
void FN69(int32_t y, int32_t x, float a, float b);                   // Y*(A + B/(X + TINY))
void FN76(int32_t y, int32_t x1, int32_t x2);                        // Y*X1/(X2 + TINY)
void FN78(int32_t y, int32_t x1, int32_t x2, int32_t x3, float a);   // Y + A*X1*X2/(X3 + TINY)
void FN84(int32_t y, int32_t x1, int32_t x2, float a, float b);      // A/(TINY + X1 + B*X2)
// Y' = Y/sqrt(abs(Y + TINY)) stored as the new Y, then X = X/abs(Y' + TINY).
void FN111(int32_t y, int32_t x);

}  // namespace braxo
