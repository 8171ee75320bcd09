#include "solvers/line_solver.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "support/global_state.hpp"

namespace braxo {
namespace {

// Lines live at fixed places of F: AP, APLUS, AMINUS, SU, X, each kMax words apart.
constexpr int32_t kMax = 40;
constexpr int32_t kAp = 2000, kPlus = kAp + kMax, kMinus = kPlus + kMax, kSu = kMinus + kMax,
                  kX = kSu + kMax;

class Trislv : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::reset_global_state();
    TINY = 1.0e-10f;
    for (int32_t i = kAp; i < kX + kMax; ++i) F[i] = 0.0f;
  }
  void TearDown() override { testing_support::reset_global_state(); }

  static void put(int32_t l0, const std::vector<double>& v) {
    for (size_t i = 0; i < v.size(); ++i) F[l0 + 1 + static_cast<int32_t>(i)] = static_cast<float>(v[i]);
  }
  static std::vector<double> x_of(int32_t n) {
    std::vector<double> x(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) x[static_cast<size_t>(i)] = F[kX + 1 + i];
    return x;
  }
};

// Dense double solve of the line: cell i has diagonal AP + APLUS + AMINUS and the links
// -APLUS to i+1, -AMINUS to i-1; the closing links join cells N and 1.
std::vector<double> dense_solve(const std::vector<double>& ap, const std::vector<double>& plus,
                                const std::vector<double>& minus, const std::vector<double>& su) {
  const size_t n = ap.size();
  std::vector<std::vector<double>> a(n, std::vector<double>(n + 1, 0.0));
  for (size_t i = 0; i < n; ++i) {
    a[i][i] += ap[i] + plus[i] + minus[i];
    a[i][(i + 1) % n] -= plus[i];
    a[i][(i + n - 1) % n] -= minus[i];
    a[i][n] = su[i];
  }
  for (size_t k = 0; k < n; ++k) {
    size_t p = k;
    for (size_t i = k + 1; i < n; ++i)
      if (std::fabs(a[i][k]) > std::fabs(a[p][k])) p = i;
    std::swap(a[k], a[p]);
    for (size_t i = k + 1; i < n; ++i) {
      const double m = a[i][k] / a[k][k];
      for (size_t j = k; j <= n; ++j) a[i][j] -= m * a[k][j];
    }
  }
  std::vector<double> x(n);
  for (size_t k = n; k-- > 0;) {
    double s = a[k][n];
    for (size_t j = k + 1; j < n; ++j) s -= a[k][j] * x[j];
    x[k] = s / a[k][k];
  }
  return x;
}

TEST_F(Trislv, ThreeCellLinesOpenAndPeriodic) {
  struct Case {
    const char* name;
    double closing;
    std::vector<double> expected;
  };
  for (const Case& c : {Case{"periodic", 1.0, {0.5, 0.25, 0.25}},
                        Case{"open", 0.0, {0.625, 0.25, 0.125}}}) {
    SCOPED_TRACE(c.name);
    put(kAp, {1, 1, 1});
    put(kPlus, {1, 1, c.closing});
    put(kMinus, {c.closing, 1, 1});
    put(kSu, {1, 0, 0});
    TRISLV(kAp, kPlus, kMinus, kSu, kX, 3);
    const std::vector<double> x = x_of(3);
    for (size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(static_cast<float>(x[i]), c.expected[i]);
  }
}

TEST_F(Trislv, OneCellDividesAndChangesNothingElse) {
  put(kAp, {4});
  put(kSu, {2});
  put(kPlus, {3});
  TRISLV(kAp, kPlus, kMinus, kSu, kX, 1);
  EXPECT_FLOAT_EQ(F[kX + 1], 0.5f);
  EXPECT_FLOAT_EQ(F[kAp + 1], 4.0f);
  EXPECT_FLOAT_EQ(F[kSu + 1], 2.0f);
}

// A line tied to nothing but itself (a closed column whose central coefficients are nothing, or
// a seed below round-off) fixes the differences between its cells, not their level: the last
// cell is taken as the level, and every cell's equation holds, instead of round-off divided by a
// vanishing pivot (infinite or not a number at 0). One cell without a coefficient keeps 0.
TEST_F(Trislv, ClosedLineTakesItsLastCellAsTheLevel) {
  const std::vector<double> plus = {2, 3, 1, 0}, minus = {0, 2, 3, 1}, su = {1, -2, 0.5, 0.5};
  for (double seed : {0.0, 1.0e-27}) {
    SCOPED_TRACE(seed);
    TINY = seed == 0.0 ? 1.0e-10f : 1.0e-30f;
    put(kAp, std::vector<double>(4, seed));
    put(kPlus, plus);
    put(kMinus, minus);
    put(kSu, su);
    TRISLV(kAp, kPlus, kMinus, kSu, kX, 4);
    const std::vector<double> x = x_of(4);
    EXPECT_EQ(x[3], 0.0);
    for (size_t i = 0; i < 4; ++i) {
      const double up = i < 3 ? x[i + 1] : 0.0, down = i > 0 ? x[i - 1] : 0.0;
      EXPECT_NEAR((plus[i] + minus[i]) * x[i] - plus[i] * up - minus[i] * down, su[i], 1.0e-5)
          << "cell " << i + 1;
    }
  }
  put(kAp, {0});
  put(kSu, {1});
  put(kPlus, {0});
  TRISLV(kAp, kPlus, kMinus, kSu, kX, 1);
  EXPECT_EQ(F[kX + 1], 0.0f);
}

TEST_F(Trislv, OpenLineLeavesTheClosingLinkInApOne) {
  put(kAp, {1, 2, 3, 4});
  put(kPlus, {1, 1, 1, 0});
  put(kMinus, {0, 1, 1, 1});
  put(kSu, {1, 2, 3, 4});
  TRISLV(kAp, kPlus, kMinus, kSu, kX, 4);
  EXPECT_EQ(F[kAp + 1], 0.0f);
}

// Random lines against the dense solve: open, periodic with unequal closing links, and the
// reciprocal storage (minus links = plus links of the previous cell), open and periodic.
TEST_F(Trislv, RandomLinesMatchTheDenseSolve) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (int32_t n : {2, 3, 7, 19, 33}) {
    for (int variant = 0; variant < 4; ++variant) {
      SCOPED_TRACE(::testing::Message() << "n=" << n << " variant=" << variant);
      const bool periodic = variant == 1 || variant == 3;
      const bool reciprocal = variant >= 2;
      std::vector<double> ap(n), plus(n), minus(n), su(n);
      for (int32_t i = 0; i < n; ++i) {
        ap[i] = 0.05 + 0.5 * u(gen);
        plus[i] = 0.5 + 1.5 * u(gen);
        minus[i] = 0.5 + 1.5 * u(gen);
        su[i] = 2.0 * u(gen) - 1.0;
      }
      if (reciprocal) {
        for (int32_t i = 1; i < n; ++i) minus[i] = plus[i - 1];
        minus[0] = periodic ? plus[n - 1] : 0.0;
      }
      if (!periodic) {
        plus[n - 1] = 0.0;
        minus[0] = 0.0;
      } else if (!reciprocal) {
        plus[n - 1] = 0.7;  // closing links of different sizes
        minus[0] = 1.3;
      }
      const std::vector<double> expected = dense_solve(ap, plus, minus, su);
      put(kAp, ap);
      put(kSu, su);
      int32_t minus_l0 = kMinus;
      if (reciprocal) {
        // The plus links one word after a word that must not matter: AMINUS = APLUS - 1.
        put(kPlus, plus);
        F[kPlus] = 123.0f;
        minus_l0 = kPlus - 1;
      } else {
        put(kPlus, plus);
        put(kMinus, minus);
      }
      TRISLV(kAp, kPlus, minus_l0, kSu, kX, n);
      const std::vector<double> x = x_of(n);
      double scale = 0.0;
      for (double v : expected) scale = std::max(scale, std::fabs(v));
      for (int32_t i = 0; i < n; ++i) EXPECT_NEAR(x[i], expected[i], 2.0e-5 * scale) << i;
    }
  }
}

TEST_F(Trislv, SmallValueModeFlushesTinyEliminatedSources) {
  TINY = 1.0e-20f;
  put(kAp, {1, 1, 1});
  put(kPlus, {1, 1, 0});
  put(kMinus, {0, 1, 1});
  put(kSu, {0, 5.0e-19, 0});
  TRISLV(kAp, kPlus, kMinus, kSu, kX, 3);
  EXPECT_EQ(F[kSu + 2], 0.0f);
  for (int32_t i = 1; i <= 3; ++i) EXPECT_EQ(F[kX + i], 0.0f);
}

}  // namespace
}  // namespace braxo
