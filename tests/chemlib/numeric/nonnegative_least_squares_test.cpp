// Non-negative constrained least squares: published and small cases, random problems against an
// enumeration of active sets, the options, and the usage errors.
#include "chemlib/numeric/nonnegative_least_squares.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "chemlib/numeric/householder.hpp"
#include "chemlib/numeric/message_unit.hpp"

namespace braxo {
namespace {

using testing_support::MessagePackageTest;
using testing_support::summary_lines;
using Lines = std::vector<std::string>;

// A problem: rows of [E | f] then [A | b]; the unknowns 1..l free.
struct Problem {
  int32_t me, ma, n, l;
  std::vector<std::vector<double>> rows;
};

struct Result {
  std::vector<double> x;
  double resnrm = -1.0;
  int32_t mode = -1;
  std::vector<double> w;  // W after the call
};

Result solve(const Problem& p, std::vector<double> opt = {1.0}, int32_t extra_ld = 2) {
  const int32_t m = p.me + p.ma;
  const int32_t mdw = m + extra_ld;
  Result r;
  r.w.assign(static_cast<size_t>(mdw) * (p.n + 1), 0.0);
  for (int32_t i = 0; i < m; ++i)
    for (int32_t j = 0; j <= p.n; ++j) r.w[i + j * mdw] = p.rows[i][j];
  r.x.assign(p.n, -9.0);
  std::vector<double> work(m + 5 * p.n);
  std::vector<int32_t> iwork(m + p.n);
  iwork[0] = static_cast<int32_t>(work.size());
  iwork[1] = static_cast<int32_t>(iwork.size());
  DWNNLS(r.w.data(), mdw, p.me, p.ma, p.n, p.l, opt, r.x.data(), r.resnrm, r.mode, iwork.data(),
         work.data());
  return r;
}

TEST(NonnegativeLeastSquares, ThePublishedFourByTwoProblem) {
  const Problem p{0,
                  4,
                  2,
                  0,
                  {{0.0372, 0.2869, 0.8587},
                   {0.6861, 0.7071, 0.1781},
                   {0.6233, 0.6245, 0.0747},
                   {0.6344, 0.6170, 0.8405}}};
  const Result r = solve(p);
  EXPECT_EQ(r.mode, 0);
  EXPECT_EQ(r.x[0], 0.0);
  EXPECT_NEAR(r.x[1], 0.69293, 5e-6);
  EXPECT_NEAR(r.resnrm, 0.91184, 5e-6);
  // Without sign constraints the first component would be negative.
  const Result free = solve({0, 4, 2, 2, p.rows});
  EXPECT_NEAR(free.x[0], -2.5627, 5e-5);
  EXPECT_NEAR(free.x[1], 3.1108, 5e-5);
}

TEST(NonnegativeLeastSquares, SmallCasesOfEqualityAndSignConstraints) {
  // One equality row forces x = 2.
  Result r = solve({1, 0, 1, 0, {{1.0, 2.0}}});
  EXPECT_EQ(r.mode, 0);
  EXPECT_NEAR(r.x[0], 2.0, 1e-14);
  EXPECT_NEAR(r.resnrm, 0.0, 1e-14);

  // The unconstrained minimiser -1 is infeasible: x = 0, the residual is b.
  r = solve({0, 1, 1, 0, {{1.0, -1.0}}});
  EXPECT_EQ(r.mode, 0);
  EXPECT_EQ(r.x[0], 0.0);
  EXPECT_EQ(r.resnrm, 1.0);

  // Two copies of one equality row: the second is dropped as dependent, the first column
  // enters (the duals are equal).
  r = solve({2, 0, 2, 0, {{1.0, 1.0, 2.0}, {1.0, 1.0, 2.0}}});
  EXPECT_EQ(r.mode, 0);
  EXPECT_NEAR(r.x[0], 2.0, 1e-14);
  EXPECT_EQ(r.x[1], 0.0);
  EXPECT_NEAR(r.resnrm, 0.0, 1e-14);

  // Nothing to do: MODE 0, X and RESNRM untouched.
  r = solve({0, 0, 2, 0, {}});
  EXPECT_EQ(r.mode, 0);
  EXPECT_EQ(r.x, (std::vector<double>{-9.0, -9.0}));
  EXPECT_EQ(r.resnrm, -1.0);
}

TEST(NonnegativeLeastSquares, ZeroColumnsGiveTheZeroSolutionAndTheNormOfTheRightHandSide) {
  const Result r = solve({1, 2, 2, 0, {{0.0, 0.0, 3.0}, {0.0, 0.0, 0.0}, {0.0, 0.0, 4.0}}});
  EXPECT_EQ(r.mode, 0);
  EXPECT_EQ(r.x, (std::vector<double>{0.0, 0.0}));
  EXPECT_EQ(r.resnrm, 5.0);
}

// The residual norm DHFTI gives for the same rows, all unknowns free.
double hfti_residual(const Problem& p) {
  const int32_t m = p.ma;
  std::vector<double> a(m * p.n), b(std::max(m, p.n)), h(p.n), g(p.n);
  std::vector<int32_t> ip(p.n);
  for (int32_t i = 0; i < m; ++i) {
    for (int32_t j = 0; j < p.n; ++j) a[i + j * m] = p.rows[i][j];
    b[i] = p.rows[i][p.n];
  }
  int32_t krank = 0;
  double rnorm = 0.0;
  DHFTI(a.data(), m, m, p.n, b.data(), static_cast<int32_t>(b.size()), 1, 1e-10, krank, &rnorm,
        h.data(), g.data(), ip.data());
  return rnorm;
}

TEST(NonnegativeLeastSquares, FreeColumnsOnly) {
  // L = N: no sign constraints; the solution is formed without any iteration.
  const Problem p{0, 3, 2, 2, {{1.0, 0.0, 1.0}, {0.0, 1.0, -2.0}, {1.0, 1.0, 0.5}}};
  const Result r = solve(p);
  EXPECT_EQ(r.mode, 0);
  EXPECT_NEAR(r.x[0], 1.5, 1e-14);
  EXPECT_NEAR(r.x[1], -1.5, 1e-14);
  EXPECT_NEAR(r.resnrm, hfti_residual(p), 1e-14);

  // Two equal free columns (rank 1 among the free ones, more pivot rows than equality rows):
  // the residual is that of the least-squares problem, the solution the one of least length.
  const Problem equal{0, 3, 2, 2, {{1.0, 1.0, 1.0}, {2.0, 2.0, 0.0}, {1.0, 1.0, 3.0}}};
  const Result d = solve(equal);
  EXPECT_NEAR(d.resnrm, hfti_residual(equal), 1e-13);
  EXPECT_NEAR(d.x[0], d.x[1], 1e-13);
  EXPECT_NEAR(d.x[0] + d.x[1], 4.0 / 6.0, 1e-13);

  // As many free columns as rows, the last one dependent: it is not taken for a pivot unseen.
  const Problem square{0, 2, 2, 2, {{1.0, 1.0, 1.0}, {1.0, 1.0, 2.0}}};
  const Result q = solve(square);
  EXPECT_NEAR(q.x[0], 0.75, 1e-14);
  EXPECT_NEAR(q.x[1], 0.75, 1e-14);
  EXPECT_NEAR(q.resnrm, std::sqrt(0.5), 1e-14);

  // The same with a sign-constrained third unknown that the data do not want: its column
  // times the residual above, (1, 0, -1).(1/3, -4/3, 7/3) = -2, is negative.
  const Problem mixed{
      0, 3, 3, 2, {{1.0, 1.0, 1.0, 1.0}, {2.0, 2.0, 0.0, 0.0}, {1.0, 1.0, -1.0, 3.0}}};
  const Result e = solve(mixed);
  EXPECT_EQ(e.mode, 0);
  EXPECT_EQ(e.x[2], 0.0);
  EXPECT_NEAR(e.resnrm, d.resnrm, 1e-13);
}

// The non-negative least-squares solution by enumerating the sets of positive unknowns: the
// least residual among the unconstrained solutions on a set that are feasible.
struct Enumerated {
  std::vector<double> x;
  double resnrm = INFINITY;
};

Enumerated enumerate(const Problem& p) {
  const int32_t m = p.ma;
  Enumerated best;
  for (int32_t set = 0; set < (1 << p.n); ++set) {
    if ((set & ((1 << p.l) - 1)) != (1 << p.l) - 1) continue;  // free unknowns always in
    std::vector<int32_t> cols;
    for (int32_t j = 0; j < p.n; ++j)
      if (set & (1 << j)) cols.push_back(j);
    const int32_t k = static_cast<int32_t>(cols.size());
    std::vector<double> x(p.n, 0.0);
    if (k > 0) {
      std::vector<double> a(m * k), b(std::max(m, k)), h(k), g(k);
      std::vector<int32_t> ip(k);
      for (int32_t i = 0; i < m; ++i) {
        for (int32_t c = 0; c < k; ++c) a[i + c * m] = p.rows[i][cols[c]];
        b[i] = p.rows[i][p.n];
      }
      int32_t krank = 0;
      double rnorm = 0.0;
      DHFTI(a.data(), m, m, k, b.data(), static_cast<int32_t>(b.size()), 1, 0.0, krank, &rnorm,
            h.data(), g.data(), ip.data());
      for (int32_t c = 0; c < k; ++c) x[cols[c]] = b[c];
    }
    bool feasible = true;
    for (int32_t j = p.l; j < p.n; ++j) feasible &= x[j] >= -1e-12;
    if (!feasible) continue;
    double r2 = 0.0;
    for (int32_t i = 0; i < m; ++i) {
      double r = p.rows[i][p.n];
      for (int32_t j = 0; j < p.n; ++j) r -= p.rows[i][j] * x[j];
      r2 += r * r;
    }
    if (std::sqrt(r2) < best.resnrm) best = {x, std::sqrt(r2)};
  }
  return best;
}

TEST(NonnegativeLeastSquares, RandomProblemsAgainstTheEnumerationOfActiveSets) {
  std::mt19937 generator(21);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  for (int trial = 0; trial < 40; ++trial) {
    Problem p{0, 7, 5, trial % 3, {}};
    for (int32_t i = 0; i < p.ma; ++i) {
      std::vector<double> row;
      for (int32_t j = 0; j <= p.n; ++j) row.push_back(value(generator));
      p.rows.push_back(row);
    }
    const Result r = solve(p);
    const Enumerated e = enumerate(p);
    SCOPED_TRACE("trial " + std::to_string(trial));
    EXPECT_EQ(r.mode, 0);
    EXPECT_NEAR(r.resnrm, e.resnrm, 1e-10);
    for (int32_t j = 0; j < p.n; ++j) EXPECT_NEAR(r.x[j], e.x[j], 1e-9) << "x" << j + 1;
  }
}

TEST(NonnegativeLeastSquares, OptionsReachTheSolve) {
  // x1 + 2 x2 = 2 with x >= 0 has many solutions; the column with the largest dual value
  // enters first. Unscaled that is column 2; scaled to equal lengths (key 6) column 1 wins the
  // tie, as it does when key 7 shrinks column 2.
  const Problem tie{1, 0, 2, 0, {{1.0, 2.0, 2.0}}};
  Result r = solve(tie);
  EXPECT_EQ(r.x[0], 0.0);
  EXPECT_NEAR(r.x[1], 1.0, 1e-14);
  r = solve(tie, {4.0, 6.0, 1.0, 1.0});
  EXPECT_NEAR(r.x[0], 2.0, 1e-14);
  EXPECT_EQ(r.x[1], 0.0);
  r = solve(tie, {5.0, 7.0, 1.0, 0.25, 1.0});
  EXPECT_NEAR(r.x[0], 2.0, 1e-14);
  EXPECT_EQ(r.x[1], 0.0);

  // Key 8: nearly dependent equality rows count as dependent under the default tolerance (one
  // row left, one unknown at zero) and as independent under a small one.
  const Problem close{2, 0, 2, 0, {{1.0, 1.0, 2.0}, {1.0, 1.0 + 1e-9, 2.0 + 1e-9}}};
  r = solve(close);
  EXPECT_NEAR(r.x[0] + r.x[1], 2.0, 1e-8);
  EXPECT_EQ(r.x[0] * r.x[1], 0.0);
  r = solve(close, {4.0, 8.0, 1e-12, 1.0});
  EXPECT_NEAR(r.x[0], 1.0, 1e-6);
  EXPECT_NEAR(r.x[1], 1.0, 1e-6);

  // Key 9: a component that grows to b's size against the column's is refused for a growth
  // tolerance of 1 (the default accepts it).
  r = solve({0, 1, 1, 0, {{1.0, 5.0}}});
  EXPECT_NEAR(r.x[0], 5.0, 1e-14);
  r = solve({0, 1, 1, 0, {{1.0, 5.0}}}, {4.0, 9.0, 1.0, 1.0});
  EXPECT_EQ(r.x[0], 0.0);
  EXPECT_EQ(r.resnrm, 5.0);

  // Keys of other routines are passed over, in any number.
  r = solve(tie, {4.0, 1.0, 1.0, 7.0, 2.0, 0.0, 1.0});
  EXPECT_NEAR(r.x[1], 1.0, 1e-14);
}

using NonnegativeLeastSquaresErrors = MessagePackageTest;
using testing_support::recoverable_error_lines;

TEST_F(NonnegativeLeastSquaresErrors, UsageErrorsEndTheRunWithTheirMessages) {
  const Problem p{1, 2, 2, 0, {{1, 1, 1}, {1, 0, 1}, {0, 1, 1}}};
  std::vector<double> w(3 * 3), x(2), work(3 + 10);
  std::vector<int32_t> iwork(5);
  double resnrm = 0.0;
  int32_t mode = 0;
  auto call = [&](int32_t mdw, int32_t l, int32_t lw, int32_t liw, std::vector<double> opt) {
    iwork[0] = lw;
    iwork[1] = liw;
    return lines_of_stop([&] {
      DWNNLS(w.data(), mdw, 1, 2, 2, l, opt, x.data(), resnrm, mode, iwork.data(), work.data());
    });
  };
  EXPECT_EQ(call(3, 0, 12, 5, {1.0}),
            recoverable_error_lines(
                "  DWNNLS( ), INSUFFICIENT STORAGE ALLOCATED FOR WORK(*), NEED LW=I1 BELOW", 2,
                {"           IN ABOVE MESSAGE, I1=        13"}));
  clear_package();
  EXPECT_EQ(call(3, 0, 0, 4, {1.0}),
            recoverable_error_lines(
                "  DWNNLS( ), INSUFFICIENT STORAGE ALLOCATED FOR IWORK(*), NEED LIW=I1 BELOW", 2,
                {"           IN ABOVE MESSAGE, I1=         5"}));
  clear_package();
  EXPECT_EQ(call(2, 0, 0, 0, {1.0}),
            recoverable_error_lines("  DWNNLS( ), THE VALUE MDW.LT.ME+MA IS AN ERROR      ", 1));
  clear_package();
  EXPECT_EQ(call(3, 3, 0, 0, {1.0}),
            recoverable_error_lines("  DWNNLS( ), L.LE.0.AND.L.LE.N IS REQUIRED", 2));
  for (const std::vector<double>& opt :
       {std::vector<double>{0.0}, std::vector<double>{100001.0}, std::vector<double>{4.0, 8.0},
        std::vector<double>{4.0, 8.0, 1e-6, 200000.0}, std::vector<double>{3.0, 7.0, 1.0}}) {
    clear_package();
    EXPECT_EQ(call(3, 0, 0, 0, opt),
              recoverable_error_lines("DWNNLS( ) THE OPTION VECTOR IS UNDEFINED", 3))
        << opt[0] << ", " << opt.size() << " words";
  }
  clear_package();
  // 1 -> 4 -> 7 -> 4 -> ...: more than 1000 options.
  EXPECT_EQ(call(3, 0, 0, 0, {4.0, 99.0, 0.0, 7.0, 99.0, 0.0, 4.0, 99.0, 0.0}),
            recoverable_error_lines("DWNNLS( ). THE LINKS IN THE OPTION VECTOR ARE CYCLING.", 3));
}

TEST_F(NonnegativeLeastSquaresErrors, AControlFlagThatLetsErrorsReturnGivesModeTwo) {
  XERPAR(2, 1, true);
  const Problem p{0, 2, 2, 0, {{1, 0, 1}, {0, 1, 1}}};
  Result r;
  const Lines lines = lines_of([&] { r = solve(p, {0.0}); });
  EXPECT_EQ(lines[2], " DWNNLS( ) THE OPTION VECTOR IS UNDEFINED");
  EXPECT_EQ(r.mode, 2);
  EXPECT_EQ(r.x, (std::vector<double>{-9.0, -9.0}));
  EXPECT_EQ(r.w[0], 1.0);  // W not scaled
}

}  // namespace
}  // namespace braxo
