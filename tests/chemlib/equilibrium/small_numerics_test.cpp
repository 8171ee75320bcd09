// The solver's small dense solver against the numerical library's LU solve, and the cleaning and
// maximum routines.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "chemlib/equilibrium/small_numerics.hpp"
#include "chemlib/numeric/dense_lu.hpp"

namespace braxo {
namespace {

// x of A x = b by the numerical library's LU with partial pivoting.
std::vector<double> dense_solution(std::vector<double> a, int32_t lda, int32_t n,
                                   std::vector<double> b) {
  std::vector<int32_t> pivots(static_cast<size_t>(n));
  int32_t info = 0;
  SGEFA(a.data(), lda, n, pivots.data(), info);
  EXPECT_EQ(info, 0);
  DLUSLV(a.data(), lda, n, pivots.data(), b.data(), 0);
  return b;
}

TEST(SmallDenseSolver, AgreesWithDenseSolves) {
  struct Case {
    int32_t lda, n;
    std::vector<double> a;  // column-major, lda rows
    std::vector<double> b;
  };
  // Orders 1 to 4; pivoting needed (zero diagonal); rows of very different scale; a leading
  // dimension above the order.
  const std::vector<Case> cases = {
      {1, 1, {4.0}, {2.0}},
      {2, 2, {0.0, 3.0, 2.0, 1.0}, {4.0, 5.0}},
      {3, 3, {2.0, 1.0e6, 0.5, -1.0, 3.0e6, 0.25, 4.0, -2.0e6, 1.0}, {1.0, 2.0e6, -3.0}},
      {5, 4, {4, 1, 0, 2, 99, 1, 5, 2, 0, 99, 0, 2, 6, 1, 99, 2, 0, 1, 7, 99},
       {1.0, -2.0, 3.0, 0.5}},
  };
  for (const Case& k : cases) {
    const std::vector<double> expected = dense_solution(k.a, k.lda, k.n, k.b);
    std::vector<double> a = k.a, b = k.b;
    int32_t ierr = -1;
    SJLSOL(k.lda, a.data(), b.data(), k.n, ierr);
    ASSERT_EQ(ierr, 0) << k.n;
    for (int32_t i = 0; i < k.n; ++i)
      EXPECT_NEAR(b[static_cast<size_t>(i)], expected[static_cast<size_t>(i)],
                  1.0E-12 * (1.0 + std::fabs(expected[static_cast<size_t>(i)])))
          << k.n << " " << i;
  }
}

TEST(SmallDenseSolver, SingularSystemsAreRefused) {
  int32_t ierr = 0;
  // A zero row.
  std::vector<double> a = {1.0, 0.0, 2.0, 0.0}, b = {1.0, 1.0};
  SJLSOL(2, a.data(), b.data(), 2, ierr);
  EXPECT_EQ(ierr, 1);
  // Dependent rows.
  a = {1.0, 2.0, 2.0, 4.0};
  b = {1.0, 2.0};
  SJLSOL(2, a.data(), b.data(), 2, ierr);
  EXPECT_EQ(ierr, 1);
  // A leading dimension below the order.
  a = {1.0, 0.0, 0.0, 1.0};
  SJLSOL(1, a.data(), b.data(), 2, ierr);
  EXPECT_EQ(ierr, 1);
  // Order 1 with a zero.
  a = {0.0};
  SJLSOL(1, a.data(), b.data(), 1, ierr);
  EXPECT_EQ(ierr, 1);
}

TEST(SmallNumerics, CleaningAndMaximum) {
  double v = 1.0E-14;
  SJZERO(v, 1.0);
  EXPECT_EQ(v, 0.0);
  v = 2.0E-13;
  SJZERO(v, 1.0);
  EXPECT_EQ(v, 2.0E-13);
  v = 1.0E-300;
  SJZERO(v, 0.0);
  EXPECT_EQ(v, 1.0E-300);
  double largest = 2.0;
  SJAMAX(-3.0, largest);
  EXPECT_EQ(largest, 3.0);
  SJAMAX(1.0, largest);
  EXPECT_EQ(largest, 3.0);
}

}  // namespace
}  // namespace braxo
