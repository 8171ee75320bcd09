// Power, exponential, logarithmic and trigonometric field functions over the patch range.
//
// Several choose once per call a cheaper formula for particular exponents (1, -1, 2, -2, whole
// numbers), some by handing the whole call to another field function, whose name is then the
// one recorded. Whole-number exponents are applied by repeated multiplication (x**0 = 1, a
// negative n the reciprocal of x**-n); other exponents by the real power function. A REAL
// exponent A counts as whole when abs(abs(A) - nearest(abs(A))) <= 0.001*abs(A) (halves away
// from zero); the whole number used is nearest(A). Domain errors of the arithmetic library are
// stored as they come; only FN52 checks its operands.
#pragma once

#include <cstdint>

namespace braxo {

void FN8(int32_t y, int32_t x, float a, float b, float c, float d);  // D + A*max(X + B, 0)**C
void FN9(int32_t y, int32_t x, float a, float b, float c, float d);  // A*abs(X+B)**C/(1 + D*X)
// With v = X4 + C: A*X1*X2*X3*exp(B/v) where v > TINY, else 0.0.
void FN19(int32_t y, int32_t x1, int32_t x2, int32_t x3, int32_t x4, float a, float b, float c);
void FN30(int32_t y);                                                // sqrt(abs(Y))
// A * X1**B * X2**C with protected bases; B and C choose the formula (see the definition).
void FN31(int32_t y, int32_t x1, int32_t x2, float a, float b, float c);
void FN32(int32_t y, int32_t x, float a, float b);  // with v = X + B: Y*exp(A/v) where v > TINY, else 0.0
void FN35(int32_t y, int32_t x, float a, float b);  // Y + A*X**B
void FN36(int32_t y, int32_t x, float a, float b);  // Y + A*exp(B*X)
void FN37(int32_t y, int32_t x, float a);           // Y*X**A (FN26 for 1.0, FN52 when whole)
void FN38(int32_t y, int32_t x, float a, float b);  // A*Y*exp(B*X)
void FN40(int32_t y);                               // abs(Y)
void FN41(int32_t y, int32_t x, float a, float b);  // sin(A*X + B)
void FN42(int32_t y, int32_t x, float a, float b);  // cos(A*X + B)
void FN43(int32_t y, int32_t x, float a, float b);  // ln(A*X + B)
void FN44(int32_t y, int32_t x, float a, float b, float c);  // A*X/(1 + B*X**C)
void FN45(int32_t y, int32_t x, float a);           // Y*sin(X + A)
void FN50(int32_t y, int32_t n);                    // Y**N
void FN51(int32_t y, float a);                      // Y**A (nothing for 1.0, FN50 when whole)
// Y*X**N; N = 1 is FN26, N = 0 changes nothing. N < 0: Y*abs(X)**N, and a cell of X outside
// 0 < X <= 1 000 000 ends the program after a record on unit 14.
void FN52(int32_t y, int32_t x, int32_t n);
void FN71(int32_t y, int32_t x, float a, float b);  // A*abs(X)**B (FN2, FN6 for B = 1, -1)
void FN72(int32_t y, int32_t x, float a, int32_t n);  // A*X**N (FN2, FN6 for N = 1, -1)
void FN73(int32_t y, int32_t x, float a, int32_t n);  // A*Y*X**N
void FNCUBE(int32_t y, int32_t x, float a);         // FN72(Y, X, A, 3)
void FNQUAR(int32_t y, int32_t x, float a);         // FN72(Y, X, A, 4)
void FNYDX3(int32_t y, int32_t x, float a);         // FN73(Y, X, A, -3)
void FN75(int32_t y, int32_t x, float a, float b, float c);  // A*abs(X - B + TINY)**C
void FN95(int32_t y, int32_t x, float a, float b, float c);  // A*(X - B)**C
void FN96(int32_t y, int32_t x1, int32_t x2, float a);       // Y/(X1*X2)**A
void FN97(int32_t y, int32_t x1, int32_t x2, float a, float b, float c);  // A*X1*(X2 - B)**C

}  // namespace braxo
