// GMRESF and GMRESC on small nonsymmetric systems with known solutions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "amg/dense_reference.hpp"
#include "amg/dilu_setup.hpp"
#include "amg/dilu_smoother.hpp"
#include "amg/gmres.hpp"
#include "amg/model_equations.hpp"
#include "amg/residuals.hpp"
#include "util/messages/stop.hpp"
#include "window/console/recorded_unit.hpp"

namespace braxo {
namespace {

using testing_support::RecordedUnit;
using V = std::vector<float>;

// Upwind convection-diffusion at cell Peclet number 3 on 6 x 6 cells: 36 unknowns.
struct Convection {
  amg_model::Grid g{6, 6, 1};
  V a = amg_model::model_operator(g, amg_model::model_links(1.0f, 3.0f));
  V exact = amg_dense::random_words(36, 51);
  V b = V(36);
  Convection() { AMULT0(a.data(), exact.data(), b.data(), 6, 6, 1, 1, 5, false); }
  double rms_residual(const V& x) const {
    V r(36);
    RESID0(a.data(), b.data(), x.data(), r.data(), 6, 6, 1, 5, 1, false);
    double s = 0.0;
    for (float w : r) s += static_cast<double>(w) * w;
    return std::sqrt(s / 36);
  }
  // One unpreconditioned pass of m steps from x = 0; the rho of each step but the last on `unit`.
  V pass(int m, int unit, int& maxit, int& count) const {
    V x(36, 0.0f), r = b, w(2 * m * 36, 0.0f);
    GMRESF(w.data(), a.data(), x.data(), b.data(), r.data(), 6, 6, 1, 1, 5, false, 0, 0.95f, 3, 1,
           0, 1, 1, 1, 2 * m, m, 0, maxit, count, unit, 0, 0, 0, 0, 0.0f);
    return x;
  }
};

std::vector<double> rho_of_lines(const std::vector<std::string>& lines) {
  std::vector<double> rho;
  for (const std::string& l : lines) rho.push_back(std::stod(l.substr(6)));
  return rho;
}

// With as many steps as unknowns and no preconditioning GMRES reaches x*; rho never rises, and
// the rho of step k is the rms residual that a pass of k steps leaves.
TEST(Gmres, FinestPassReachesTheSolution) {
  const Convection c;
  RecordedUnit unit(81);
  int maxit = 100, count = 0;
  const V x = c.pass(40, unit.unit(), maxit, count);
  double err = 0.0, norm = 0.0;
  for (int i = 0; i < 36; ++i) {
    err += std::pow(static_cast<double>(x[i]) - c.exact[i], 2);
    norm += std::pow(static_cast<double>(c.exact[i]), 2);
  }
  EXPECT_LT(std::sqrt(err / norm), 1e-4);
  const std::vector<std::string> lines = unit.records();
  ASSERT_GE(lines.size(), 30u);
  EXPECT_EQ(lines[0].substr(0, 6), "     1");
  EXPECT_EQ(lines[0].size(), 42u);
  const std::vector<double> rho = rho_of_lines(lines);
  for (size_t k = 1; k < rho.size(); ++k) EXPECT_LE(rho[k], rho[k - 1]) << "step " << k + 1;
  EXPECT_EQ(count, static_cast<int>(lines.size()) + 1);
  EXPECT_EQ(maxit, count);
  for (int k : {1, 3, 8, 15}) {
    int mk = 100, ck = 0;
    const V xk = c.pass(k, -1, mk, ck);
    EXPECT_EQ(ck, k);
    EXPECT_NEAR(c.rms_residual(xk), rho[k - 1], 2e-3 * rho[k - 1] + 1e-6) << k << " steps";
  }
}

// The test on RESTGT ends the pass and returns MAXIT = 0; a budget below m ends it when spent.
TEST(Gmres, FinestPassStopsAtTargetOrBudget) {
  const Convection c;
  V x(36, 0.0f), r = c.b, w(2 * 20 * 36);
  int maxit = 100, count = 5;
  GMRESF(w.data(), c.a.data(), x.data(), c.b.data(), r.data(), 6, 6, 1, 1, 5, false, 0, 0.95f, 3, 1,
         0, 1, 1, 1, 40, 20, 0, maxit, count, -1, 0, 0, 0, 0, 1.0e9f);
  EXPECT_EQ(maxit, 0);
  EXPECT_EQ(count, 6);
  x.assign(36, 0.0f), r = c.b, maxit = 4, count = 0;
  GMRESF(w.data(), c.a.data(), x.data(), c.b.data(), r.data(), 6, 6, 1, 1, 5, false, 0, 0.95f, 3, 1,
         0, 1, 1, 1, 40, 20, 0, maxit, count, -1, 0, 0, 0, 0, 0.0f);
  EXPECT_EQ(maxit, 4);
  EXPECT_EQ(count, 4);
}

// One step of GMRESC is the minimal-residual step along the (preconditioned) direction z:
// X + alpha z with alpha = (Az . r) / (Az . Az); without sweeps z = r, with one sweep z is the
// smoother's correction of r from zero.
TEST(Gmres, CoarsePassOfOneStepIsAMinimalResidualStep) {
  const Convection c;
  const V x0 = amg_dense::random_words(36, 52);
  for (int nit : {0, 1}) {
    V d(36 + 2 * 36, 0.0f);
    V a = c.a;
    DILUF0(a.data(), d.data(), 1.0f, 6, 6, 1, 5, 1, false);
    V r0(36);
    RESID0(a.data(), c.b.data(), x0.data(), r0.data(), 6, 6, 1, 5, 1, false);
    V z = r0;
    if (nit == 1) {
      V zx(36, 0.0f), zr = r0;
      DILUS0(a.data(), r0.data(), zx.data(), zr.data(), d.data(), 1.0f, 1, 6, 6, 1, 5, 1, false, 2,
             6, 0);
      z = zx;
    }
    V az(36);
    AMULT0(a.data(), z.data(), az.data(), 6, 6, 1, 1, 5, false);
    double num = 0.0, den = 0.0;
    for (int i = 0; i < 36; ++i) num += double(az[i]) * r0[i], den += double(az[i]) * az[i];
    V x = x0, r = r0;
    GMRESC(d.data(), a.data(), x.data(), c.b.data(), r.data(), 6, 6, 1, 1, 5, false, 0, 1.0f, nit, 2,
           1, -1, 0, 0.0f);
    for (int i = 0; i < 36; ++i) EXPECT_NEAR(x[i], x0[i] + num / den * z[i], 1e-5) << nit << " " << i;
  }
}

// A Krylov space that closes after one step (an identity operator) leaves no basis vector for a
// second: the pass ends there with the exact solution, whatever the storage holds.
TEST(Gmres, ExhaustedKrylovSpaceEndsThePass) {
  V a(3 * 4, 0.0f);
  for (int n = 0; n < 4; ++n) a[3 * n + 2] = 1.0f;
  const V b = {1, 2, 3, 4};
  V x(4, 0.0f), r = b;
  V d(4 + 2 * 3 * 4, std::nanf(""));
  GMRESC(d.data(), a.data(), x.data(), b.data(), r.data(), 4, 1, 1, 1, 3, false, 0, 1.0f, 0, 2, 3, -1,
         0, 0.0f);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(x[i], b[i], 1e-6);
  for (float w : r) EXPECT_NEAR(w, 0.0f, 1e-6);
}

TEST(Gmres, CoarsePassOnTheFinestLevelStops) {
  RecordedUnit unit(82);
  V a(3 * 4, 0.0f), b(4, 1.0f), x(4, 0.0f), r = b, d(4 + 8, 0.0f);
  EXPECT_THROW(GMRESC(d.data(), a.data(), x.data(), b.data(), r.data(), 4, 1, 1, 1, 3, false, 0, 1.0f,
                      0, 1, 1, unit.unit(), 0, 0.0f),
               ProgramStop);
  EXPECT_EQ(unit.records(), std::vector<std::string>{" gmresc_stop_igr=1"});
}

}  // namespace
}  // namespace braxo
