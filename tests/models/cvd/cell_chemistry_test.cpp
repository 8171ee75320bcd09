// The implicit cell chemistry on balances with closed-form solutions (a first-order reaction, a
// dimerisation whose root is that of a quadratic), the analytic against the differenced
// Jacobian, and the dense LU with its guards.
#include "models/cvd/cell_chemistry.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "models/cvd/crout_lu.hpp"
#include "models/cvd/cvd_files.hpp"

namespace braxo {
namespace {

using namespace cvd;

// A cell of n species and m reactions, 1-based as the routines take them.
struct Cell {
  int32_t n = 2, m = 1;
  float x[MAXSPC + 1] = {0.0f, 0.6f, 0.3f};
  float e[MAXSPC + 1] = {}, r[MAXSPC + 1] = {};
  float a[MAXSPC + 1] = {0.0f, 2.0f, 3.0f}, b[MAXSPC + 1] = {0.0f, 0.05f, -0.02f};
  float kf[MAXREA + 1] = {0.0f, 4.0f}, kb[MAXREA + 1] = {};
  int32_t nu[MAXREA + 1][MAXLST + 1] = {};
  float W[MAXSPC + 1] = {0.0f, 0.03f, 0.05f};
  float S = 0.5f, rho = 1.2f;
  Cell() {
    for (int32_t i = 1; i <= MAXSPC; ++i) e[i] = 1.0e-7f, r[i] = 1.0e-5f;
  }
  int32_t solve(int32_t itmax, int32_t& it, bool analytic = true, float dabs = 3.45e-4f,
                float drel = 3.45e-4f) {
    return NLCELL(itmax, x, n, e, r, it, m, a, b, kf, kb, nu, S, W, rho, dabs, drel, analytic);
  }
  // The Jacobian at x, analytic or by differences.
  std::vector<float> jacobian(bool analytic, float delta) {
    std::vector<float> J(NLDIM * NLDIM);
    float F[MAXSPC + 1], x0[MAXSPC + 1];
    std::copy(std::begin(x), std::end(x), std::begin(x0));
    NLFJ(x, x0, n, F, J.data(), m, a, b, kf, kb, nu, S, W, rho, delta, delta, analytic);
    return J;
  }
};

class CellChemistry : public testing_support::CvdFiles {};

// A -> B is linear in the fractions: one Newton step gives x_A = x0 + b/(a + S rho kf) and B
// its balance; the test is met on the next iteration.
TEST_F(CellChemistry, AFirstOrderReactionIsSolvedInOneStep) {
  Cell c;
  c.nu[1][1] = -1, c.nu[1][2] = 1;
  const double xa = 0.6 + 0.05 / (2.0 + 0.5 * 1.2 * 4.0);
  const double dq = 4.0 * 1.2 * (xa - 0.6) / 0.03;
  const double xb = 0.3 + (0.5 * 0.05 * dq - 0.02) / 3.0;
  int32_t it = 0;
  EXPECT_EQ(c.solve(1, it), NLCELL_NOT_CONVERGED);
  EXPECT_EQ(it, 1);
  EXPECT_NEAR(c.x[1], xa, 1.0e-6);
  EXPECT_NEAR(c.x[2], xb, 1.0e-6);
  Cell d;
  d.nu[1][1] = -1, d.nu[1][2] = 1;
  EXPECT_EQ(d.solve(20, it), NLCELL_CONVERGED);
  EXPECT_LE(it, 2);
  EXPECT_NEAR(d.x[1], xa, 1.0e-6);
}

// 2A <=> B: with u the change of the net rate, x_A = p - alpha u and x_B = x0_B + beta u turn
// the balance into a quadratic in u.
TEST_F(CellChemistry, ADimerisationConvergesToItsQuadraticRoot) {
  Cell c;
  c.nu[1][1] = -2, c.nu[1][2] = 1;
  c.kf[1] = 30.0f, c.kb[1] = 2.0f;
  c.b[2] = 0.0f;
  const double rho = 1.2, S = 0.5, wa = 0.03, wb = 0.05, x0a = 0.6, x0b = 0.3;
  const double k1 = 30.0 * rho * rho / (wa * wa), k2 = 2.0 * rho / wb;
  const double alpha = 2.0 * S * wa / 2.0, beta = S * wb / 3.0, p = x0a + 0.05 / 2.0;
  const double q0 = k1 * x0a * x0a - k2 * x0b;
  // k1 alpha**2 u**2 - (2 k1 p alpha + k2 beta + 1) u + (k1 p**2 - k2 x0b - q0) = 0
  const double qa = k1 * alpha * alpha, qb = -(2.0 * k1 * p * alpha + k2 * beta + 1.0),
               qc = k1 * p * p - k2 * x0b - q0;
  const double u = (-qb - std::sqrt(qb * qb - 4.0 * qa * qc)) / (2.0 * qa);
  int32_t it = 0;
  EXPECT_EQ(c.solve(20, it), NLCELL_CONVERGED);
  EXPECT_LE(it, 5);
  EXPECT_NEAR(c.x[1], p - alpha * u, 1.0e-5);
  EXPECT_NEAR(c.x[2], x0b + beta * u, 1.0e-5);
}

// The differenced Jacobian, at the increment the module forms (2**-11.5), agrees with the
// analytic one on reactions of every order (rates of moderate size: the residual differences
// rates in single precision). At the double-precision root 2**-26, below the spacing of
// fractions above 0.5, the step actually applied (one spacing) still gives every diagonal entry
// its sign, where dividing by the increment asked for gave zero columns.
struct Reaction {
  const char* name;
  std::vector<std::pair<int32_t, int32_t>> nu;  // (species, coefficient)
  float kf, kb;
};

TEST_F(CellChemistry, AnalyticAndDifferencedJacobiansAgree) {
  // Concentrations rho x/W: 36, 21, 4, 0.75.
  const std::vector<Reaction> reactions = {
      {"A -> B", {{1, -1}, {2, 1}}, 0.1f, 0.0f},
      {"2A <=> B", {{1, -2}, {2, 1}}, 0.01f, 0.5f},
      {"A + B <=> C + D", {{1, -1}, {2, -1}, {3, 1}, {4, 1}}, 0.005f, 1.5f},
      {"A + 2B -> C", {{1, -1}, {2, -2}, {3, 1}}, 2.0e-4f, 0.0f},
      {"3A <=> 2B + C", {{1, -3}, {2, 2}, {3, 1}}, 1.0e-5f, 0.02f},
  };
  for (const Reaction& k : reactions) {
    SCOPED_TRACE(k.name);
    Cell c;
    c.n = 4;
    const float x[5] = {0.0f, 0.6f, 0.7f, 0.2f, 0.05f};
    std::copy(x, x + 5, c.x);
    for (int32_t i = 1; i <= 4; ++i) c.a[i] = 1.0f + i, c.W[i] = 0.02f * i;
    for (auto [i, v] : k.nu) c.nu[1][i] = v;
    c.kf[1] = k.kf, c.kb[1] = k.kb;
    const std::vector<float> analytic = c.jacobian(true, 0.0f);
    const std::vector<float> differenced = c.jacobian(false, std::pow(2.0f, -11.5f));
    const std::vector<float> one_spacing = c.jacobian(false, std::pow(2.0f, -26.0f));
    for (int32_t l = 1; l <= 4; ++l) {
      for (int32_t i = 1; i <= 4; ++i) {
        const float an = analytic[(i - 1) + (l - 1) * NLDIM];
        EXPECT_NEAR(differenced[(i - 1) + (l - 1) * NLDIM], an, 1.0e-3f * (std::fabs(an) + 1.0f))
            << i << "," << l;
      }
      const float diagonal = one_spacing[(l - 1) * (NLDIM + 1)];
      EXPECT_LT(diagonal, 0.0f) << l;
      EXPECT_LT(analytic[(l - 1) * (NLDIM + 1)], 0.0f) << l;
    }
    // A species in no reaction has only -a on its diagonal.
    Cell d = c;
    d.nu[1][4] = 0;
    const std::vector<float> j = d.jacobian(true, 0.0f);
    for (int32_t l = 1; l <= 4; ++l)
      EXPECT_EQ(j[3 + (l - 1) * NLDIM], l == 4 ? -d.a[4] : 0.0f) << l;
  }
}

// Without reactions the first step gives x0 + b/a, and the test is met at the next iteration at
// the latest; a species that does not move adds nothing to the test, also when its tolerances
// are zero (an absent species).
TEST_F(CellChemistry, WithoutRatesTheBalanceAloneIsSolved) {
  Cell c;
  c.kf[1] = 0.0f;
  c.nu[1][1] = -1, c.nu[1][2] = 1;
  c.n = 3;
  c.x[3] = 0.0f, c.a[3] = 1.0f, c.b[3] = 0.0f, c.e[3] = c.r[3] = 0.0f;
  int32_t it = 0;
  EXPECT_EQ(c.solve(20, it), NLCELL_CONVERGED);
  EXPECT_LE(it, 2);
  EXPECT_NEAR(c.x[1], 0.6f + 0.05f / 2.0f, 1.0e-7f);
  EXPECT_NEAR(c.x[2], 0.3f - 0.02f / 3.0f, 1.0e-7f);
  EXPECT_EQ(c.x[3], 0.0f);
}

// A step without a value puts the fractions back as they came; sizes beyond the tables are
// refused before anything is touched.
TEST_F(CellChemistry, FailuresLeaveTheFractionsAsTheyCame) {
  Cell c;
  c.nu[1][1] = -1, c.nu[1][2] = 1;
  c.kf[1] = std::nanf("");
  int32_t it = 0;
  EXPECT_EQ(c.solve(20, it), NLCELL_NOT_FINITE);
  EXPECT_EQ(c.x[1], 0.6f);
  EXPECT_EQ(c.x[2], 0.3f);
  Cell d;
  d.n = 31;
  EXPECT_EQ(d.solve(20, it), NLCELL_BAD_SIZE);
  d.n = 2, d.m = 31;
  EXPECT_EQ(d.solve(20, it), NLCELL_BAD_SIZE);
  EXPECT_EQ(d.x[1], 0.6f);
}

// ---- The dense LU ----------------------------------------------------------------------------

// A matrix in the routines' storage (leading dimension 50) from its rows.
std::vector<float> matrix(const std::vector<std::vector<float>>& rows) {
  std::vector<float> a(NLDIM * NLDIM, 0.0f);
  for (size_t i = 0; i < rows.size(); ++i)
    for (size_t j = 0; j < rows[i].size(); ++j) a[i + j * NLDIM] = rows[i][j];
  return a;
}

TEST_F(CellChemistry, CroutLuSolvesWithRowExchanges) {
  // A zero leading element forces an exchange; b with a leading zero takes the shortened sums.
  const std::vector<std::vector<float>> rows = {
      {0.0f, 2.0f, 1.0f, -1.0f}, {3.0f, 1.0f, 0.0f, 2.0f}, {1.0f, -1.0f, 4.0f, 0.0f},
      {2.0f, 0.0f, 1.0f, 5.0f}};
  const float solution[4] = {1.0f, -2.0f, 0.5f, 3.0f};
  float rhs[4] = {};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) rhs[i] += rows[i][j] * solution[j];
  std::vector<float> a = matrix(rows);
  int32_t pivots[4];
  float det = 0.0f;
  LUDCP2(a.data(), 4, NLDIM, pivots, det);
  LUBKS2(a.data(), 4, NLDIM, pivots, rhs);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(rhs[i], solution[i], 1.0e-5f) << i;
  // det: 0*(...) expanded: computed in double here.
  const double m[4][4] = {{0, 2, 1, -1}, {3, 1, 0, 2}, {1, -1, 4, 0}, {2, 0, 1, 5}};
  auto det3 = [&](int r0, int r1, int r2, int c0, int c1, int c2) {
    return m[r0][c0] * (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) -
           m[r0][c1] * (m[r1][c0] * m[r2][c2] - m[r1][c2] * m[r2][c0]) +
           m[r0][c2] * (m[r1][c0] * m[r2][c1] - m[r1][c1] * m[r2][c0]);
  };
  const double d = -m[0][1] * det3(1, 2, 3, 0, 2, 3) + m[0][2] * det3(1, 2, 3, 0, 1, 3) -
                   m[0][3] * det3(1, 2, 3, 0, 1, 2);
  EXPECT_NEAR(det, d, 1.0e-4 * std::fabs(d));
  EXPECT_TRUE(window_lines().empty());
}

// The guards: an exactly zero pivot becomes 1E-20 and the solve completes; a zero row is
// reported and never taken as pivot row; the determinant saturates at +-1E20.
TEST_F(CellChemistry, CroutLuGuards) {
  int32_t pivots[3];
  float det = 0.0f;
  std::vector<float> singular = matrix({{1.0f, 2.0f}, {2.0f, 4.0f}});
  LUDCP2(singular.data(), 2, NLDIM, pivots, det);
  EXPECT_EQ(singular[1 + NLDIM], 1.0e-20f);
  float rhs[2] = {1.0f, 2.0f};
  LUBKS2(singular.data(), 2, NLDIM, pivots, rhs);
  EXPECT_TRUE(std::isfinite(rhs[0]) && std::isfinite(rhs[1]));
  EXPECT_TRUE(window_lines().empty());

  std::vector<float> zero_row = matrix({{0.0f, 0.0f, 0.0f}, {1.0f, 2.0f, 0.0f}, {0.0f, 1.0f, 3.0f}});
  LUDCP2(zero_row.data(), 3, NLDIM, pivots, det);
  EXPECT_EQ(pivots[0], 2);
  EXPECT_EQ(pivots[1], 3);
  EXPECT_EQ(window_lines(), std::vector<std::string>{"SINGULAR MATRIX FOUND IN LUDCP2"});
  float b3[3] = {0.0f, 1.0f, 3.0f};
  LUBKS2(zero_row.data(), 3, NLDIM, pivots, b3);
  for (float v : b3) EXPECT_TRUE(std::isfinite(v));

  struct DetCase {
    std::vector<float> diagonal;
    float det;
  };
  for (const DetCase& k : std::vector<DetCase>{{{1.0e8f, 1.0e8f, 1.0e8f}, 1.0e20f},
                                               {{-1.0e15f, 1.0e15f}, -1.0e20f},
                                               {{1.0e6f, 1.0e6f, 1.0e-6f}, 1.0e6f},
                                               {{1.0e19f, 5.0f}, 5.0e19f}}) {
    std::vector<std::vector<float>> rows(k.diagonal.size(), std::vector<float>(k.diagonal.size()));
    for (size_t i = 0; i < k.diagonal.size(); ++i) rows[i][i] = k.diagonal[i];
    std::vector<float> a = matrix(rows);
    LUDCP2(a.data(), static_cast<int32_t>(k.diagonal.size()), NLDIM, pivots, det);
    EXPECT_FLOAT_EQ(det, k.det);
  }
}

}  // namespace
}  // namespace braxo
