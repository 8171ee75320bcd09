// Scalar kernels of the formula language: the polynomials of POL2( .. POL6(, the four-point
// piecewise-linear curve of PWL3(, the five-point cubic spline of SPL5(, and the guards through
// which every power goes. Shared by the operation executor (constant arguments) and the field
// intrinsics (cell by cell). Single precision throughout; integers appear only as exponents.
#pragma once

#include <cstdint>

namespace braxo {

// a0 + a1*x + ... + an*x^n by Horner's rule from the highest coefficient.
float POL2S(float x, float a0, float a1, float a2);
float POL3S(float x, float a0, float a1, float a2, float a3);
float POL4S(float x, float a0, float a1, float a2, float a3, float a4);
float POL5S(float x, float a0, float a1, float a2, float a3, float a4, float a5);
float POL6S(float x, float a0, float a1, float a2, float a3, float a4, float a5, float a6);

// The curve through (x1, y1) .. (x4, y4), held at y1 below x1 and at y4 above x4.
float PWL3S(float x, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
            float y4);

// The cubic spline through (x1, y1) .. (x5, y5); beyond the ends it is held at the end values
// (shifted by 1.0E-10 times the end slope).
float SPL5S(float x, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
            float y4, float x5, float y5);

// Coefficients b, c, d (n elements, n >= 3) of the cubic spline through x(i), y(i), i = 0..n-1;
// for n >= 4 the end conditions reproduce a cubic exactly.
void SPLCOF(int32_t n, const float* x, const float* y, float* b, float* c, float* d);

// x to the real power y, and x to the integer power n: a negative base with a non-integer
// exponent, and a power whose logarithm reaches 70 for a base above 1.0E6 in magnitude, stop the
// run with their message lines.
float POWCHK(float x, float y);
float POWCK2(float x, int32_t n);

}  // namespace braxo
