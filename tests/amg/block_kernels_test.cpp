// The dense LU pair and the block kernels built on it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "amg/block_kernels.hpp"
#include "amg/dense_lu.hpp"
#include "amg/dense_reference.hpp"

namespace braxo {
namespace {

using V = std::vector<float>;

TEST(DenseLu, ExchangesRowsForTheLargerScaledPivot) {
  V a = {0, 1, 1, 0};  // rows (0, 1) and (1, 0), column-major
  int32_t indx[2];
  float d;
  LUFACT_DENSE(a.data(), 2, 2, indx, d);
  EXPECT_EQ(indx[0], 2);
  EXPECT_EQ(indx[1], 2);
  EXPECT_EQ(d, -1.0f);
  V b = {3, 5};
  LUSOLV_DENSE(a.data(), 2, 2, indx, b.data());
  EXPECT_EQ(b, (V{5, 3}));
}

TEST(DenseLu, SmallPivotsAndSingleElements) {
  {
    V a = {-2.5f};
    int32_t indx[1];
    float d;
    LUFACT_DENSE(a.data(), 1, 1, indx, d);
    EXPECT_EQ(a[0], -2.5f);
    EXPECT_EQ(indx[0], 1);
    EXPECT_EQ(d, 1.0f);
    V tiny = {-1.0e-30f};
    LUFACT_DENSE(tiny.data(), 1, 1, indx, d);
    EXPECT_EQ(tiny[0], 1.0e-20f);
  }
  // Second pivot -1E-25: taken as +1E-20.
  V a = {1, 0, 0, -1.0e-25f};
  int32_t indx[2];
  float d;
  LUFACT_DENSE(a.data(), 2, 2, indx, d);
  EXPECT_EQ(a[3], 1.0e-20f);
  // Leading zeros of the permuted right-hand side are passed over with the same result.
  int32_t ix[3];
  V m2 = {4, 1, 2, 1, 5, 1, 2, 1, 6};
  LUFACT_DENSE(m2.data(), 3, 3, ix, d);
  V b = {0, 0, 7};
  LUSOLV_DENSE(m2.data(), 3, 3, ix, b.data());
  const std::vector<double> x = amg_dense::solve({{4, 1, 2}, {1, 5, 1}, {2, 1, 6}}, {0, 0, 7});
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(b[i], x[i], 1e-6);
}

// An all-zero row gave a scale of 1/0, candidates of NaN and no pivot row at all: it now counts
// as a zero pivot, and the factors and the inverse stay finite.
TEST(DenseLu, AllZeroRowCountsAsZeroPivot) {
  V a = {1, 0, 0, 2, 0, 0, 3, 0, 4};  // rows (1, 2, 3), (0, 0, 0), (0, 0, 4)
  int32_t indx[3] = {-7, -7, -7};
  float d;
  LUFACT_DENSE(a.data(), 3, 3, indx, d);
  for (float w : a) EXPECT_TRUE(std::isfinite(w));
  for (int32_t i : indx) EXPECT_TRUE(i >= 1 && i <= 3);
  V b = {1, 0, 2, 0};  // rows (1, 2) and (0, 0)
  BLKINV(b.data(), 2);
  EXPECT_EQ(b, (V{1, 0, -2.0e20f, 1.0e20f}));
}

// The second-difference matrix tridiag(-1, 2, -1) of order n has the inverse
// min(i,j)(n+1-max(i,j))/(n+1); with its rows reversed (a permutation that forces exchanges) the
// inverse has its columns reversed.
TEST(BlockKernels, InverseOfKnownBlocksUpToTen) {
  for (int n = 1; n <= MAX_BLOCK; ++n) {
    for (bool reversed : {false, true}) {
      V b(n * n, 0.0f);
      for (int i = 0; i < n; ++i) {
        const int row = reversed ? n - 1 - i : i;
        b[row + n * i] = 2.0f;
        if (i > 0) b[row + n * (i - 1)] = -1.0f;
        if (i < n - 1) b[row + n * (i + 1)] = -1.0f;
      }
      BLKINV(b.data(), n);
      for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
          const int col = reversed ? n - 1 - j : j;
          const double exact =
              static_cast<double>(std::min(i, j) + 1) * (n - std::max(i, j)) / (n + 1.0);
          EXPECT_NEAR(b[i + n * col], exact, 1e-5 * n) << n << " " << i << "," << j;
        }
      }
    }
  }
  V one = {4.0f};
  BLKINV(one.data(), 1);
  EXPECT_EQ(one[0], 0.25f);
}

TEST(BlockKernels, ProductsInPlaceAndTriples) {
  const int c = 4;
  const V p = amg_dense::random_words(c * c, 1), q = amg_dense::random_words(c * c, 2),
          r = amg_dense::random_words(c * c, 3), v0 = amg_dense::random_words(c * c, 4);
  V separate(c * c), same = q;
  BLKMUL(p.data(), q.data(), separate.data(), c, c);
  BLKMUL(p.data(), same.data(), same.data(), c, c);
  EXPECT_EQ(separate, same);
  auto at = [c](const V& m, int i, int j) { return static_cast<double>(m[i + c * j]); };
  for (int i = 0; i < c; ++i) {
    for (int j = 0; j < c; ++j) {
      double pq = 0.0;
      for (int k = 0; k < c; ++k) pq += at(p, i, k) * at(q, k, j);
      EXPECT_NEAR(separate[i + c * j], pq, 1e-6);
    }
  }
  V v = v0;
  BLKTRI(v.data(), p.data(), q.data(), r.data(), c);
  V col = V(v0.begin(), v0.begin() + c), col2 = col;
  BLKPQV(col.data(), p.data(), q.data(), r.data(), c);
  BLKMVS(col2.data(), p.data(), r.data(), c);
  for (int i = 0; i < c; ++i) {
    double pqr0 = 0.0, pr0 = 0.0;
    for (int k = 0; k < c; ++k) {
      double qr = 0.0;
      for (int l = 0; l < c; ++l) qr += at(q, k, l) * at(r, l, 0);
      pqr0 += at(p, i, k) * qr;
      pr0 += at(p, i, k) * at(r, k, 0);
    }
    EXPECT_NEAR(col[i], v0[i] - pqr0, 1e-5);
    EXPECT_NEAR(col2[i], v0[i] - pr0, 1e-5);
    EXPECT_NEAR(v[i], v0[i] - pqr0, 1e-5);
  }
}

}  // namespace
}  // namespace braxo
