// GAUSSJ, GAUSJC and GLEG10: inverses and solutions against hand values and residuals, the pivot
// order, singular matrices, and the quadrature's exactness.
#include "models/radiation/gauss_jordan.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "control/env/file_references.hpp"
#include "control/run_state.hpp"
#include "util/messages/stop.hpp"
#include "models/radiation/gauss_legendre.hpp"
#include "support/global_state.hpp"
#include "support/slab_run.hpp"
#include "window/console/recorded_unit.hpp"

namespace braxo {
namespace {

using testing_support::has_line;
using testing_support::RecordedUnit;

// Gives each test clean global state and a recorder on unit 21. LUPRT and entry 14 of the file
// table both point at that unit, so text written through either one can be read back with
// printed().
class GaussJordan : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::reset_global_state();
    printed_ = std::make_unique<RecordedUnit>(kPrintUnit);
    LUPRT = kPrintUnit;
    FREFTB[14].LU = kPrintUnit;
  }
  // The recorder goes before the global state is reset, the reverse of the order in SetUp.
  void TearDown() override {
    printed_.reset();
    testing_support::reset_global_state();
  }
  std::vector<std::string> printed() { return printed_->records(); }
  // Makes this run 1 of 2, so that the stops provoked below happen while another run is still to
  // come.
  static void runs_left() {
    IMAIN = 1;
    NRUN = 2;
  }
  static constexpr int32_t kPrintUnit = 21;
  std::unique_ptr<RecordedUnit> printed_;
};

// A(j, k) of a store with leading dimension l.
template <class Store>
auto& at(Store& a, int32_t l, int32_t j, int32_t k) {
  // Indices count from 1 and columns are contiguous: with l = 50, A(2,1) is element 1 and A(1,2)
  // is element 50.
  return a[static_cast<size_t>((j - 1) + (k - 1) * l)];
}

TEST_F(GaussJordan, TwoByTwoInverseAndItsPivotOrder) {
  // (1,2;3,4): the first pivot is 4 at (2,2), the second the remaining (1,1) element.
  std::vector<float> a(2500), b(2500);
  at(a, 50, 1, 1) = 1, at(a, 50, 1, 2) = 2, at(a, 50, 2, 1) = 3, at(a, 50, 2, 2) = 4;
  at(b, 50, 1, 1) = 5, at(b, 50, 2, 1) = 6;
  // Both stores are overwritten: a becomes the inverse and b the solution.
  GAUSSJ(a.data(), 2, 50, b.data(), 1, 50);
  EXPECT_FLOAT_EQ(at(a, 50, 1, 1), -2.0f);
  EXPECT_FLOAT_EQ(at(a, 50, 1, 2), 1.0f);
  EXPECT_FLOAT_EQ(at(a, 50, 2, 1), 1.5f);
  EXPECT_FLOAT_EQ(at(a, 50, 2, 2), -0.5f);
  // Check by substitution: -4 + 2 * 4.5 = 5 and 3 * (-4) + 4 * 4.5 = 6.
  EXPECT_FLOAT_EQ(at(b, 50, 1, 1), -4.0f);  // x + 2y = 5, 3x + 4y = 6
  EXPECT_FLOAT_EQ(at(b, 50, 2, 1), 4.5f);

  // GAUSSJ does not hand back its pivots, so the same matrix goes through gauss_jordan directly,
  // packed with leading dimension 2 and with no right-hand sides. After the pivot 4, element (1,1)
  // has become 1 - 2 * 3 / 4 = -0.5, which is the second pivot.
  std::vector<float> c(4), d(2);
  at(c, 2, 1, 1) = 1, at(c, 2, 1, 2) = 2, at(c, 2, 2, 1) = 3, at(c, 2, 2, 2) = 4;
  int32_t use[2], rows[2], cols[2];
  ASSERT_EQ(gauss_jordan(c.data(), 2, 2, d.data(), 0, use, rows, cols), GaussJordanStatus::done);
  // The recorded rows and columns count from 1, while the arrays holding them are indexed from 0.
  EXPECT_EQ(rows[0], 2);
  EXPECT_EQ(cols[0], 2);
  EXPECT_EQ(rows[1], 1);
  EXPECT_EQ(cols[1], 1);
}

TEST_F(GaussJordan, TiesGoToTheLastElementOfTheRowByRowSearch) {
  // |A(1,2)| = |A(2,1)|: row 2, column 1 comes later in the search and is the first pivot, so
  // rows 2 and 1 are exchanged.
  std::vector<float> a = {0.5f, -3.0f, 3.0f, 0.25f}, b(2);
  int32_t use[2], rows[2], cols[2];
  // A search that replaced its candidate only on a strictly larger magnitude would keep A(1,2) and
  // report row 1, column 2 instead.
  ASSERT_EQ(gauss_jordan(a.data(), 2, 2, b.data(), 0, use, rows, cols), GaussJordanStatus::done);
  EXPECT_EQ(rows[0], 2);
  EXPECT_EQ(cols[0], 1);
  // The inverse of (0.5, 3; -3, 0.25), determinant 9.125.
  EXPECT_FLOAT_EQ(a[0], 0.25f / 9.125f);
  // Stored by columns, a[1] is element (2,1) of the inverse. Its sign differs from that of a[2],
  // so a missed or wrong exchange, or a transposed result, shows here.
  EXPECT_FLOAT_EQ(a[1], 3.0f / 9.125f);
  EXPECT_FLOAT_EQ(a[2], -3.0f / 9.125f);
  EXPECT_FLOAT_EQ(a[3], 0.5f / 9.125f);
}

TEST_F(GaussJordan, IdentityAndEmptySystems) {
  std::vector<float> a(9, 0.0f), b = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  a[0] = a[4] = a[8] = 1.0f;
  const std::vector<float> b0 = b;
  int32_t use[3], rows[3], cols[3];
  // Every pivot is 1 and every off-diagonal element 0, so no rounding arises and exact comparison
  // is justified.
  GAUSJC(a.data(), 3, 3, b.data(), 3, 3, 3, use, rows, cols);
  EXPECT_EQ(a, (std::vector<float>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
  EXPECT_EQ(b, b0);
  // n = 0: nothing is touched.
  std::vector<float> x = {7.0f};
  // The one-element x serves as matrix and right-hand side at once, so a write to the first
  // element of either would change the 7.
  GAUSJC(x.data(), 0, 1, x.data(), 0, 1, 1, use, rows, cols);
  GAUSSJ(x.data(), 0, 50, x.data(), 0, 50);
  EXPECT_EQ(x[0], 7.0f);
}

// Random diagonally dominant systems: the residual of A X = B and of A A^-1 = I, in double.
TEST_F(GaussJordan, LargeDiagonallyDominantSystemsSolveToRoundOff) {
  // A fixed seed keeps the systems the same from one execution to the next.
  std::mt19937 random(62);
  std::uniform_real_distribution<float> value(-1.0f, 1.0f);
  for (int32_t n : {50, 350}) {
    SCOPED_TRACE(n);
    // With n = 50 the columns are 53 apart; code that confused n with the leading dimension would
    // pick up wrong elements.
    const int32_t l = n + 3;  // a leading dimension larger than n
    const int32_t m = 4;
    std::vector<float> a(static_cast<size_t>(l) * l), b(static_cast<size_t>(l) * m);
    // The off-diagonal magnitudes of a row add up to at most n - 1, while the diagonal is at least
    // n - 1: 49 against 49 at the extreme for n = 50. Random values stay far from that limit.
    for (int32_t k = 1; k <= n; ++k)
      for (int32_t j = 1; j <= n; ++j) at(a, l, j, k) = value(random) + (j == k ? n : 0.0f);
    for (int32_t k = 1; k <= m; ++k)
      for (int32_t j = 1; j <= n; ++j) at(b, l, j, k) = value(random);
    // The residuals need the original system, because GAUSJC replaces a and b.
    const std::vector<float> a0 = a, b0 = b;
    std::vector<int32_t> use(n), rows(n), cols(n);
    GAUSJC(a.data(), n, l, b.data(), m, l, l, use.data(), rows.data(), cols.data());
    double worst_x = 0.0, worst_inverse = 0.0;
    for (int32_t j = 1; j <= n; ++j) {
      for (int32_t k = 1; k <= m; ++k) {
        // Starting from -B and adding A X leaves the residual. The products are summed in double,
        // so what remains is essentially the error of the float solution.
        double r = -at(b0, l, j, k);
        for (int32_t i = 1; i <= n; ++i) r += double{at(a0, l, j, i)} * at(b, l, i, k);
        worst_x = std::max(worst_x, std::fabs(r));
      }
      for (int32_t k = 1; k <= n; ++k) {
        // The same scheme for the inverse: start from minus the identity and add A times the
        // computed inverse.
        double r = j == k ? -1.0 : 0.0;
        for (int32_t i = 1; i <= n; ++i) r += double{at(a0, l, j, i)} * at(a, l, i, k);
        worst_inverse = std::max(worst_inverse, std::fabs(r));
      }
    }
    EXPECT_LT(worst_x, 1.0e-5);
    EXPECT_LT(worst_inverse, 1.0e-5);
  }
}

TEST_F(GaussJordan, SingularMatricesEndTheRunAsAUserAbort) {
  struct Case {
    const char* what;
    bool gaussj;
    const char* text;
  };
  // A zero row: the search finds only zeros and the pivot is exactly 0.0.
  const Case cases[] = {{"GAUSSJ", true, "Singular Matrix in GAUSSJ in gx2dvf"},
                        {"GAUSJC", false, "Singular Matrix."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    runs_left();
    std::vector<float> a(2500, 0.0f), b(2500, 1.0f);
    // Row 2 stays zero. The first pivot is the 2 at (1,2), and eliminating with a factor of 0
    // leaves exact zeros, so the second search finds no nonzero pivot.
    at(a, 50, 1, 1) = 1.0f, at(a, 50, 1, 2) = 2.0f;
    int32_t use[50], rows[50], cols[50];
    try {
      if (c.gaussj) {
        GAUSSJ(a.data(), 2, 50, b.data(), 1, 50);
      } else {
        GAUSJC(a.data(), 2, 50, b.data(), 1, 50, 50, use, rows, cols);
      }
      // Reached only when the routine returns normally instead of throwing.
      ADD_FAILURE() << "no stop";
    } catch (const RunStop& stop) {
      EXPECT_EQ(stop.code, 3);
    }
  }
  // Both cases print to the same recorder, so one look after the loop covers both messages.
  const auto lines = printed();
  for (const Case& c : cases) EXPECT_TRUE(has_line(lines, c.text)) << c.what;
}

TEST_F(GaussJordan, CountsBeyondTheStoreStopTheRun) {
  runs_left();
  std::vector<float> a(2500), b(2500);
  EXPECT_THROW(GAUSSJ(a.data(), 51, 50, b.data(), 1, 50), RunStop);
  // The work arrays hold 4 entries, so an order of 5 has to be refused before the elimination uses
  // them.
  int32_t use[4], rows[4], cols[4];
  EXPECT_THROW(GAUSJC(a.data(), 5, 4, b.data(), 1, 4, 4, use, rows, cols), RunStop);
}

// A ten-point Gauss-Legendre rule integrates polynomials exactly up to degree 2 * 10 - 1 = 19, so
// float rounding is the only error expected.
TEST(GaussLegendre, ExactUpToDegreeNineteenAndZeroOnAPoint) {
  // The integral of x^d over [0, 1] is 1/(d+1); over [-1, 2] it is (2^(d+1) - (-1)^(d+1))/(d+1).
  for (int d = 0; d <= 19; ++d) {
    SCOPED_TRACE(d);
    auto power = [d](float x) { return std::pow(x, static_cast<float>(d)); };
    float s = 0.0f;
    GLEG10(power, 0.0f, 1.0f, s);
    EXPECT_NEAR(s, 1.0 / (d + 1), 2.0e-7);
    GLEG10(power, -1.0f, 2.0f, s);
    const double exact = (std::pow(2.0, d + 1) - std::pow(-1.0, d + 1)) / (d + 1);
    // The tolerance is relative here because the integrals grow from 3 at d = 0 to about 52429 at
    // d = 19.
    EXPECT_NEAR(s, exact, 3.0e-6 * std::fabs(exact));
  }
  // s starts at 1, so a result of 0 proves that it was written. The ten calls show that equal
  // limits take no short cut: the integrand is still evaluated at each node.
  float s = 1.0f;
  int calls = 0;
  GLEG10(
      [&calls](float x) {
        ++calls;
        return x + 1.0f;
      },
      0.75f, 0.75f, s);
  EXPECT_EQ(s, 0.0f);
  EXPECT_EQ(calls, 10);
}

}  // namespace
}  // namespace braxo
