// Vector kernels of the coupled multigrid library over n contiguous REAL words. The sums are
// accumulated in double precision in several independent partial sums (no single dependency
// chain), so long level vectors keep their accuracy; the results differ from a plain serial
// single-precision sum only in rounding.
#pragma once

#include <cstdint>

namespace braxo {

// y := a x + y.
void VAXPY(int32_t n, float a, const float* x, float* y);
// The sum of x_i y_i, from 0.0.
float VDOT(int32_t n, const float* x, const float* y);

// y := a x + y, and in the same pass the sum of z_i y_i over the new y: the same words, sums and
// order of summation as VAXPY followed by VDOT(n, z, y).
float axpy_then_dot(int32_t n, float a, const float* x, float* y, const float* z);

// Sums of |x_i| and of x_i^2, in one pass.
struct NormSums {
  double abs, squares;
};
NormSums norm_sums(const float* x, int32_t n);

}  // namespace braxo
