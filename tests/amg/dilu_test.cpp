// The DILU set-up and smoother of every arrangement against their dense forms, and the
// smoother's ratio, divergence reset and print lines.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "amg/dense_reference.hpp"
#include "amg/dilu_setup.hpp"
#include "amg/dilu_smoother.hpp"
#include "amg/residuals.hpp"
#include "window/console/recorded_unit.hpp"

namespace braxo {
namespace {

using namespace amg_dense;
using testing_support::RecordedUnit;
using V = std::vector<float>;

struct DiluCase {
  Level g;
  bool unit;  // IAR 0 only: the scaled finest level (identity centres, inverses kept in A)
};

void PrintTo(const DiluCase& c, std::ostream* os) {
  PrintTo(c.g, os);
  if (c.unit) *os << ", unit diagonal";
}

void setup_member(const Level& g, V& a, V& d, float omega, bool unit) {
  switch (g.iar) {
    case 0: DILUF0(a.data(), d.data(), omega, g.ni, g.nj, g.nk, g.npts, g.nv, unit); break;
    case 1: DILUF1(a.data(), d.data(), omega, g.ni, g.nj, g.nk, g.npts); break;
    case 2: DILUF2(a.data(), d.data(), omega, g.ni, g.nj, g.nk, g.npts); break;
    case 3: DILUF3(a.data(), d.data(), omega, g.ni, g.nj, g.nk, g.npts); break;
    case 4: DILUF4(a.data(), d.data(), omega, g.ni, g.nj, g.nk, g.npts); break;
    case 5: DILUF5(a.data(), d.data(), omega, g.ni, g.nj, g.nk, g.npts); break;
  }
}

void smoother_member(const Level& g, const V& a, const V& b, V& x, V& r, const V& d, float omega,
                     int nit, bool unit, int level, int unit_no, int print) {
  const int ni = g.ni, nj = g.nj, nk = g.nk, np = g.npts;
  switch (g.iar) {
    case 0: DILUS0(a.data(), b.data(), x.data(), r.data(), d.data(), omega, nit, ni, nj, nk, np, g.nv, unit, level, unit_no, print); break;
    case 1: DILUS1(a.data(), b.data(), x.data(), r.data(), d.data(), omega, nit, ni, nj, nk, np, unit, level, unit_no, print); break;
    case 2: DILUS2(a.data(), b.data(), x.data(), r.data(), d.data(), omega, nit, ni, nj, nk, np, unit, level, unit_no, print); break;
    case 3: DILUS3(a.data(), b.data(), x.data(), r.data(), d.data(), omega, nit, ni, nj, nk, np, unit, level, unit_no, print); break;
    case 4: DILUS4(a.data(), b.data(), x.data(), r.data(), d.data(), omega, nit, ni, nj, nk, np, unit, level, unit_no, print); break;
    case 5: DILUS5(a.data(), b.data(), x.data(), r.data(), d.data(), omega, nit, ni, nj, nk, np, unit, level, unit_no, print); break;
  }
}

// Entry number of an offset in the stencil, 0 when it has none.
int entry_of(const Level& g, int di, int dj, int dk) {
  const std::vector<Offset> off = stencil_offsets(g.ni, g.nj, g.nk, g.npts);
  for (int e = 1; e <= g.npts; ++e)
    if (off[e].di == di && off[e].dj == dj && off[e].dk == dk) return e;
  return 0;
}

using Dense = std::vector<double>;  // nv x nv, row-major
Dense product(const Dense& p, const Dense& q, int nv) {
  Dense r(nv * nv, 0.0);
  for (int i = 0; i < nv; ++i)
    for (int j = 0; j < nv; ++j)
      for (int k = 0; k < nv; ++k) r[i * nv + j] += p[i * nv + k] * q[k * nv + j];
  return r;
}
Dense inverse(const Dense& p, int nv) {
  Dense inv(nv * nv);
  Matrix m(nv, std::vector<double>(nv));
  for (int i = 0; i < nv; ++i)
    for (int j = 0; j < nv; ++j) m[i][j] = p[i * nv + j];
  for (int c = 0; c < nv; ++c) {
    std::vector<double> e(nv, 0.0);
    e[c] = 1.0;
    const std::vector<double> col = solve(m, e);
    for (int i = 0; i < nv; ++i) inv[i * nv + c] = col[i];
  }
  return inv;
}

class DiluOfArrangement : public ::testing::TestWithParam<DiluCase> {};

// Small neighbour words and centres of order one (IAR 0: a dominant diagonal, or the identity
// of a unit-diagonal level).
V strong_centres(const Level& g, bool unit) {
  const int nv = g.nv, cells = g.cells(), centre = entry_of(g, 0, 0, 0);
  V a = random_words(static_cast<size_t>(g.ncoef) * g.npts * cells, 21, 0.05f, 0.25f);
  for (int n = 0; n < cells; ++n) {
    float* c = a.data() + g.ncoef * ((centre - 1) + g.npts * n);
    const V kinds = random_words(g.ncoef, 100 + n, 0.5f, 1.5f);
    for (int w = 0; w < g.ncoef; ++w) c[w] = kinds[w];
    if (g.iar == 0) {
      for (int l = 0; l < nv; ++l) c[l + nv * l] = unit ? 1.0f : c[l + nv * l] + 2.0f * nv;
      if (unit)
        for (int l = 0; l < nv; ++l)
          for (int m = 0; m < nv; ++m)
            if (l != m) c[l + nv * m] = 0.0f;
    }
  }
  return a;
}

// D~(n) = centre/omega (IAR 0) or the centre form shifted by 1 - omega, less L D~^-1 U over the
// lower face neighbours; one smoothing step is X + omega M^-1 (B - A X) with
// M = (D~ + L) D~^-1 (D~ + U), corner and edge entries left out of M but not of A.
TEST_P(DiluOfArrangement, SetUpAndOneStepEqualTheDenseForms) {
  const auto [g, unit] = GetParam();
  const float omega = 0.8f;
  const int nv = g.nv, cells = g.cells(), words = cells * nv;
  const V a = strong_centres(g, unit);
  const int centre = entry_of(g, 0, 0, 0);
  // Dense factor blocks.
  std::vector<Dense> dt(cells);
  const double delta = g.iar == 0 ? 0.0 : 1.0 - omega;
  struct Pair {
    int di, dj, dk;
  } lower[3] = {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
  auto cell_of = [&](int i, int j, int k) { return g.cell(i, j, k); };
  for (int k = 0; k < g.nk; ++k)
    for (int j = 0; j < g.nj; ++j)
      for (int i = 0; i < g.ni; ++i) {
        const int n = cell_of(i, j, k);
        Dense c = entry_block(g, a, n, centre, false, delta);
        if (g.iar == 0)
          for (double& w : c) w /= omega;
        for (const Pair& p : lower) {
          const int ii = i + p.di, jj = j + p.dj, kk = k + p.dk;
          if (ii < 0 || jj < 0 || kk < 0) continue;
          const int m = cell_of(ii, jj, kk);
          const Dense l = entry_block(g, a, n, entry_of(g, p.di, p.dj, p.dk), false);
          const Dense u = entry_block(g, a, m, entry_of(g, -p.di, -p.dj, -p.dk), false);
          const Dense t = product(l, product(inverse(dt[m], nv), u, nv), nv);
          for (int w = 0; w < nv * nv; ++w) c[w] -= t[w];
        }
        dt[n] = c;
      }
  V af = a, d(static_cast<size_t>(nv) * nv * cells, 0.0f);
  setup_member(g, af, d, omega, unit);
  for (int n = 0; n < cells; ++n) {
    const Dense expected = inverse(dt[n], nv);
    const float* got = unit ? af.data() + g.ncoef * ((centre - 1) + g.npts * n) : d.data() + nv * nv * n;
    for (int r = 0; r < nv; ++r)
      for (int c = 0; c < nv; ++c)
        EXPECT_NEAR(got[r + nv * c], expected[r * nv + c], 2e-5 * (1.0 + std::fabs(expected[r * nv + c])))
            << "cell " << n << " (" << r << "," << c << ")";
  }
  if (g.iar == 0) {
    // The in-place set-up leaves D alone, the other leaves A alone.
    if (unit) {
      EXPECT_EQ(d, V(d.size(), 0.0f));
    } else {
      EXPECT_EQ(af, a);
    }
  }

  // One step from X with the residual of the whole operator.
  const int size = words;
  Matrix lo(size, std::vector<double>(size, 0.0)), up = lo, diag = lo;
  for (int k = 0; k < g.nk; ++k)
    for (int j = 0; j < g.nj; ++j)
      for (int i = 0; i < g.ni; ++i) {
        const int n = cell_of(i, j, k);
        for (int r = 0; r < nv; ++r)
          for (int c = 0; c < nv; ++c) diag[n * nv + r][n * nv + c] = dt[n][r * nv + c];
        for (const Pair& p : lower) {
          for (int side : {1, -1}) {
            const int ii = i + side * p.di, jj = j + side * p.dj, kk = k + side * p.dk;
            if (ii < 0 || jj < 0 || kk < 0 || ii >= g.ni || jj >= g.nj || kk >= g.nk) continue;
            const int m = cell_of(ii, jj, kk);
            const Dense b = entry_block(g, a, n, entry_of(g, side * p.di, side * p.dj, side * p.dk), false);
            Matrix& into = side == 1 ? lo : up;
            for (int r = 0; r < nv; ++r)
              for (int c = 0; c < nv; ++c) into[n * nv + r][m * nv + c] = b[r * nv + c];
          }
        }
      }
  Matrix dl = diag, du = diag, dinv(size, std::vector<double>(size, 0.0));
  for (int n = 0; n < cells; ++n) {
    const Dense inv = inverse(dt[n], nv);
    for (int r = 0; r < nv; ++r)
      for (int c = 0; c < nv; ++c) dinv[n * nv + r][n * nv + c] = inv[r * nv + c];
  }
  for (int r = 0; r < size; ++r)
    for (int c = 0; c < size; ++c) dl[r][c] += lo[r][c], du[r][c] += up[r][c];
  Matrix m(size, std::vector<double>(size, 0.0));
  for (int r = 0; r < size; ++r)
    for (int c = 0; c < size; ++c) {
      double s = 0.0;
      for (int q = 0; q < size; ++q) {
        double t = 0.0;
        for (int z = 0; z < size; ++z) t += dinv[q][z] * du[z][c];
        s += dl[r][q] * t;
      }
      m[r][c] = s;
    }
  const V b = random_words(words, 31), x0 = random_words(words, 32);
  const std::vector<double> ax = multiply(dense_operator(g, a, unit), widen(x0));
  std::vector<double> r0(size);
  for (int w = 0; w < size; ++w) r0[w] = b[w] - ax[w];
  const std::vector<double> z = solve(m, r0);
  V x = x0, r(words);
  residual_of_arrangement(g.iar, af.data(), b.data(), x.data(), r.data(), g.ni, g.nj, g.nk, g.npts,
                          nv, unit);
  smoother_member(g, af, b, x, r, d, omega, 1, unit, 1, 6, 0);
  for (int w = 0; w < size; ++w)
    EXPECT_NEAR(x[w], x0[w] + omega * z[w], 1e-4 * (1.0 + std::fabs(z[w]))) << "word " << w;
  // R comes back as the residual of the new X.
  V check(words);
  residual_of_arrangement(g.iar, af.data(), b.data(), x.data(), check.data(), g.ni, g.nj, g.nk,
                          g.npts, nv, unit);
  EXPECT_EQ(r, check);
}

// After a coarse correction the smoother is handed a stale R and forms B - A X itself, within
// its first step where the stencil allows: X, R and the printed ratio (which reads the entry
// norms) are those of the residual formed first, bit for bit; a zero residual leaves R zero.
TEST_P(DiluOfArrangement, AStaleResidualGivesTheStepsOfTheFreshOne) {
  const auto [g, unit] = GetParam();
  const int words = g.cells() * g.nv;
  V a = strong_centres(g, unit), d(static_cast<size_t>(g.nv) * g.nv * g.cells(), 0.0f);
  setup_member(g, a, d, 0.8f, unit);
  const V stale = random_words(words, 33);
  for (const bool zero : {false, true}) {
    const V b = zero ? V(words, 0.0f) : random_words(words, 31);
    const V x0 = zero ? V(words, 0.0f) : random_words(words, 32);
    for (const int nit : {1, 2}) {
      RecordedUnit fresh_unit(77), stale_unit(78);
      V fresh_x = x0, fresh_r(words), stale_x = x0, stale_r = stale;
      residual_of_arrangement(g.iar, a.data(), b.data(), fresh_x.data(), fresh_r.data(), g.ni,
                              g.nj, g.nk, g.npts, g.nv, unit);
      smoother_of_arrangement(g.iar, a.data(), b.data(), fresh_x.data(), fresh_r.data(),
                              d.data(), 0.8f, nit, g.ni, g.nj, g.nk, g.npts, g.nv, unit, 2,
                              fresh_unit.unit(), 1, false);
      smoother_of_arrangement(g.iar, a.data(), b.data(), stale_x.data(), stale_r.data(),
                              d.data(), 0.8f, nit, g.ni, g.nj, g.nk, g.npts, g.nv, unit, 2,
                              stale_unit.unit(), 1, true);
      EXPECT_EQ(stale_x, fresh_x) << nit << " " << zero;
      EXPECT_EQ(stale_r, fresh_r) << nit << " " << zero;
      EXPECT_EQ(stale_unit.records(), fresh_unit.records()) << nit << " " << zero;
      if (zero) {
        EXPECT_EQ(stale_r, V(words, 0.0f)) << nit;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Arrangements, DiluOfArrangement,
    ::testing::Values(DiluCase{Level{4, 3, 1, 5, 0, 1, 1}, false},
                      DiluCase{Level{4, 3, 1, 5, 0, 1, 1}, true},
                      DiluCase{Level{3, 2, 2, 7, 0, 2, 4}, false},
                      DiluCase{Level{3, 2, 2, 27, 0, 2, 4}, true},
                      DiluCase{Level{3, 3, 1, 9, 0, 3, 9}, false},
                      DiluCase{Level{3, 2, 1, 5, 1, 5, 7}, false},
                      DiluCase{Level{3, 2, 1, 9, 2, 5, 9}, false},
                      DiluCase{Level{2, 2, 2, 7, 3, 7, 10}, false},
                      DiluCase{Level{2, 2, 2, 27, 4, 7, 16}, false},
                      DiluCase{Level{4, 1, 1, 3, 5, 3, 4}, false},
                      DiluCase{Level{1, 4, 1, 3, 5, 3, 4}, false}));

// Two decoupled cells (line of 2, three points, centre 1): D~ = 1/omega, and a step gives
// r' = (1 - omega^2) r, so rho = |1 - omega^2| exactly.
struct Decoupled {
  V a = {0, 0, 1, 0, 0, 1};
  V d = V(2, 0.0f);
  V b, x = V(2, 0.0f), r;
  explicit Decoupled(V rhs) : b(rhs), r(rhs) {}
  void smooth(float omega, int nit, int level, int unit, int print) {
    V a_set = a;
    DILUF0(a_set.data(), d.data(), omega, 2, 1, 1, 3, 1, false);
    DILUS0(a_set.data(), b.data(), x.data(), r.data(), d.data(), omega, nit, 2, 1, 1, 3, 1, false,
           level, unit, print);
  }
};

TEST(DiluSmoother, RatioResetAndPrintLines) {
  struct Case {
    const char* what;
    float omega;
    int nit, level, print;
    bool reset;
    std::vector<std::string> lines;
  } cases[] = {
      {"no steps", 2.0f, 0, 2, 1, false, {}},
      {"level 1 keeps a growth", 2.0f, 1, 1, 1, false,
       {"  [  1]  ->   1     0.3000E+01  0.3000E+01      3.0000"}},
      {"level 2 discards a growth", 2.0f, 1, 2, 1, true,
       {"  [  2]  ->   1     0.3000E+01  0.3000E+01      3.0000"}},
      {"just below 1", 1.4142f, 1, 2, 0, false, {}},
      {"just above 1", 1.4143f, 1, 2, 0, true, {}},
      {"down: growth stays", 2.0f, 1, -2, 0, false, {}},
      {"down: divergence", 32.0f, 1, -2, 1, true, {"  [ -2]  ->   1     **********  **********"}},
      {"down: divergence warning", 32.0f, 1, -2, -1, true, {" WARNING: DIVERGENCE [ -2]"}},
      {"level 1: divergence stands", 32.0f, 1, 1, -1, false, {}},
  };
  for (const Case& c : cases) {
    RecordedUnit unit(73);
    Decoupled s({1.0f, 1.0f});
    s.smooth(c.omega, c.nit, c.level, unit.unit(), c.print);
    const float grown = c.nit == 0 ? 0.0f : c.omega * c.omega;
    if (c.reset) {
      EXPECT_EQ(s.x, (V{0, 0})) << c.what;
      EXPECT_EQ(s.r, (V{0, 0})) << c.what;
    } else {
      EXPECT_FLOAT_EQ(s.x[0], grown) << c.what;
      EXPECT_FLOAT_EQ(s.r[0], 1.0f - grown) << c.what;
    }
    EXPECT_EQ(unit.records(), c.lines) << c.what;
  }
}

// A reduced residual that is large in the variable's units (final sum of squares 1012.5) is a
// reduction, not a divergence: the step stands on a coarse level.
TEST(DiluSmoother, LargeResidualThatFellIsKept) {
  RecordedUnit unit(74);
  Decoupled s({30.0f, 30.0f});
  s.smooth(0.5f, 1, 2, unit.unit(), 1);
  EXPECT_EQ(s.x, (V{7.5f, 7.5f}));
  EXPECT_EQ(s.r, (V{22.5f, 22.5f}));
  EXPECT_EQ(unit.records(),
            std::vector<std::string>{"  [  2]  ->   1     0.2250E+02  0.2250E+02      0.7500"});
}

// A zero entry residual: the full-block member runs its steps without change and reports rho 0;
// the compressed members return at once, silent.
TEST(DiluSmoother, ZeroEntryResidual) {
  RecordedUnit unit(75);
  Decoupled s({0.0f, 0.0f});
  s.smooth(0.8f, 2, 2, unit.unit(), 1);
  EXPECT_EQ(s.x, (V{0, 0}));
  EXPECT_EQ(unit.records(),
            std::vector<std::string>{"  [  2]  ->   2     0.0000E+00  0.0000E+00      0.0000"});
  RecordedUnit unit5(76);
  const Level g{3, 1, 1, 3, 5, 3, 4};
  const V a = random_words(4 * 3 * 3, 41, 0.5f, 1.5f), d = random_words(9 * 3, 42);
  V b(9, 0.0f), x(9, 0.0f), r(9, 0.0f);
  DILUS5(a.data(), b.data(), x.data(), r.data(), d.data(), 0.8f, 3, 3, 1, 1, 3, false, 2, unit5.unit(), 1);
  EXPECT_EQ(x, V(9, 0.0f));
  EXPECT_TRUE(unit5.records().empty());
  (void)g;
}

// A modified diagonal that cancels exactly (1 - 1*1*1) is floored like a block pivot: no
// infinity reaches the sweeps.
TEST(DiluSetUp, ZeroScalarModifiedDiagonalIsFloored) {
  V a = {1, 0, 1, 0, 1, 1};  // cell 1: east 1, centre 1; cell 2: west 1, centre 1
  V d(2, 0.0f);
  DILUF0(a.data(), d.data(), 1.0f, 2, 1, 1, 3, 1, false);
  EXPECT_EQ(d[0], 1.0f);
  EXPECT_EQ(d[1], 1.0e20f);
  V b = {1, 1}, x = {0, 0}, r = b;
  DILUS0(a.data(), b.data(), x.data(), r.data(), d.data(), 1.0f, 2, 2, 1, 1, 3, 1, false, 1, 6, 0);
  for (float w : x) EXPECT_TRUE(std::isfinite(w));
  for (float w : r) EXPECT_TRUE(std::isfinite(w));
}

}  // namespace
}  // namespace braxo
