// The vector kernels: walking order for every kind of increment, sums first to last, the scaled
// norm at the ends of the range, and the modified Givens transformation.
#include "chemlib/numeric/vector_kernels.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace braxo {
namespace {

constexpr double INF = std::numeric_limits<double>::infinity();

// Storage position (0-based offset) of logical element i (1-based) of a vector of n elements
// with increment inc, written out independently of the kernels.
std::ptrdiff_t position(int n, int inc, int i) {
  if (inc >= 0) return static_cast<std::ptrdiff_t>(i - 1) * inc;
  return static_cast<std::ptrdiff_t>(n - i) * -inc;
}

std::vector<double> storage(size_t words, double first) {
  std::vector<double> v(words);
  for (size_t k = 0; k < words; ++k) v[k] = first + 1.25 * k * (k % 2 ? -1 : 1);
  return v;
}

TEST(VectorKernels, EveryIncrementWalksTheLogicalElementsInOrder) {
  constexpr int n = 5;
  for (int incx : {1, 3, -1, -2, 0}) {
    for (int incy : {1, 2, -1, -3}) {
      SCOPED_TRACE("INCX " + std::to_string(incx) + ", INCY " + std::to_string(incy));
      const std::vector<double> x = storage(16, 0.5);
      const std::vector<double> y0 = storage(16, -2.0);
      auto xi = [&](int i) { return x[position(n, incx, i)]; };

      std::vector<double> y = y0;
      DVAXPY(n, 0.75, x.data(), incx, y.data(), incy);
      std::vector<double> expected = y0;
      for (int i = 1; i <= n; ++i) expected[position(n, incy, i)] += 0.75 * xi(i);
      EXPECT_EQ(y, expected) << "DVAXPY";

      y = y0;
      DVCOPY(n, x.data(), incx, y.data(), incy);
      expected = y0;
      for (int i = 1; i <= n; ++i) expected[position(n, incy, i)] = xi(i);
      EXPECT_EQ(y, expected) << "DVCOPY";

      double sum = 0.0;
      for (int i = 1; i <= n; ++i) sum += xi(i) * y0[position(n, incy, i)];
      EXPECT_EQ(DVDOT(n, x.data(), incx, y0.data(), incy), sum) << "DVDOT";

      if (incx != 0) {
        std::vector<double> xs = x;
        y = y0;
        DVSWAP(n, xs.data(), incx, y.data(), incy);
        for (int i = 1; i <= n; ++i) {
          EXPECT_EQ(xs[position(n, incx, i)], y0[position(n, incy, i)]) << "DVSWAP x " << i;
          EXPECT_EQ(y[position(n, incy, i)], x[position(n, incx, i)]) << "DVSWAP y " << i;
        }
      }
    }
  }
}

TEST(VectorKernels, TheEdgesOfTheTable) {
  // A zero increment fills: the library's way of clearing a vector.
  const double zero = 0.0;
  std::vector<double> y = {1, 2, 3, 4, 5, 6};
  DVCOPY(5, &zero, 0, y.data(), 1);
  EXPECT_EQ(y, (std::vector<double>{0, 0, 0, 0, 0, 6}));

  // INCY = -1 pairs x(1) with the element stored last.
  const std::vector<double> x = {1, 10, 100}, z = {2, 3, 5};
  EXPECT_EQ(DVDOT(3, x.data(), 1, z.data(), -1), 1 * 5 + 10 * 3 + 100 * 2);

  // DA = 0: y untouched even by infinities; DVSCAL by 0 stores zeros over anything.
  y = {1, 2};
  const std::vector<double> infinite = {INF, -INF};
  DVAXPY(2, 0.0, infinite.data(), 1, y.data(), 1);
  EXPECT_EQ(y, (std::vector<double>{1, 2}));
  std::vector<double> s = {INF, -3.0, std::nan("")};
  DVSCAL(3, 0.0, s.data(), 1);
  for (double v : s) EXPECT_TRUE(v == 0.0 && !std::signbit(v));

  // Empty vectors.
  EXPECT_EQ(DVDOT(0, x.data(), 1, z.data(), 1), 0.0);
  EXPECT_EQ(DVASUM(0, x.data(), 1), 0.0);
  EXPECT_EQ(DVNRM2(-1, x.data(), 1), 0.0);

  // The first of equal largest magnitudes; zeros give 1; nothing gives 0.
  const std::vector<double> m = {1.0, -3.0, 3.0}, zeros = {0.0, 0.0};
  EXPECT_EQ(IDVMAX(3, m.data(), 1), 2);
  EXPECT_EQ(IDVMAX(2, zeros.data(), 1), 1);
  EXPECT_EQ(IDVMAX(0, m.data(), 1), 0);
  EXPECT_EQ(IDVMAX(1, m.data(), 1), 1);
  const std::vector<double> strided = {1.0, 9.0, -2.0, 9.0, 2.0};
  EXPECT_EQ(IDVMAX(3, strided.data(), 2), 2);  // elements 1, -2, 2

  EXPECT_EQ(DVDIFF(1.0 + 1e-17, 1.0), 0.0);
  const std::vector<double> v = {3.0, -4.0}, w = {1.0, 2.0};
  EXPECT_DOUBLE_EQ(DVWRMS(2, v.data(), w.data()), std::sqrt((9.0 + 4.0) / 2.0));
}

TEST(VectorKernels, UnrolledSumsKeepTheOrderFirstToLast) {
  std::mt19937 generator(17);
  std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
  std::uniform_int_distribution<int> exponent(-30, 30);
  for (int n = 1; n <= 13; ++n) {
    std::vector<double> x(n), y(n), x2(2 * n);
    for (int i = 0; i < n; ++i) {
      x[i] = std::ldexp(mantissa(generator), exponent(generator));
      y[i] = std::ldexp(mantissa(generator), exponent(generator));
      x2[2 * i] = x[i];
    }
    double dot = 0.0, asum = 0.0;
    for (int i = 0; i < n; ++i) {
      dot += x[i] * y[i];
      asum += std::fabs(x[i]);
    }
    EXPECT_EQ(DVDOT(n, x.data(), 1, y.data(), 1), dot) << n;
    EXPECT_EQ(DVDOT(n, x2.data(), 2, y.data(), 1), dot) << n;
    EXPECT_EQ(DVASUM(n, x.data(), 1), asum) << n;
    EXPECT_EQ(DVASUM(n, x2.data(), 2), asum) << n;
  }
}

TEST(VectorKernels, TheNormNeitherUnderflowsNorOverflows) {
  struct Case {
    std::vector<double> x;
    double norm;
  };
  const double r2 = std::sqrt(2.0);
  for (const Case& c : {Case{{3.0, 4.0}, 5.0}, Case{{1e-300, 1e-300}, 1e-300 * r2},
                        Case{{1e300, 1e300}, 1e300 * r2}, Case{{0.0, 0.0, 0.0}, 0.0},
                        Case{{0.0, 1e-200, 3e-200, 4e-200}, std::sqrt(26.0) * 1e-200},
                        Case{{1e-20, 3.0, 4.0}, 5.0},  // small, then mid range
                        Case{{3.0, 1e200, 4e200, 1e-30}, std::sqrt(17.0) * 1e200},  // mid, large
                        Case{{-1e-160, 1e170, -1e-170}, 1e170}}) {
    const double got = DVNRM2(static_cast<int>(c.x.size()), c.x.data(), 1);
    EXPECT_NEAR(got, c.norm, 1e-15 * c.norm) << c.x[0] << " ..";
  }
  const std::vector<double> strided = {3.0, 99.0, 4.0};
  EXPECT_EQ(DVNRM2(2, strided.data(), 2), 5.0);
}

// The rows (sqrt(d1)*x, sqrt(d2)*y) before and after a modified Givens transformation are related
// by a plane rotation: each column keeps its weighted length, and y(1) is eliminated.
TEST(ModifiedGivens, ItRotatesTheWeightedRowsAndZeroesTheSecondComponent) {
  struct Case {
    double d1, d2, x1, y1;
    double expected_flag;
  };
  for (const Case& c : {Case{1.0, 1.0, 3.0, 4.0, 1.0}, Case{1.0, 1.0, 4.0, 3.0, 0.0},
                        Case{2.0, 0.5, -1.0, 3.0, 1.0}, Case{1e-9, 1.0, 1.0, 1e-6, -1.0},
                        Case{1e9, 1e-3, 2.0, 5.0, -1.0}}) {
    SCOPED_TRACE(testing::Message() << c.d1 << " " << c.d2 << " " << c.x1 << " " << c.y1);
    double d1 = c.d1, d2 = c.d2, x1 = c.x1;
    double param[5] = {7, 7, 7, 7, 7};
    DVRTMG(d1, d2, x1, c.y1, param);
    EXPECT_EQ(param[0], c.expected_flag);
    std::vector<double> x = {c.x1, 1.5, -2.0}, y = {c.y1, 0.25, 4.0};
    const std::vector<double> x0 = x, y0 = y;
    DVROTM(3, x.data(), 1, y.data(), 1, param);
    EXPECT_NEAR(y[0], 0.0, 1e-12 * std::fabs(x[0]));
    EXPECT_NEAR(x[0], x1, 1e-12 * std::fabs(x1));
    for (int k = 0; k < 3; ++k) {
      const double before = c.d1 * x0[k] * x0[k] + c.d2 * y0[k] * y0[k];
      const double after = d1 * x[k] * x[k] + d2 * y[k] * y[k];
      EXPECT_NEAR(after, before, 1e-12 * before) << "column " << k;
    }
    // Rescaling kept the factors within the window.
    EXPECT_TRUE(d1 > 5.9604645e-8 && d1 < 16777216.0) << d1;
  }
}

TEST(ModifiedGivens, TheCasesOfTheTable) {
  // (1, 1, 3, 4): the second component dominates.
  double d1 = 1.0, d2 = 1.0, x1 = 3.0;
  double param[5] = {9, 9, 9, 9, 9};
  DVRTMG(d1, d2, x1, 4.0, param);
  EXPECT_EQ(param[0], 1.0);
  EXPECT_EQ(param[1], 0.75);  // H11
  EXPECT_EQ(param[4], 0.75);  // H22
  EXPECT_EQ(param[2], 9.0);   // implicit words untouched
  EXPECT_EQ(param[3], 9.0);
  EXPECT_DOUBLE_EQ(d1, 0.64);
  EXPECT_DOUBLE_EQ(d2, 0.64);
  EXPECT_EQ(x1, 6.25);

  // Nothing to eliminate: DFLAG -2 and nothing else changes.
  for (auto [dd2, y1] : {std::pair{1.0, 0.0}, std::pair{0.0, 2.0}}) {
    d1 = 2.0, d2 = dd2, x1 = 3.0;
    double p[5] = {9, 9, 9, 9, 9};
    DVRTMG(d1, d2, x1, y1, p);
    EXPECT_EQ(p[0], -2.0);
    EXPECT_EQ(std::vector<double>(p + 1, p + 5), (std::vector<double>{9, 9, 9, 9}));
    EXPECT_EQ(d1, 2.0);
    EXPECT_EQ(d2, dd2);
    EXPECT_EQ(x1, 3.0);
  }

  // A negative weight: the zero transformation.
  d1 = -1.0, d2 = 1.0, x1 = 3.0;
  DVRTMG(d1, d2, x1, 4.0, param);
  EXPECT_EQ(std::vector<double>(param, param + 5), (std::vector<double>{-1, 0, 0, 0, 0}));
  EXPECT_EQ(d1, 0.0);
  EXPECT_EQ(d2, 0.0);
  EXPECT_EQ(x1, 0.0);

  // DFLAG -2 applies the identity; the other forms use only their own words.
  std::vector<double> x = {1.0, 2.0}, y = {3.0, 4.0};
  const double identity[5] = {-2.0, INF, INF, INF, INF};
  DVROTM(2, x.data(), 1, y.data(), 1, identity);
  EXPECT_EQ(x, (std::vector<double>{1.0, 2.0}));
  EXPECT_EQ(y, (std::vector<double>{3.0, 4.0}));
  const double flag0[5] = {0.0, INF, 2.0, 0.5, INF};  // H21 = 2, H12 = 0.5
  DVROTM(2, x.data(), 1, y.data(), -1, flag0);        // pairs (1, 4) and (2, 3)
  EXPECT_EQ(x, (std::vector<double>{1.0 + 0.5 * 4.0, 2.0 + 0.5 * 3.0}));
  EXPECT_EQ(y, (std::vector<double>{2.0 * 2.0 + 3.0, 2.0 * 1.0 + 4.0}));
}

}  // namespace
}  // namespace braxo
