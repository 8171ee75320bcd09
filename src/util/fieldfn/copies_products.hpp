// Copies, fills, linear combinations, polynomials and products: field functions that set field Y
// of the current slab over the current patch range. Arguments: storage numbers first (Y written,
// X, X1..X5 read), then the constants A..F. Each records its name in NAMFUN.
#pragma once

#include <cstdint>

namespace braxo {

void FN0(int32_t y, int32_t x);                   // Y = X (word copy)
void FN1(int32_t y, float a);                     // Y = A (word copy)
void FN65(int32_t y1, int32_t y2, float a);       // Y1 = A, then Y2 = A
void FN70(int32_t y, int32_t x, float, float);    // the set-up only
void FN2(int32_t y, int32_t x, float a, float b);                    // A + B*X
void FN3(int32_t y, int32_t x, float a, float b, float c);           // A + X*(B + X*C)
void FN4(int32_t y, int32_t x, float a, float b, float c, float d);  // cubic, Horner form
void FN5(int32_t y, int32_t x, float a, float b, float c, float d, float e);  // quartic
void FN10(int32_t y, int32_t x1, int32_t x2, float a, float b, float c);
void FN11(int32_t y, int32_t x1, int32_t x2, float a, float b, float c, float d, float e,
          float f);  // A + B*X1 + C*X2 + D*X1*X1 + E*X2*X2 + F*X1*X2
void FN12(int32_t y, int32_t x1, int32_t x2, int32_t x3, float a, float b, float c, float d);
void FN13(int32_t y, int32_t x1, int32_t x2, int32_t x3, int32_t x4, float a, float b, float c,
          float d, float e);
void FN14(int32_t y, int32_t x1, int32_t x2, int32_t x3, int32_t x4, int32_t x5, float a,
          float b, float c, float d, float e, float f);
void FN21(int32_t y, int32_t x1, int32_t x2, float a, float b);      // A + B*X1*X2
void FN25(int32_t y, float a);                                       // A*Y
void FN26(int32_t y, int32_t x);                                     // Y*X
void FN026(int32_t y, int32_t x1, int32_t x2);                       // X1*X2
void FN33(int32_t y, float a);                                       // Y + A
void FN34(int32_t y, int32_t x, float a);                            // Y + A*X
void FN39(int32_t y, int32_t x1, int32_t x2, int32_t x3, int32_t x4);  // X1*X2 + X3*X4
void FN448(int32_t y, int32_t x1, int32_t x2, int32_t x3, int32_t x4, float a, float b);
void FN46(int32_t y, int32_t x, float a, float b);                   // Y*(A + B*X)
void FN49(int32_t y, int32_t x);                                     // Y + X*X
void FN53(int32_t y, int32_t x1, int32_t x2, float a);               // Y + A*X1*X2
void FN55(int32_t y, int32_t x1, int32_t x2, int32_t x3, float a);   // A*X1*X2*X3
void FN57(int32_t y, int32_t x1, int32_t x2, int32_t x3, float a);   // Y + A*X1*X2*X3
void FN60(int32_t y, int32_t x);                                     // Y + X
void FN64(int32_t y, int32_t x, float a);                            // Y + A*(X*X)*(X*X)
// With v = X + C and e = B + C: A*(v^3 + e*v^2 + e^2*v + e^3).
void FN74(int32_t y, int32_t x, float a, float b, float c);
void FN77(int32_t y, int32_t x1, int32_t x2);                        // Y*X1*X2
void FN85(int32_t y, int32_t x1, int32_t x2, float a);               // (A - X2)*(Y*X1)
void FN109(int32_t y, int32_t x1, int32_t x2, int32_t x3);           // X1*(X2 - X3)

}  // namespace braxo
