// Dense and banded LU: pivots, zero pivots, condition estimates against exact condition numbers,
// solutions, determinants and inverses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "chemlib/numeric/banded_lu.hpp"
#include "chemlib/numeric/dense_lu.hpp"

namespace braxo {
namespace {

// A column-major n-by-n matrix with leading dimension ld (ld > n shows a wrong stride).
struct Matrix {
  int32_t n, ld;
  std::vector<double> a;
  // Every word starts as -777.0, so the padding in rows n+1 to ld can later be checked for stray
  // writes. The size is widened before multiplying so that the product is not formed in 32 bits.
  Matrix(int32_t n_, int32_t ld_) : n(n_), ld(ld_), a(static_cast<size_t>(ld_) * n_, -777.0) {}
  // Indices count from 1 and columns are contiguous: with ld = 4, element (2,3) is a[1 + 2*4] =
  // a[9].
  double& operator()(int32_t i, int32_t j) { return a[(i - 1) + static_cast<size_t>(j - 1) * ld]; }
  double operator()(int32_t i, int32_t j) const {
    return a[(i - 1) + static_cast<size_t>(j - 1) * ld];
  }
  // Sums over the leading n rows alone, so the padding never enters the product.
  std::vector<double> times(const std::vector<double>& x) const {
    std::vector<double> y(n, 0.0);
    for (int32_t j = 1; j <= n; ++j)
      for (int32_t i = 1; i <= n; ++i) y[i - 1] += (*this)(i, j) * x[j - 1];
    return y;
  }
};

// The default of one spare row makes LDA differ from N, so a routine that steps by N instead of
// LDA reads wrong elements.
Matrix from_rows(const std::vector<std::vector<double>>& rows, int32_t extra_ld = 1) {
  const int32_t n = static_cast<int32_t>(rows.size());
  Matrix m(n, n + extra_ld);
  for (int32_t i = 1; i <= n; ++i)
    for (int32_t j = 1; j <= n; ++j) m(i, j) = rows[i - 1][j - 1];
  return m;
}

Matrix random_matrix(int32_t n, unsigned seed) {
  // A fixed seed gives the same matrix on each run with a given standard library.
  std::mt19937 generator(seed);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  Matrix m(n, n + 3);
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t i = 1; i <= n; ++i) m(i, j) = value(generator);
  return m;
}

// Joins the two parts of a determinant: {2.5, -1} stands for 2.5 * 10^-1 = 0.25.
double determinant(const double det[2]) { return det[0] * std::pow(10.0, det[1]); }

TEST(DenseLu, PivotsZeroPivotsAndDeterminantsOfSmallMatrices) {
  struct Case {
    const char* what;
    std::vector<std::vector<double>> rows;
    // Entry k is the row exchanged with row k at step k; the last entry is n. Swapping the rows of
    // a 2x2 matrix gives {2, 2}.
    std::vector<int32_t> ipvt;
    // 0 when no pivot is zero, otherwise the index of the last zero pivot: ones(3) loses pivots 2
    // and 3 and reports 3.
    int32_t info;
    double rcond;  // < 0: not checked
    // Mantissa and power of ten, so the determinant 100 of diag(2, 50) is 1.0 and 2.0. A singular
    // matrix gives 0.0 and 0.0.
    double det1, det2;
  };
  const std::vector<Case> cases = {
      {"1x1 zero", {{0.0}}, {1}, 1, 0.0, 0.0, 0.0},
      {"1x1", {{-4.0}}, {1}, 0, 1.0, -4.0, 0.0},
      {"ones(3)", {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, {1, 2, 3}, 3, 0.0, 0.0, 0.0},
      {"zeros(3)", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {1, 2, 3}, 3, 0.0, 0.0, 0.0},
      {"identity", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {1, 2, 3}, 0, 1.0, 1.0, 0.0},
      {"diag(0.5, 0.5)", {{0.5, 0}, {0, 0.5}}, {1, 2}, 0, 1.0, 2.5, -1.0},
      // An estimate: z = (0.5, 0.02)/0.52 after trans(U), then ||z|| = 0.2504/0.52 after U.
      {"diag(2, 50)", {{2, 0}, {0, 50}}, {1, 2}, 0, 0.52 / 0.2504 / 50.0, 1.0, 2.0},
      {"tie keeps the upper row", {{2, 1}, {-2, 3}}, {1, 2}, 0, -1.0, 8.0, 0.0},
      {"exchange flips the sign", {{0, 2}, {3, 0}}, {2, 2}, 0, -1.0, -6.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Matrix a = from_rows(c.rows);
    const int32_t n = a.n;
    // Values no factorization returns, so an output left unwritten shows up in the comparisons
    // below.
    std::vector<int32_t> ipvt(n, -1);
    int32_t info = -5;
    Matrix f = a;
    SGEFA(f.a.data(), f.ld, n, ipvt.data(), info);
    EXPECT_EQ(ipvt, c.ipvt);
    EXPECT_EQ(info, c.info);

    Matrix g = a;
    std::vector<double> z(n);
    double rcond = -1.0;
    // DLUCON receives the unfactored copy and factors it itself; the result must equal what SGEFA
    // left in f, bit for bit.
    DLUCON(g.a.data(), g.ld, n, ipvt.data(), rcond, z.data());
    EXPECT_EQ(g.a, f.a);  // the same factors
    if (c.rcond >= 0.0) {
      EXPECT_DOUBLE_EQ(rcond, c.rcond);
    }
    // Holds for the singular matrices too, where a plain division by a zero pivot would give
    // infinities or NaN.
    for (double v : z) EXPECT_TRUE(std::isfinite(v));

    double det[2] = {-9.0, -9.0};
    std::vector<double> work(n);
    // JOB 10 asks for the determinant alone, which exists for the singular cases as well.
    DLUINV(f.a.data(), f.ld, n, ipvt.data(), det, work.data(), 10);
    EXPECT_EQ(det[0], c.det1);
    EXPECT_EQ(det[1], c.det2);
  }
}

TEST(DenseLu, OneByOneSolvesByDivision) {
  double a = 4.0, b = 10.0;
  int32_t ipvt = 0, info = 0;
  SGEFA(&a, 1, 1, &ipvt, info);
  DLUSLV(&a, 1, 1, &ipvt, &b, 0);
  EXPECT_EQ(b, 2.5);
}

// The inverse of the Hilbert matrix has integer entries with a closed form, so the exact
// condition number in the 1-norm is known.
struct Hilbert {
  Matrix h;
  std::vector<std::vector<double>> inverse;
  double kappa1 = 0.0;
  explicit Hilbert(int32_t n) : h(n, n + 2), inverse(n, std::vector<double>(n)) {
    // Multiplies and divides in turn; after step i, r is itself a binomial coefficient, so each
    // division is exact. For (5, 2), r goes 1, 4, 10.
    auto binomial = [](int64_t top, int64_t k) {
      int64_t r = 1;
      for (int64_t i = 1; i <= k; ++i) r = r * (top - k + i) / i;
      return r;
    };
    for (int32_t i = 1; i <= n; ++i)
      for (int32_t j = 1; j <= n; ++j) {
        h(i, j) = 1.0 / (i + j - 1);
        const int64_t c = binomial(i + j - 2, i - 1);
        // Magnitude of the inverse entry, kept in 64-bit integers to stay exact. For n = 2 the
        // entry (1,1) is 1*2*2*1 = 4 and (1,2) is 2*1*3*1 = 6.
        const int64_t v =
            (i + j - 1) * binomial(n + i - 1, n - j) * binomial(n + j - 1, n - i) * c * c;
        // Signs alternate like a chessboard: an odd i + j is negative, so the (1,2) entry above
        // becomes -6.
        inverse[i - 1][j - 1] = static_cast<double>((i + j) % 2 ? -v : v);
      }
    // The 1-norm is the largest column sum of absolute values. For n = 2 the norms are 1.5 and 18,
    // giving a condition number of 27.
    double norm = 0.0, inverse_norm = 0.0;
    for (int32_t j = 1; j <= n; ++j) {
      double s = 0.0, t = 0.0;
      for (int32_t i = 1; i <= n; ++i) {
        s += std::fabs(h(i, j));
        t += std::fabs(inverse[i - 1][j - 1]);
      }
      norm = std::max(norm, s);
      inverse_norm = std::max(inverse_norm, t);
    }
    kappa1 = norm * inverse_norm;
  }
};

TEST(DenseLu, HilbertMatricesAgainstTheirExactConditionNumbers) {
  struct Case {
    int32_t n;
    double kappa1;  // the published value, to 4 digits
  };
  for (const Case& c : {Case{4, 28375.0}, Case{5, 943656.0}, Case{6, 2.907e7}, Case{8, 3.387e10}}) {
    SCOPED_TRACE("H" + std::to_string(c.n));
    const Hilbert hilbert(c.n);
    // Checks the closed form itself before it is used as a reference; the tolerance matches four
    // published digits.
    EXPECT_NEAR(hilbert.kappa1, c.kappa1, 5e-4 * c.kappa1);
    Matrix a = hilbert.h;
    std::vector<int32_t> ipvt(c.n);
    std::vector<double> z(c.n);
    double rcond = 0.0;
    // Besides the estimate this leaves the factors in a and the pivots in ipvt, which the solve
    // and the determinant below depend on.
    DLUCON(a.a.data(), a.ld, c.n, ipvt.data(), rcond, z.data());
    // The estimate may fall short of the true condition number by up to a factor of 10, but may
    // exceed it by no more than 0.1 percent, a margin for rounding.
    EXPECT_GE(1.0 / rcond, hilbert.kappa1 / 10.0);
    EXPECT_LE(1.0 / rcond, 1.001 * hilbert.kappa1);

    // The right-hand side is the matrix times a vector of ones, so the exact solution is all ones.
    std::vector<double> b = hilbert.h.times(std::vector<double>(c.n, 1.0));
    DLUSLV(a.a.data(), a.ld, c.n, ipvt.data(), b.data(), 0);
    // The error allowed grows with the condition number: about 6e-11 for H4, but about 8e-5 for
    // H8.
    for (double v : b) EXPECT_NEAR(v, 1.0, 10.0 * hilbert.kappa1 * std::ldexp(1.0, -52));

    if (c.n == 4) {
      double det[2];
      std::vector<double> work(c.n);
      DLUINV(a.a.data(), a.ld, c.n, ipvt.data(), det, work.data(), 10);
      // The determinant is about 1.65e-7, so it should come back as roughly 1.65 and -7, with the
      // mantissa from 1 up to but not including 10.
      EXPECT_NEAR(determinant(det), 1.0 / 6048000.0, 1e-9 / 6048000.0);
      EXPECT_TRUE(std::fabs(det[0]) >= 1.0 && std::fabs(det[0]) < 10.0);
    }
  }
}

TEST(DenseLu, AnyNonzeroJobSolvesTheTranspose) {
  // The zero in the top left corner forces a row exchange at the first step, and the matrix is not
  // symmetric, so a solve with its transpose gives a different answer.
  const Matrix a = from_rows({{0.0, 2.0, 1.0}, {3.0, -1.0, 4.0}, {1.0, 5.0, -2.0}});
  Matrix f = a;
  std::vector<int32_t> ipvt(3);
  int32_t info = 0;
  SGEFA(f.a.data(), f.ld, 3, ipvt.data(), info);
  ASSERT_EQ(info, 0);
  const std::vector<double> x = {1.0, -2.0, 0.5};
  std::vector<double> b0 = a.times(x);
  DLUSLV(f.a.data(), f.ld, 3, ipvt.data(), b0.data(), 0);
  // trans(A)*x, formed directly.
  for (int32_t job : {1, 7}) {
    std::vector<double> bt(3, 0.0);
    for (int32_t i = 1; i <= 3; ++i)
      for (int32_t j = 1; j <= 3; ++j) bt[i - 1] += a(j, i) * x[j - 1];
    // The same right-hand side is also solved with JOB 0 and has to miss x clearly; otherwise a
    // routine that ignores JOB could pass.
    std::vector<double> wrong = bt;
    DLUSLV(f.a.data(), f.ld, 3, ipvt.data(), bt.data(), job);
    DLUSLV(f.a.data(), f.ld, 3, ipvt.data(), wrong.data(), 0);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(bt[k], x[k], 1e-14) << "JOB " << job;
      EXPECT_NEAR(b0[k], x[k], 1e-14);
    }
    EXPECT_GT(std::fabs(wrong[0] - x[0]) + std::fabs(wrong[1] - x[1]), 0.1);
  }
}

TEST(DenseLu, InverseOfARandomMatrixAndTheJobsOfTheInverse) {
  constexpr int32_t n = 50;
  const Matrix a = random_matrix(n, 5);
  Matrix f = a;
  std::vector<int32_t> ipvt(n);
  int32_t info = 0;
  SGEFA(f.a.data(), f.ld, n, ipvt.data(), info);
  ASSERT_EQ(info, 0);

  // JOB 10: the determinant only, A unchanged.
  Matrix g = f;
  double det[2] = {0.0, 0.0};
  std::vector<double> work(n);
  DLUINV(g.a.data(), g.ld, n, ipvt.data(), det, work.data(), 10);
  EXPECT_EQ(g.a, f.a);

  // JOB 1: the inverse only, DET untouched.
  double untouched[2] = {123.0, 456.0};
  // Overwrites the factors in g with the inverse, so later calls that need factors start from f.
  DLUINV(g.a.data(), g.ld, n, ipvt.data(), untouched, work.data(), 1);
  EXPECT_EQ(untouched[0], 123.0);
  EXPECT_EQ(untouched[1], 456.0);
  // Largest deviation of any element of inverse times matrix from the identity.
  double worst = 0.0;
  for (int32_t i = 1; i <= n; ++i)
    for (int32_t j = 1; j <= n; ++j) {
      double s = 0.0;
      for (int32_t k = 1; k <= n; ++k) s += g(i, k) * a(k, j);
      worst = std::max(worst, std::fabs(s - (i == j ? 1.0 : 0.0)));
    }
  EXPECT_LE(worst, 1e-12);
  // Words outside the leading block untouched.
  for (int32_t j = 1; j <= n; ++j)
    for (int32_t i = n + 1; i <= g.ld; ++i) EXPECT_EQ(g(i, j), -777.0);

  // JOB 11: the same determinant as JOB 10, then the same inverse.
  Matrix h = f;
  // Left unset because JOB 11 has to fill both words.
  double det11[2];
  DLUINV(h.a.data(), h.ld, n, ipvt.data(), det11, work.data(), 11);
  EXPECT_EQ(det11[0], det[0]);
  EXPECT_EQ(det11[1], det[1]);
  // Compares whole arrays, padding included, with the inverse that JOB 1 produced from the same
  // factors.
  EXPECT_EQ(h.a, g.a);
}

TEST(DenseLu, ShapesOutsideTheLimitsAreRefused) {
  std::vector<double> a = {1.0, 2.0, 3.0, 4.0};
  const std::vector<double> before = a;
  // The -3 marks show whether a refused call wrote any pivots.
  int32_t ipvt[2] = {-3, -3}, info = 0;
  double rcond = 5.0, z[2];
  SGEFA(a.data(), 1, 2, ipvt, info);  // LDA < N
  EXPECT_EQ(info, -1);
  // N = 0 is refused as well; with no INFO argument to report it, the sign is RCOND = 0.
  DLUCON(a.data(), 2, 0, ipvt, rcond, z);
  EXPECT_EQ(rcond, 0.0);
  EXPECT_EQ(a, before);
  EXPECT_EQ(ipvt[0], -3);
}

// A band matrix with ML subdiagonals and MU superdiagonals in band storage, and the same matrix
// dense.
struct Band {
  int32_t n, ml, mu, lda;
  std::vector<double> abd;
  Matrix dense;
  // The leading dimension has ML rows more than the band itself needs, because row exchanges can
  // push elements up to ML places further above the diagonal. Storage outside the band starts as
  // 99.0, so a routine that takes those words for zeros gives wrong results.
  Band(int32_t n_, int32_t ml_, int32_t mu_, unsigned seed)
      : n(n_),
        ml(ml_),
        mu(mu_),
        lda(2 * ml_ + mu_ + 1),
        abd(static_cast<size_t>(lda) * n_, 99.0),
        dense(n_, n_) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    // The storage row of the diagonal. Element (i,j) goes to row i - j + m of column j: with ML =
    // 2 and MU = 1, m is 4 and (3,1) lands in row 6, the last of the 6.
    const int32_t m = ml + mu + 1;
    for (int32_t j = 1; j <= n; ++j)
      for (int32_t i = 1; i <= n; ++i) {
        const bool in_band = i - j <= ml && j - i <= mu;
        // Small diagonal entries force row exchanges.
        const double v = in_band ? (i == j ? 0.01 : 1.0) * value(generator) : 0.0;
        dense(i, j) = v;
        if (in_band) abd[(i - j + m - 1) + static_cast<size_t>(j - 1) * lda] = v;
      }
  }
};

TEST(BandedLu, TheBandedTrioEqualsTheDenseRoutines) {
  struct Case {
    int32_t n, ml, mu;
  };
  // ML = 0 and MU = 0 are the triangular extremes.
  for (const Case& c : {Case{7, 2, 1}, Case{8, 1, 3}, Case{6, 0, 2}, Case{5, 3, 0}}) {
    SCOPED_TRACE(testing::Message() << "N " << c.n << " ML " << c.ml << " MU " << c.mu);
    Band band(c.n, c.ml, c.mu, 11u + c.n);
    Matrix dense = band.dense;
    std::vector<int32_t> ipvt_band(c.n), ipvt_dense(c.n);
    std::vector<double> z(c.n);
    double rcond_band = 0.0, rcond_dense = 0.0;
    // Both calls factor their matrix and estimate its condition. z is scratch shared by the two,
    // so its contents are not compared.
    DBLCON(band.abd.data(), band.lda, c.n, c.ml, c.mu, ipvt_band.data(), rcond_band, z.data());
    DLUCON(dense.a.data(), dense.ld, c.n, ipvt_dense.data(), rcond_dense, z.data());
    EXPECT_EQ(ipvt_band, ipvt_dense);
    EXPECT_NEAR(rcond_band, rcond_dense, 1e-13 * rcond_dense);
    if (c.ml == 0) {
      // Without subdiagonals no row below can be exchanged, so each pivot row is its own.
      for (int32_t k = 1; k <= c.n; ++k) EXPECT_EQ(ipvt_band[k - 1], k);
    } else {
      // Confirms that the small diagonal did force an exchange; without one the extra storage rows
      // would go untested.
      bool exchanged = false;
      for (int32_t k = 1; k <= c.n; ++k) exchanged |= ipvt_band[k - 1] != k;
      EXPECT_TRUE(exchanged);
    }
    // JOB 0 solves with the matrix and 1 with its transpose, both from the factors made above.
    for (int32_t job : {0, 1}) {
      std::vector<double> b(c.n), d(c.n);
      for (int32_t i = 0; i < c.n; ++i) b[i] = d[i] = 1.0 + i;
      DBLSLV(band.abd.data(), band.lda, c.n, c.ml, c.mu, ipvt_band.data(), b.data(), job);
      DLUSLV(dense.a.data(), dense.ld, c.n, ipvt_dense.data(), d.data(), job);
      for (int32_t i = 0; i < c.n; ++i) EXPECT_NEAR(b[i], d[i], 1e-12 * (1.0 + std::fabs(d[i])));
    }
    int32_t info = 0;
    // The same seed rebuilds the unfactored band, so DBLFAC alone must reproduce the factors that
    // DBLCON left.
    Band again(c.n, c.ml, c.mu, 11u + c.n);
    DBLFAC(again.abd.data(), again.lda, c.n, c.ml, c.mu, ipvt_band.data(), info);
    EXPECT_EQ(info, 0);
    EXPECT_EQ(again.abd, band.abd);
  }
}

TEST(BandedLu, ABandOfZerosHasItsLastZeroPivotAndNoCondition) {
  // One subdiagonal and one superdiagonal need 2*1 + 1 + 1 = 4 storage rows for each of the 5
  // columns.
  std::vector<double> abd(4 * 5, 0.0);
  std::vector<int32_t> ipvt(5);
  std::vector<double> z(5);
  double rcond = 1.0;
  DBLCON(abd.data(), 4, 5, 1, 1, ipvt.data(), rcond, z.data());
  EXPECT_EQ(rcond, 0.0);
  for (double v : z) EXPECT_TRUE(std::isfinite(v));
  int32_t info = 0;
  DBLFAC(abd.data(), 4, 5, 1, 1, ipvt.data(), info);
  // Each of the five pivots is zero, and the last one is reported.
  EXPECT_EQ(info, 5);
  DBLFAC(abd.data(), 3, 5, 1, 1, ipvt.data(), info);  // LDA < 2*ML+MU+1
  EXPECT_EQ(info, -1);
}

}  // namespace
}  // namespace braxo
