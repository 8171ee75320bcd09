// BLKINV, BLKMUL, BLKTRI, BLKPQV, BLKMVS.
#include "amg/block_kernels.hpp"

#include "amg/dense_lu.hpp"

namespace braxo {

namespace {

// Static scratch of the kernels: the factorised copy of BLKINV, the product block of BLKTRI,
// the product column of BLKMUL and the vector of BLKPQV and BLKMVS.
float factors[MAX_BLOCK * MAX_BLOCK];
int32_t exchanges[MAX_BLOCK];
float product[MAX_BLOCK * MAX_BLOCK];
float column[MAX_BLOCK];
float vector[MAX_BLOCK];

}  // namespace

void BLKINV(float* B, int32_t c) {
  const int32_t words = c * c;
  for (int32_t w = 0; w < words; ++w) {
    factors[w] = B[w];
    B[w] = 0.0f;
  }
  float parity;
  LUFACT_DENSE(factors, c, c, exchanges, parity);
  for (int32_t i = 0; i < c; ++i) {
    float* b = B + c * i;
    b[i] = 1.0f;
    LUSOLV_DENSE(factors, c, c, exchanges, b);
  }
}

void BLKMUL(const float* A, const float* X, float* Y, int32_t c, int32_t m) {
  for (int32_t j = 0; j < m; ++j) {
    const float* x = X + c * j;
    for (int32_t l = 0; l < c; ++l) {
      float t = 0.0f;
      for (int32_t q = 0; q < c; ++q) t += A[l + c * q] * x[q];
      column[l] = t;
    }
    float* y = Y + c * j;
    for (int32_t l = 0; l < c; ++l) y[l] = column[l];
  }
}

void BLKTRI(float* V, const float* P, const float* Q, const float* R, int32_t c) {
  BLKMUL(Q, R, product, c, c);
  BLKMUL(P, product, product, c, c);
  for (int32_t w = 0; w < c * c; ++w) V[w] -= product[w];
}

void BLKPQV(float* v, const float* P, const float* Q, const float* r, int32_t c) {
  BLKMUL(Q, r, vector, c, 1);
  BLKMUL(P, vector, vector, c, 1);
  for (int32_t l = 0; l < c; ++l) v[l] -= vector[l];
}

void BLKMVS(float* v, const float* P, const float* q, int32_t c) {
  BLKMUL(P, q, vector, c, 1);
  for (int32_t l = 0; l < c; ++l) v[l] -= vector[l];
}

}  // namespace braxo
