// BLKINV, BLKMUL, BLKTRI, BLKPQV, BLKMVS.
#include "amg/block_kernels.hpp"

namespace braxo {

void BLKINV(float* B, int32_t c) { block_inverse(B, c); }

void BLKMUL(const float* A, const float* X, float* Y, int32_t c, int32_t m) {
  float column[MAX_BLOCK];
  for (int32_t j = 0; j < m; ++j) {
    // Summed into scratch, since with Y the same array as X a direct store would overwrite words
    // the later rows still read.
    block_column(A, X + c * j, column, c);
    float* y = Y + c * j;
    for (int32_t l = 0; l < c; ++l) y[l] = column[l];
  }
}

void BLKTRI(float* V, const float* P, const float* Q, const float* R, int32_t c) {
  block_triple_subtract(V, P, Q, R, c);
}

void BLKPQV(float* v, const float* P, const float* Q, const float* r, int32_t c) {
  float q[MAX_BLOCK];
  // Taking Q r first needs only 2c^2 multiplications, 200 at c = 10, where forming P Q would cost
  // 1000.
  block_column(Q, r, q, c);
  block_subtract(v, P, q, c);
}

void BLKMVS(float* v, const float* P, const float* q, int32_t c) { block_subtract(v, P, q, c); }

}  // namespace braxo
