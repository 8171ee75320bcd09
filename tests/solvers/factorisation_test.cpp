#include "solvers/factorisation_kernels.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "solvers/equation_sets.hpp"
#include "solvers/solver_fixture.hpp"
#include "solvers/solver_state.hpp"

namespace braxo {
namespace {

using testing_support::Kind;
using testing_support::make_set;
using testing_support::ManufacturedSet;

class Factorisation : public testing_support::SolverRun {
 protected:
  // The whole-field pointer set of SOLVER over the laid-out grid.
  EquationSet& whole_set() {
    EquationSet& e = solver_set;
    set_range(e, NX, NY, NZ, true);
    select_coefficients(e, true, true);
    e.x = K3PHI;
    e.r = K3BB;
    e.d = IPBIGD;
    e.ue = IPAED, e.un = IPAND, e.uh = IPAHD, e.lw = IPAWD, e.ls = IPASD, e.ll = IPALD;
    return e;
  }
  // The slab pointer set (x-y plane) over slab 1.
  EquationSet& slab_set() {
    EquationSet& e = solver_set;
    set_range(e, NX, NY, 1, false);
    select_coefficients(e, false, true);
    e.x = KD7, e.r = KD8, e.d = KD6;
    e.ue = KD11, e.un = KD10, e.uh = 0, e.lw = KD9, e.ls = KDSTAG, e.ll = 0;
    e.n1 = NY, e.n2 = NX;
    e.lo1 = e.as, e.hi1 = e.an, e.lo2 = e.aw, e.hi2 = e.ae;
    e.lo1d = e.ls, e.hi1d = e.un, e.lo2d = e.lw, e.hi2d = e.ue;
    return e;
  }
  static void scale_upper(const EquationSet& e, int32_t u, int32_t a) {
    for (int32_t c = 1; c <= e.ncell; ++c) F[u + c] = F[a + c] * F[e.d + c];
  }
  // An upwind set of nx x ny x nz cells loaded whole and factorised by FAC3D, its upper links
  // scaled by the reciprocal pivots.
  ManufacturedSet factorised_whole_set(int32_t nx, int32_t ny, int32_t nz, uint32_t seed) {
    lay_out(nx, ny, nz);
    const ManufacturedSet m = make_set(Kind::Upwind, nx, ny, nz, false, seed);
    load(m, true);
    EquationSet& e = whole_set();
    F[e.x + 1] = F[e.ap + 1];
    FAC3D();
    scale_upper(e, e.ue, e.ae);
    scale_upper(e, e.un, e.an);
    scale_upper(e, e.uh, e.ah);
    return m;
  }
};

// (Dg + L) Dg^-1 (Dg + U) equals A on the diagonal and at every link of the stencil.
TEST_F(Factorisation, FactorsReproduceTheOperatorOnDiagonalAndStencil) {
  const ManufacturedSet m = factorised_whole_set(4, 3, 3, 11);
  const EquationSet& e = solver_set;

  const int32_t n = e.ncell, ny = 3, ns = 12;
  // Neighbour offsets and link arrays: lower W S L, upper E N H.
  struct Link {
    int32_t off;
    int32_t a;
    bool lower;
  };
  const Link links[] = {{-ny, e.aw, true}, {-1, e.as, true}, {-ns, e.al, true},
                        {ny, e.ae, false}, {1, e.an, false}, {ns, e.ah, false}};
  auto exists = [&](int32_t c, int32_t off) {
    const int32_t iz = (c - 1) / ns, j = (c - 1) % ns, ix = j / ny, iy = j % ny;
    if (off == -1) return iy > 0;
    if (off == 1) return iy < ny - 1;
    if (off == -ny) return ix > 0;
    if (off == ny) return ix < 3;
    if (off == -ns) return iz > 0;
    return iz < 2;
  };
  std::vector<std::vector<double>> lower(n + 1, std::vector<double>(n + 1, 0.0)), upper = lower,
                                                                                  a = lower;
  std::vector<double> pivot(n + 1);
  for (int32_t c = 1; c <= n; ++c) pivot[c] = 1.0 / F[e.d + c];
  for (int32_t c = 1; c <= n; ++c) {
    lower[c][c] = upper[c][c] = pivot[c];
    double diag = m.ap[c];
    for (const Link& l : links) {
      if (!exists(c, l.off)) continue;
      const double link = F[l.a + c];
      diag += link;
      a[c][c + l.off] = -link;
      (l.lower ? lower : upper)[c][c + l.off] = -link;
    }
    a[c][c] = diag;
  }
  for (int32_t i = 1; i <= n; ++i) {
    for (int32_t j = 1; j <= n; ++j) {
      if (a[i][j] == 0.0 && i != j) continue;  // only the diagonal and the stencil
      double s = 0.0;
      for (int32_t k = 1; k <= n; ++k) s += lower[i][k] * upper[k][j] / pivot[k];
      EXPECT_NEAR(s, a[i][j], 1.0e-5 * std::fabs(a[i][i])) << "entry " << i << "," << j;
    }
  }
}

// The sweeps run diagonal by diagonal; each cell gets the arithmetic of the natural order.
TEST_F(Factorisation, DiagonalOrderIsBitIdenticalToNaturalOrder) {
  factorised_whole_set(7, 5, 4, 3);
  const EquationSet& e = solver_set;
  const int32_t n = e.ncell, ny = 5, nx = 7, ns = 35;
  std::mt19937 gen(5);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  std::vector<float> ref(n + 1);
  for (int32_t c = 1; c <= n; ++c) F[e.r + c] = ref[c] = u(gen);

  FWD3D();
  for (int32_t c = 1; c <= n; ++c) F[e.r + c] = F[e.r + c] * F[e.d + c];
  BWD3D();

  // Natural order: low links on the whole slab, then the cells in storage order.
  for (int32_t k = 0; k < 4; ++k) {
    if (k > 0)
      for (int32_t j = 1; j <= ns; ++j)
        ref[k * ns + j] = ref[k * ns + j] + F[e.ll + k * ns + j] * ref[(k - 1) * ns + j];
    for (int32_t ix = 1; ix <= nx; ++ix) {
      for (int32_t iy = 1; iy <= ny; ++iy) {
        const int32_t c = k * ns + iy + (ix - 1) * ny;
        float r = ref[c];
        if (ix > 1 && iy > 1) {
          r = r + F[e.lw + c] * ref[c - ny] + F[e.ls + c] * ref[c - 1];
        } else if (ix > 1) {
          r = r + F[e.lw + c] * ref[c - ny];
        } else if (iy > 1) {
          r = r + F[e.ls + c] * ref[c - 1];
        }
        ref[c] = r;
      }
    }
  }
  for (int32_t c = 1; c <= n; ++c) ref[c] = ref[c] * F[e.d + c];
  for (int32_t k = 3; k >= 0; --k) {
    if (k < 3)
      for (int32_t j = 1; j <= ns; ++j)
        ref[k * ns + j] = ref[k * ns + j] + F[e.uh + k * ns + j] * ref[(k + 1) * ns + j];
    for (int32_t ix = nx; ix >= 1; --ix) {
      for (int32_t iy = ny; iy >= 1; --iy) {
        const int32_t c = k * ns + iy + (ix - 1) * ny;
        float r = ref[c];
        if (ix < nx && iy < ny) {
          r = r + F[e.ue + c] * ref[c + ny] + F[e.un + c] * ref[c + 1];
        } else if (ix < nx) {
          r = r + F[e.ue + c] * ref[c + ny];
        } else if (iy < ny) {
          r = r + F[e.un + c] * ref[c + 1];
        }
        ref[c] = r;
      }
    }
  }
  for (int32_t c = 1; c <= n; ++c) {
    ASSERT_EQ(std::memcmp(&ref[c], &F[e.r + c], sizeof(float)), 0) << "cell " << c;
  }
}

// Two cells of one column linked only to each other: d(1) = p + a, d(2) = q + a - a*a/(p + a).
// One column: the sweeps are one tridiagonal elimination, exact in one application.
TEST_F(Factorisation, TwoCellPivotsAndOneColumnIsExact) {
  lay_out(1, 2, 1);
  const float p = 2.0f, q = 3.0f, a = 0.5f;
  F[KAP + 1] = p, F[KAP + 2] = q;
  F[KAN + 1] = a, F[KAN + 2] = 0.0f, F[KAS + 1] = 0.0f, F[KAS + 2] = a;
  F[KAE + 1] = F[KAE + 2] = F[KAW + 1] = F[KAW + 2] = 0.0f;
  EquationSet& e = slab_set();
  F[e.x + 1] = F[e.ap + 1];
  FAC2D();
  EXPECT_FLOAT_EQ(1.0f / F[e.d + 1], p + a);
  EXPECT_FLOAT_EQ(1.0f / F[e.d + 2], q + a - a * a / (p + a));

  lay_out(1, 6, 1);
  const ManufacturedSet m = make_set(Kind::Upwind, 1, 6, 1, false, 9);
  load(m, false);
  EquationSet& s = slab_set();
  F[s.x + 1] = F[s.ap + 1];
  FAC2D();
  scale_upper(s, s.un, s.an);
  for (int32_t c = 1; c <= 6; ++c) F[s.r + c] = static_cast<float>(m.su[c]);
  FWD2D();
  for (int32_t c = 1; c <= 6; ++c) F[s.r + c] = F[s.r + c] * F[s.d + c];
  BWD2D();
  for (int32_t c = 1; c <= 6; ++c) EXPECT_NEAR(F[s.r + c], m.xstar[c], 1.0e-5) << c;
}

}  // namespace
}  // namespace braxo
