// Least squares with equality and inequality constraints: small exact cases, random problems
// against an enumeration of active sets, covariance matrices, options and usage errors.
#include "chemlib/numeric/constrained_least_squares.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "chemlib/numeric/dense_lu.hpp"
#include "chemlib/numeric/message_unit.hpp"

namespace braxo {
namespace {

using testing_support::MessagePackageTest;
using testing_support::recoverable_error_lines;
using Lines = std::vector<std::string>;
using Rows = std::vector<std::vector<double>>;

struct Lsei {
  std::vector<double> x, w;
  double reseq = -1.0, resls = -1.0;
  int32_t mode = -1;
  std::vector<int32_t> ip;
  int32_t mdw = 0;
  double cov(int32_t i, int32_t j) const { return w[(i - 1) + (j - 1) * mdw]; }
};

int32_t lw(int32_t me, int32_t ma, int32_t mg, int32_t n) {
  return 2 * (me + n) + std::max(ma + mg, n) + (mg + 2) * (n + 7);
}

// rows: [E | f], then [A | b], then [G | h].
Lsei lsei(int32_t me, int32_t ma, int32_t mg, int32_t n, const Rows& rows,
          std::vector<double> opt = {1.0}, int32_t mdw = 0) {
  const int32_t m = me + ma + mg;
  Lsei r;
  r.mdw = mdw > 0 ? mdw : std::max(m, n) + 1;
  r.w.assign(static_cast<size_t>(r.mdw) * (n + 1), -7.0);
  for (int32_t i = 0; i < m; ++i)
    for (int32_t j = 0; j <= n; ++j) r.w[i + j * r.mdw] = rows[i][j];
  r.x.assign(std::max(n, 1), -9.0);
  std::vector<double> ws(lw(me, ma, mg, n), 0.0);
  r.ip.assign(mg + 2 * n + 2, 0);
  r.ip[0] = static_cast<int32_t>(ws.size());
  r.ip[1] = static_cast<int32_t>(r.ip.size());
  DLSEI(r.w.data(), r.mdw, me, ma, mg, n, opt, r.x.data(), r.reseq, r.resls, r.mode, ws.data(),
        r.ip.data());
  return r;
}

TEST(ConstrainedLeastSquares, TheIdentityWithASumConstraintAndABound) {
  const Rows rows = {{1, 1, 1, 3}, {1, 0, 0, 1}, {0, 1, 0, 2}, {0, 0, 1, 3}};
  Lsei r = lsei(1, 3, 0, 3, rows);
  EXPECT_EQ(r.mode, 0);
  for (int j = 0; j < 3; ++j) EXPECT_NEAR(r.x[j], static_cast<double>(j), 1e-14);
  EXPECT_NEAR(r.resls, std::sqrt(3.0), 1e-14);
  EXPECT_NEAR(r.reseq, 0.0, 1e-14);
  EXPECT_EQ(r.ip[0], 1);  // KEQ
  EXPECT_EQ(r.ip[1], 2);  // KLS

  Rows bounded = rows;
  bounded.push_back({1, 0, 0, 0.5});  // x1 >= 0.5
  r = lsei(1, 3, 1, 3, bounded);
  EXPECT_EQ(r.mode, 0);
  EXPECT_NEAR(r.x[0], 0.5, 1e-14);
  EXPECT_NEAR(r.x[1], 0.75, 1e-14);
  EXPECT_NEAR(r.x[2], 1.75, 1e-14);
  EXPECT_NEAR(r.resls, std::sqrt(3.375), 1e-14);
}

TEST(ConstrainedLeastSquares, SmallCasesOfEachKind) {
  // One equality row fixes the unknown.
  Lsei r = lsei(1, 0, 0, 1, {{2, 4}});
  EXPECT_EQ(r.mode, 0);
  EXPECT_EQ(r.x[0], 2.0);
  EXPECT_EQ(r.reseq, 0.0);
  EXPECT_EQ(r.ip[0], 1);

  // Contradictory copies of one equality row: met in the least-squares sense, MODE 1.
  r = lsei(2, 0, 0, 1, {{1, 1}, {1, 2}});
  EXPECT_EQ(r.mode, 1);
  EXPECT_NEAR(r.x[0], 1.5, 1e-14);
  EXPECT_NEAR(r.reseq, 0.5 * std::sqrt(2.0), 1e-14);
  EXPECT_EQ(r.ip[0], 1);

  // The unconstrained solution 0 violates x >= 1.
  r = lsei(0, 1, 1, 1, {{1, 0}, {1, 1}});
  EXPECT_EQ(r.mode, 0);
  EXPECT_NEAR(r.x[0], 1.0, 1e-14);
  EXPECT_NEAR(r.resls, 1.0, 1e-14);

  // x >= 1 and -x >= 0 cannot both hold: MODE 2, no message.
  r = lsei(0, 0, 2, 1, {{1, 1}, {-1, 0}});
  EXPECT_EQ(r.mode, 2);

  // Least squares alone: the rank-revealing solver's solution, no equality residual.
  r = lsei(0, 3, 0, 2, {{1, 1, 1}, {1, 1, 2}, {1, 1, 3}});
  EXPECT_EQ(r.mode, 0);
  EXPECT_EQ(r.reseq, 0.0);
  EXPECT_EQ(r.ip[0], 0);
  EXPECT_EQ(r.ip[1], 1);
  EXPECT_NEAR(r.x[0], 1.0, 1e-14);
  EXPECT_NEAR(r.x[1], 1.0, 1e-14);
  EXPECT_NEAR(r.resls, std::sqrt(2.0), 1e-14);

  // Every unknown fixed by the equality rows: the least-squares rows keep their residual.
  r = lsei(1, 1, 0, 1, {{1, 2}, {1, 5}});
  EXPECT_EQ(r.mode, 0);
  EXPECT_EQ(r.x[0], 2.0);
  EXPECT_EQ(r.resls, 3.0);
  // ... and an inequality row the fixed solution violates.
  r = lsei(1, 0, 1, 1, {{1, 2}, {1, 3}});
  EXPECT_EQ(r.mode, 2);

  // Zero matrices: the zero solution, the right-hand sides as residuals, no NaN anywhere; a
  // positive bound on a zero row cannot be met.
  r = lsei(1, 2, 1, 2, {{0, 0, 0}, {0, 0, 3}, {0, 0, 4}, {0, 0, 0}});
  EXPECT_EQ(r.mode, 0);
  EXPECT_EQ(r.x, (std::vector<double>{0.0, 0.0}));
  EXPECT_EQ(r.resls, 5.0);
  EXPECT_EQ(r.reseq, 0.0);
  r = lsei(1, 2, 1, 2, {{0, 0, 0}, {0, 0, 3}, {0, 0, 4}, {0, 0, 1}});
  EXPECT_EQ(r.mode, 2);
  for (double v : r.x) EXPECT_TRUE(std::isfinite(v));

  // Nothing to solve: MODE 0 and nothing else changes.
  for (auto [me, n] : {std::pair{0, 2}, std::pair{1, 0}}) {
    r = lsei(me, 0, 0, n, {{1, 1, 1}});
    EXPECT_EQ(r.mode, 0);
    EXPECT_EQ(r.x[0], -9.0);
    EXPECT_EQ(r.resls, -1.0);
  }
}

// The solution of min ||A x - b|| subject to C x = d, from the optimality system
// [A'A C'; C 0] (x, l) = (A'b, d); also the top-left block of its inverse.
struct Kkt {
  std::vector<double> x;
  std::vector<double> inverse_block;  // n by n
  bool singular = false;
};

Kkt kkt(const Rows& a, const Rows& c, int32_t n, bool with_inverse = false) {
  const int32_t k = n + static_cast<int32_t>(c.size());
  std::vector<double> m(k * k, 0.0), rhs(k, 0.0);
  auto at = [&](int i, int j) -> double& { return m[i + j * k]; };
  for (const auto& row : a)
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) at(i, j) += row[i] * row[j];
      rhs[i] += row[i] * row[n];
    }
  for (size_t r = 0; r < c.size(); ++r) {
    for (int j = 0; j < n; ++j) at(n + r, j) = at(j, n + r) = c[r][j];
    rhs[n + r] = c[r][n];
  }
  Kkt out;
  std::vector<int32_t> ipvt(k);
  std::vector<double> z(k);
  double rcond = 0.0;
  DLUCON(m.data(), k, k, ipvt.data(), rcond, z.data());
  if (rcond < 1e-12) {
    out.singular = true;
    return out;
  }
  DLUSLV(m.data(), k, k, ipvt.data(), rhs.data(), 0);
  out.x.assign(rhs.begin(), rhs.begin() + n);
  if (with_inverse) {
    for (int j = 0; j < n; ++j) {
      std::vector<double> e(k, 0.0);
      e[j] = 1.0;
      DLUSLV(m.data(), k, k, ipvt.data(), e.data(), 0);
      for (int i = 0; i < n; ++i) out.inverse_block.push_back(e[i]);
    }
  }
  return out;
}

double residual(const Rows& a, const std::vector<double>& x) {
  double sum = 0.0;
  for (const auto& row : a) {
    double r = row.back();
    for (size_t j = 0; j < x.size(); ++j) r -= row[j] * x[j];
    sum += r * r;
  }
  return std::sqrt(sum);
}

TEST(ConstrainedLeastSquares, RandomProblemsAgainstTheEnumerationOfActiveSets) {
  std::mt19937 generator(33);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  constexpr int32_t n = 3, me = 1, ma = 5, mg = 4;
  int active_seen = 0;
  for (int trial = 0; trial < 30; ++trial) {
    Rows e(me), a(ma), g(mg);
    std::vector<double> feasible(n);
    for (double& v : feasible) v = value(generator);
    // Equality rows through a point that meets the inequalities with room to spare.
    enum Kind { EQUALITY, LEAST_SQUARES, INEQUALITY };
    auto row = [&](Kind kind) {
      std::vector<double> r(n + 1);
      double at_feasible = 0.0;
      for (int j = 0; j < n; ++j) {
        r[j] = value(generator);
        at_feasible += r[j] * feasible[j];
      }
      r[n] = kind == EQUALITY        ? at_feasible
             : kind == LEAST_SQUARES ? value(generator)
                                     : at_feasible - 0.3 * std::fabs(value(generator));
      return r;
    };
    for (auto& r : e) r = row(EQUALITY);
    for (auto& r : a) r = row(LEAST_SQUARES);
    for (auto& r : g) r = row(INEQUALITY);
    Rows all = e;
    all.insert(all.end(), a.begin(), a.end());
    all.insert(all.end(), g.begin(), g.end());
    const Lsei got = lsei(me, ma, mg, n, all);

    double best = INFINITY;
    std::vector<double> best_x;
    int best_active = 0;
    for (int set = 0; set < (1 << mg); ++set) {
      Rows c = e;
      for (int i = 0; i < mg; ++i)
        if (set & (1 << i)) c.push_back(g[i]);
      const Kkt k = kkt(a, c, n);
      if (k.singular) continue;
      bool ok = true;
      for (const auto& r : g) {
        double v = -r[n];
        for (int j = 0; j < n; ++j) v += r[j] * k.x[j];
        ok &= v >= -1e-10;
      }
      if (ok && residual(a, k.x) < best - 1e-13) {
        best = residual(a, k.x);
        best_x = k.x;
        best_active = __builtin_popcount(set);
      }
    }
    active_seen += best_active > 0;
    SCOPED_TRACE("trial " + std::to_string(trial));
    ASSERT_FALSE(best_x.empty());
    EXPECT_EQ(got.mode, 0);
    EXPECT_NEAR(got.resls, best, 1e-10);
    EXPECT_NEAR(got.reseq, 0.0, 1e-12);
    for (int j = 0; j < n; ++j) EXPECT_NEAR(got.x[j], best_x[j], 1e-9) << "x" << j + 1;
  }
  EXPECT_GE(active_seen, 10);  // the inequalities mattered in many trials
}

TEST(ConstrainedLeastSquares, CovarianceMatrices) {
  const Rows a = {{1, 2, 0, 1}, {0, 1, 1, 2}, {1, 0, 1, -1}, {2, 1, 1, 0.5}, {1, 1, 1, 3}};
  const std::vector<double> with_covariance = {4.0, 1.0, 1.0, 1.0};

  // No constraints: RESLS**2/(MA-N) times the inverse of A'A.
  Lsei r = lsei(0, 5, 0, 3, a, with_covariance);
  Kkt free = kkt(a, {}, 3, true);
  double scale = r.resls * r.resls / (5 - 3);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j)
      EXPECT_NEAR(r.cov(i, j), scale * free.inverse_block[(i - 1) + (j - 1) * 3], 1e-12)
          << i << "," << j;
  for (int j = 0; j < 3; ++j) EXPECT_NEAR(r.x[j], free.x[j], 1e-13);

  // Key 10: not multiplied by the residual variance.
  r = lsei(0, 5, 0, 3, a, {4.0, 1.0, 1.0, 7.0, 10.0, 1.0, 1.0});
  EXPECT_NEAR(r.cov(2, 3), free.inverse_block[1 + 2 * 3], 1e-12);

  // One equality row: the inverse restricted to its null space, scaled by RESLS**2/(MA-KLS).
  const Rows e = {{1, -1, 2, 0.5}};
  Rows all = e;
  all.insert(all.end(), a.begin(), a.end());
  r = lsei(1, 5, 0, 3, all, with_covariance);
  const Kkt constrained = kkt(a, e, 3, true);
  scale = r.resls * r.resls / (5 - 2);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j)
      EXPECT_NEAR(r.cov(i, j), scale * constrained.inverse_block[(i - 1) + (j - 1) * 3], 1e-12)
          << i << "," << j;

  // Every unknown fixed by the equality rows: no variance left. No least-squares row: none
  // either (the pseudo-inverse of nothing).
  r = lsei(2, 1, 0, 2, {{1, 0, 1}, {0, 1, 1}, {1, 1, 5}}, with_covariance);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(r.cov(k % 2 + 1, k / 2 + 1), 0.0);
  r = lsei(1, 0, 0, 2, {{1, 1, 1}}, with_covariance);
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(std::isfinite(r.cov(k % 2 + 1, k / 2 + 1)));
}

TEST(ConstrainedLeastSquares, OptionsReachTheirRoutines) {
  // Key 5: the second column is 1E-10 against 1: dependent under the default tolerance of the
  // least-squares rows, independent under a small one.
  const Rows tiny = {{1, 0, 1}, {0, 1e-10, 1}};
  Lsei r = lsei(0, 2, 0, 2, tiny);
  EXPECT_EQ(r.ip[1], 1);
  EXPECT_EQ(r.x[1], 0.0);
  r = lsei(0, 2, 0, 2, tiny, {4.0, 5.0, 1e-14, 1.0});
  EXPECT_EQ(r.ip[1], 2);
  EXPECT_NEAR(r.x[1], 1e10, 1e-4);
  // Keys 2 and 3: columns scaled to equal lengths, both unknowns count.
  r = lsei(0, 2, 0, 2, tiny, {4.0, 2.0, 1.0, 1.0});
  EXPECT_EQ(r.ip[1], 2);
  EXPECT_NEAR(r.x[1], 1e10, 1e-4);
  r = lsei(0, 2, 0, 2, tiny, {5.0, 3.0, 1.0, 1e10, 1.0});
  EXPECT_NEAR(r.x[1], 1e10, 1e-4);

  // Key 4: nearly dependent equality rows count as one under the default tolerance.
  const Rows close = {{1, 1, 1}, {1, 1 + 1e-10, 2}, {1, 0, 0}};
  r = lsei(2, 1, 0, 2, close);
  EXPECT_EQ(r.ip[0], 1);
  EXPECT_EQ(r.mode, 1);
  r = lsei(2, 1, 0, 2, close, {4.0, 4.0, 1e-14, 1.0});
  EXPECT_EQ(r.ip[0], 2);
  EXPECT_EQ(r.mode, 0);

  // Keys 7 and 9 reach the non-negative solves of the inequality part: x >= 1 against b = 0.
  const Rows bound = {{1, 0}, {1, 1}};
  r = lsei(0, 1, 1, 1, bound);
  EXPECT_NEAR(r.x[0], 1.0, 1e-14);
  // A growth tolerance of 1 refuses the step; the unconstrained solution comes back.
  r = lsei(0, 1, 1, 1, bound, {4.0, 9.0, 1.0, 1.0});
  EXPECT_EQ(r.x[0], 0.0);
  // Zero scale factors for the one unknown there leave nothing to solve: the same.
  r = lsei(0, 1, 1, 1, bound, {4.0, 7.0, 0.0, 1.0});
  EXPECT_EQ(r.x[0], 0.0);
}

using ConstrainedLeastSquaresErrors = MessagePackageTest;

TEST_F(ConstrainedLeastSquaresErrors, UsageErrorsEndTheRunWithTheirMessages) {
  std::vector<double> w(4 * 3, 1.0), x(2), ws(200);
  std::vector<int32_t> ip(10);
  double reseq = 0.0, resls = 0.0;
  int32_t mode = 0;
  auto call = [&](int32_t mdw, int32_t lws, int32_t lip, std::vector<double> opt) {
    ip[0] = lws;
    ip[1] = lip;
    return lines_of_stop([&] {
      DLSEI(w.data(), mdw, 1, 2, 1, 2, opt, x.data(), reseq, resls, mode, ws.data(), ip.data());
    });
  };
  // LW = 2*(1+2) + max(3, 2) + 3*9 = 36, LIP = 1 + 4 + 2 = 7.
  EXPECT_EQ(call(4, 35, 0, {1.0}),
            recoverable_error_lines(
                "DLSEI( ), INSUFFICIENT STORAGE ALLOCATED FOR WS(*), NEED LW=I1 BELOW", 2,
                {"           IN ABOVE MESSAGE, I1=        36"}));
  EXPECT_EQ(mode, 4);
  clear_package();
  EXPECT_EQ(call(4, 36, 6, {1.0}),
            recoverable_error_lines(
                "DLSEI( ), INSUFFICIENT STORAGE ALLOCATED FOR IP(*), NEED LIP=I1 BELOW", 2,
                {"           IN ABOVE MESSAGE, I1=         7"}));
  clear_package();
  EXPECT_EQ(call(3, 0, 0, {1.0}),
            recoverable_error_lines("DLSEI( ), MDW.LT.ME+MA+MG IS AN ERROR", 1));
  clear_package();
  EXPECT_EQ(call(4, 0, 0, {200000.0}),
            recoverable_error_lines("DLSEI( ) THE OPTION VECTOR IS UNDEFINED", 3));
  clear_package();
  EXPECT_EQ(call(4, 0, 0, {4.0, 99.0, 0.0, 7.0, 99.0, 0.0, 4.0, 99.0, 0.0}),
            recoverable_error_lines("DLSEI( ). THE LINKS IN THE OPTION VECTOR ARE CYCLING.", 3));
  clear_package();
  // The covariance matrix needs N rows: ME+MA+MG = 1 row of room is not enough for N = 2.
  ip[0] = ip[1] = 0;
  const std::vector<double> cov = {4.0, 1.0, 1.0, 1.0};
  EXPECT_EQ(lines_of_stop([&] {
              DLSEI(w.data(), 1, 0, 1, 0, 2, cov, x.data(), reseq, resls, mode, ws.data(),
                    ip.data());
            }),
            recoverable_error_lines("DLSEI( ), MDW.LT.N, WHEN COV MATRIX NEEDED, IS AN ERROR", 2));
  // The storage checks come first, even with nothing to solve.
  clear_package();
  EXPECT_EQ(lines_of_stop([&] {
              ip[0] = 1;
              ip[1] = 0;
              DLSEI(w.data(), 4, 0, 0, 0, 2, cov, x.data(), reseq, resls, mode, ws.data(),
                    ip.data());
            })[2],
            " DLSEI( ), INSUFFICIENT STORAGE ALLOCATED FOR WS(*), NEED LW=I1 BELOW");
}

}  // namespace
}  // namespace braxo
