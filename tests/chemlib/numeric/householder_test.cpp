// Householder reflections and the rank-revealing least-squares solver DHFTI.
#include "chemlib/numeric/householder.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "chemlib/numeric/dense_lu.hpp"
#include "chemlib/numeric/message_unit.hpp"

namespace braxo {
namespace {

using testing_support::MessagePackageTest;
using testing_support::summary_lines;
using Lines = std::vector<std::string>;

TEST(Householder, ConstructsAndAppliesTheReflectionOfThreeFour) {
  double u[2] = {3.0, 4.0}, up = 0.0;
  double c[2] = {3.0, 4.0};
  DHOUSE(1, 1, 2, 2, u, 1, up, c, 1, 2, 1);
  EXPECT_EQ(u[0], -5.0);
  EXPECT_EQ(u[1], 4.0);
  EXPECT_EQ(up, 8.0);
  EXPECT_DOUBLE_EQ(c[0], -5.0);
  EXPECT_NEAR(c[1], 0.0, 1e-15);
  // Applied again (MODE 2) the reflection gives the vector back.
  DHOUSE(2, 1, 2, 2, u, 1, up, c, 1, 2, 1);
  EXPECT_NEAR(c[0], 3.0, 1e-15);
  EXPECT_NEAR(c[1], 4.0, 1e-15);
}

TEST(Householder, NothingChangesForAZeroVectorOrUnsuitableIndices) {
  struct Case {
    const char* what;
    int32_t mode, lpivot, l1, m;
    std::vector<double> u;
  };
  for (const Case& c :
       {Case{"zero vector", 1, 1, 2, 3, {0, 0, 0}},
        Case{"zero pivot, MODE 2", 2, 1, 2, 3, {0, 1, 1}}, Case{"LPIVOT 0", 1, 0, 2, 3, {1, 2, 3}},
        Case{"L1 beyond M", 1, 1, 4, 3, {1, 2, 3}},
        Case{"LPIVOT not before L1", 1, 2, 2, 3, {1, 2, 3}}}) {
    std::vector<double> u = c.u, cv = {7, 8, 9};
    double up = -3.0;
    DHOUSE(c.mode, c.lpivot, c.l1, c.m, u.data(), 1, up, cv.data(), 1, 3, 1);
    EXPECT_EQ(u, c.u) << c.what;
    EXPECT_EQ(up, -3.0) << c.what;
    EXPECT_EQ(cv, (std::vector<double>{7, 8, 9})) << c.what;
  }
}

TEST(Householder, StridedVectorsLongerThanTwenty) {
  // u is row 2 of a 3-by-30 matrix (stride 3); the reflection zeroes its elements 2..30 and is
  // applied to rows 1 and 3 (vectors two positions apart, elements three apart).
  constexpr int32_t ld = 3, n = 30;
  std::vector<double> a(ld * n);
  std::mt19937 generator(3);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  for (double& v : a) v = value(generator);
  const std::vector<double> a0 = a;
  double up = 0.0;
  DHOUSE(1, 1, 2, n, &a[1], ld, up, &a[0], ld, 2, 2);
  auto dot = [&](const std::vector<double>& m, int r, const std::vector<double>& p, int q) {
    double sum = 0.0;
    for (int j = 0; j < n; ++j) sum += m[r + j * ld] * p[q + j * ld];
    return sum;
  };
  const double s = a[1];  // Q u = s e1
  EXPECT_NEAR(std::fabs(s), std::sqrt(dot(a0, 1, a0, 1)), 1e-13);
  for (int r : {0, 2}) {
    // Q is orthogonal and symmetric: lengths kept, and (Q c)(1) s = c . u.
    EXPECT_NEAR(dot(a, r, a, r), dot(a0, r, a0, r), 1e-12) << "row " << r + 1;
    EXPECT_NEAR(a[r] * s, dot(a0, r, a0, 1), 1e-12) << "row " << r + 1;
  }
}

// Solves A*x ~= b through the normal equations, for comparison.
std::vector<double> normal_equations(const std::vector<double>& a, int m, int n,
                                     const std::vector<double>& b) {
  std::vector<double> ata(n * n, 0.0), atb(n, 0.0);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < m; ++k) ata[i + j * n] += a[k + i * m] * a[k + j * m];
    for (int k = 0; k < m; ++k) atb[i] += a[k + i * m] * b[k];
  }
  std::vector<int32_t> ipvt(n);
  int32_t info = 0;
  SGEFA(ata.data(), n, n, ipvt.data(), info);
  DLUSLV(ata.data(), n, n, ipvt.data(), atb.data(), 0);
  return atb;
}

struct Solve {
  std::vector<double> x;  // first N rows of each column of B
  std::vector<double> rnorm;
  int32_t krank = -1;
};

Solve hfti(std::vector<double> a, int32_t mda, int32_t m, int32_t n, std::vector<double> b,
           int32_t mdb, int32_t nb, double tau) {
  Solve s;
  s.rnorm.assign(nb, -1.0);
  std::vector<double> h(n), g(n);
  std::vector<int32_t> ip(n);
  DHFTI(a.data(), mda, m, n, b.data(), mdb, nb, tau, s.krank, s.rnorm.data(), h.data(), g.data(),
        ip.data());
  for (int32_t jb = 0; jb < nb; ++jb)
    for (int32_t i = 0; i < n; ++i) s.x.push_back(b[i + jb * mdb]);
  return s;
}

TEST(Hfti, TheRankDeficientOnesMatrixGivesTheSolutionOfLeastNorm) {
  const Solve s = hfti({1, 1, 1, 1, 1, 1}, 3, 3, 2, {1, 2, 3}, 3, 1, 1e-10);
  EXPECT_EQ(s.krank, 1);
  EXPECT_NEAR(s.x[0], 1.0, 1e-14);
  EXPECT_NEAR(s.x[1], 1.0, 1e-14);
  EXPECT_NEAR(s.rnorm[0], std::sqrt(2.0), 1e-14);
}

TEST(Hfti, AFullRankOverdeterminedSystemMatchesTheNormalEquations) {
  constexpr int32_t m = 6, n = 3, mda = 8, mdb = 7;
  std::mt19937 generator(9);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  std::vector<double> a(mda * n, 0.0), dense(m * n), b(mdb * 2, 0.0);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < m; ++i) a[i + j * mda] = dense[i + j * m] = value(generator);
  std::vector<std::vector<double>> rhs(2, std::vector<double>(m));
  for (int jb = 0; jb < 2; ++jb)
    for (int i = 0; i < m; ++i) b[i + jb * mdb] = rhs[jb][i] = value(generator);
  const Solve s = hfti(a, mda, m, n, b, mdb, 2, 0.0);
  EXPECT_EQ(s.krank, n);
  for (int jb = 0; jb < 2; ++jb) {
    const std::vector<double> x = normal_equations(dense, m, n, rhs[jb]);
    double r2 = 0.0;
    for (int i = 0; i < m; ++i) {
      double r = rhs[jb][i];
      for (int j = 0; j < n; ++j) r -= dense[i + j * m] * x[j];
      r2 += r * r;
    }
    for (int j = 0; j < n; ++j) EXPECT_NEAR(s.x[j + jb * n], x[j], 1e-12);
    EXPECT_NEAR(s.rnorm[jb], std::sqrt(r2), 1e-12);
  }
}

TEST(Hfti, SquareSystemsZeroColumnsAndALargeTolerance) {
  // Full rank, TAU = 0: the exact solution, no residual.
  Solve s = hfti({2, 1, 0, 1, 3, 1, 0, 1, 4}, 3, 3, 3, {3, 5, 5}, 3, 1, 0.0);
  EXPECT_EQ(s.krank, 3);
  for (double v : s.x) EXPECT_NEAR(v, 1.0, 1e-14);
  EXPECT_NEAR(s.rnorm[0], 0.0, 1e-14);

  // A zero column moves to the end: rank N-1 and a zero component.
  s = hfti({0, 0, 0, 1, 2, 0, 0, 1, 3}, 3, 3, 3, {1, 3, 3}, 3, 1, 1e-12);
  EXPECT_EQ(s.krank, 2);
  EXPECT_EQ(s.x[0], 0.0);
  EXPECT_NEAR(s.x[1], 1.0, 1e-14);
  EXPECT_NEAR(s.x[2], 1.0, 1e-14);

  // TAU above every diagonal element: X = 0 and the residual is b.
  s = hfti({2, 1, 0, 1, 3, 1}, 3, 3, 2, {3, 4, 12}, 3, 1, 100.0);
  EXPECT_EQ(s.krank, 0);
  EXPECT_EQ(s.x, (std::vector<double>{0.0, 0.0}));
  EXPECT_NEAR(s.rnorm[0], 13.0, 1e-13);

  // A negative tolerance counts as 0: a zero diagonal element still ends the rank.
  s = hfti({1, 1, 1, 1}, 2, 2, 2, {1, 1}, 2, 1, -1.0);
  EXPECT_EQ(s.krank, 1);
  for (double v : s.x) EXPECT_TRUE(std::isfinite(v));

  // An empty matrix: rank 0, nothing else set.
  s = hfti({1.0}, 1, 0, 1, {5.0}, 1, 1, 0.0);
  EXPECT_EQ(s.krank, 0);
  EXPECT_EQ(s.rnorm[0], -1.0);
}

TEST_F(MessagePackageTest, DhftiStopsOnALeadingDimensionSmallerThanTheRows) {
  const Lines lines = lines_of_stop([] { hfti({1, 1, 1, 1}, 1, 2, 2, {1, 1}, 2, 1, 0.0); });
  EXPECT_EQ(lines, (Lines{"  ", " FATAL ERROR IN...", " DHFTI MDA.LT.M.. PROBABLE ERROR.",
                          " ERROR NUMBER =         1", " JOB ABORT DUE TO FATAL ERROR."} +
                    summary_lines({{"DHFTI MDA.LT.M.. PROBABLE ERROR.", 1, 2, 1}})));
  // Several right-hand sides need room for max(M, N) rows; a single one is not checked.
  EXPECT_EQ(lines_of_stop([] {
              hfti({1, 2, 3, 4}, 2, 2, 2, {1, 1, 1, 1}, 1, 2, 0.0);
            })[2],
            "  DHFTI MDB.LT.MAX(M,N).AND.NB.GT.1. PROBABLE ERROR.");  // its own blank kept
  EXPECT_EQ(hfti({1, 0, 0, 1}, 2, 2, 2, {4, 5}, 1, 1, 0.0).x, (std::vector<double>{4, 5}));
}

}  // namespace
}  // namespace braxo
