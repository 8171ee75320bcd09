// The row kernels of the cell sweep: the neighbour sums, residuals and Jacobi values of the cells
// between a row's two ends, plain loops over contiguous words that the compiler vectorises. Each
// cell's value is formed by the same operations in the same order as the cell-by-cell form.
#include <cstdint>

#include "multiblock/cell_sweep.hpp"
#include "util/slab/slab_words.hpp"

namespace braxo {

SLAB_KERNEL void sweep_row_sums(float* __restrict s, const float* __restrict an, const float* __restrict xn,
                                const float* __restrict as, const float* __restrict xs,
                                const float* __restrict ae, const float* __restrict xe,
                                const float* __restrict aw, const float* __restrict xw,
                                const float* __restrict ah, const float* __restrict xh,
                                const float* __restrict al, const float* __restrict xl, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    s[i] = an[i] * xn[i] + as[i] * xs[i] + ae[i] * xe[i] + aw[i] * xw[i] + ah[i] * xh[i] + al[i] * xl[i];
  }
}

SLAB_KERNEL void sweep_row_residual(float* __restrict r, const float* __restrict s, const float* __restrict su,
                                    const float* __restrict ap, const float* __restrict d,
                                    const float* __restrict x, float fixval, int32_t n) {
  for (int32_t i = 0; i < n; ++i) r[i] = fixed_value(ap[i], fixval) ? 0.0f : s[i] + su[i] - d[i] * x[i];
}

SLAB_KERNEL void sweep_row_jacobi(float* __restrict out, const float* __restrict b, const float* __restrict s,
                                  const float* __restrict d, int32_t n) {
  for (int32_t i = 0; i < n; ++i) out[i] = (b[i] + s[i]) / d[i];
}

}  // namespace braxo
