// The collocated method's linear solver: its pointers, denominators and residual, the
// incomplete-LU factors and the conjugate-residual iteration on fabricated systems.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "util/messages/stop.hpp"
#include "gbfc/gbfs_fixture.hpp"
#include "gbfc/linear_solver.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "util/access/storage_access.hpp"
#include "window/console/recorded_unit.hpp"

namespace braxo {
namespace {

using testing_support::box;
using testing_support::RecordedUnit;

constexpr int32_t kSystem = 26000000;  // fabricated coefficient arrays
constexpr int32_t kVar = 20;           // a scalar solved by the method
constexpr int kScreen = 43;

class GbfsLinearSolver : public testing_support::Gbfs {
 protected:
  // A grid with one block and the system's arrays moved to a free area of F.
  void system(int32_t nx, int32_t ny, int32_t nz) {
    grid_with(nx, ny, nz, box(1.0f, 1.0f, 1.0f));
    variables({{1, "P1", true}, {kVar, "TEMP", true}});
    start_method();
    n_ = nx * ny * nz;
    int32_t l = kSystem;
    for (int32_t* p : {&gbls.K3AN, &gbls.K3AS, &gbls.K3AE, &gbls.K3AW, &gbls.K3AH, &gbls.K3AL,
                       &gbls.K3AP, &gbls.K3SU, &gbls.KBFPHI, &gbls.KBFRHS}) {
      *p = l;
      std::fill(&F[l], &F[l + n_ + 1], 0.0f);
      l += n_ + 10;
    }
    INDVAR = kVar;
    LITER[kVar] = 200;
    RESREF[kVar] = 0.0f;
    gbfs.lsg[1] = true;
    LSG[1] = true;
    gbfs_solver[kVar] = 0;
    L0TTRS = kSystem - 100;
    FIXVAL = 1.0E10f;
    NULLPR = true;
    UWATCH = false;
    ISWEEP = 2;
    FSWEEP = 1;
  }
  // The seven-point Laplacian with unit links inside the grid and AP = 2 at boundary cells;
  // SU made from `exact` in double, so that `exact` is the discrete solution.
  template <class Fn>
  void poisson(Fn exact) {
    for (int32_t iz = 1; iz <= NZ; ++iz)
      for (int32_t ix = 1; ix <= NX; ++ix)
        for (int32_t iy = 1; iy <= NY; ++iy) {
          const int32_t K = gbfs_k(ix, iy, iz);
          const int32_t idx[7] = {0, iy, iy, ix, ix, iz, iz};
          const int32_t lo[7] = {0, 0, 1, 0, 1, 0, 1};
          const int32_t hi[7] = {0, NY, 0, NX, 0, NZ, 0};
          double d = 0.0, sum = 0.0;
          bool boundary = false;
          for (int32_t k = 1; k <= 6; ++k) {
            const bool in = lo[k] ? idx[k] > 1 : idx[k] < hi[k];
            const int32_t a = gbls.coefficient(k);
            if (!a || (k <= 2 ? NY : k <= 4 ? NX : NZ) == 1) continue;
            if (!in) {
              boundary = true;
              continue;
            }
            F[a + K] = 1.0f;
            d += 1.0;
            const int32_t s[7] = {0, 1, -1, 0, 0, 0, 0}, t[7] = {0, 0, 0, 1, -1, 0, 0},
                          u[7] = {0, 0, 0, 0, 0, 1, -1};
            sum += exact(ix + t[k], iy + s[k], iz + u[k]);
          }
          const double ap = boundary ? 2.0 : 0.0;
          F[gbls.K3AP + K] = static_cast<float>(ap);
          F[gbls.K3SU + K] = static_cast<float>((ap + d) * exact(ix, iy, iz) - sum);
        }
  }
  template <class Fn>
  double max_error(Fn exact) {
    double e = 0.0;
    for (int32_t iz = 1; iz <= NZ; ++iz)
      for (int32_t ix = 1; ix <= NX; ++ix)
        for (int32_t iy = 1; iy <= NY; ++iy)
          e = std::max(e, std::fabs(F[gbls.KBFPHI + gbfs_k(ix, iy, iz)] - exact(ix, iy, iz)));
    return e;
  }
  void solve() { CRJLBF(gbls.KBFPHI, gbls.KBFRHS); }
  int32_t n_ = 0;
};

// The pointer words for the one-slab, one-column and three-dimensional grids.
TEST_F(GbfsLinearSolver, PointersAndDimensionWords) {
  struct Case {
    int32_t nx, ny, nz, dim, plane;
  };
  for (const Case c : {Case{4, 3, 1, 2, 1}, Case{1, 3, 4, 2, 3}, Case{3, 1, 4, 2, 2},
                       Case{3, 3, 3, 3, 0}, Case{1, 1, 4, 2, 3}}) {
    SCOPED_TRACE(std::to_string(c.nx) + "x" + std::to_string(c.ny) + "x" + std::to_string(c.nz));
    grid_with(c.nx, c.ny, c.nz, box(1.0f, 1.0f, 1.0f));
    variables({{1, "P1", true}, {kVar, "TEMP", true}});
    start_method();
    EXPECT_EQ(gbls.NDIMGB, c.dim);
    EXPECT_EQ(gbls.IPLNGB, c.plane);
    if (c.nz == 1) {
      EXPECT_EQ(gbls.K3AN, KAN);
      EXPECT_EQ(gbls.K3AE, KAE);
      EXPECT_EQ(gbls.K3AH, 0);
      EXPECT_EQ(gbls.K3AP, KAP);
      EXPECT_EQ(gbls.KBFPHI, KD7);
      EXPECT_EQ(gbls.KBFRHS, KD6);
    } else {
      EXPECT_EQ(gbls.K3AN, c.ny > 1 ? IPAN : 0);
      EXPECT_EQ(gbls.K3AE, c.nx > 1 ? IPAE : 0);
      EXPECT_EQ(gbls.K3AH, IPAH);
      EXPECT_EQ(gbls.K3SU, IPSU);
      EXPECT_EQ(gbls.KBFPHI, K3PHI);
      EXPECT_EQ(gbls.KBFRHS, K3BB);
    }
    const int32_t n = c.nx * c.ny * c.nz;
    EXPECT_EQ(gbls.DIAG, gbls.KNGR + 5 * n);
    EXPECT_EQ(gbls.KLUBLK[lu2::Y][1], gbls.KNGR + 13 * n);
    EXPECT_EQ(gbls.KLUBLK[0][1], c.dim == 3 ? gbls.KNGR + 14 * n : 0);
    EXPECT_EQ(gbls.KLUBLK[1][2], 0);
  }
}

// A manufactured solution of the Laplacian is reached by every solver choice, in two and three
// dimensions.
TEST_F(GbfsLinearSolver, ReachesManufacturedSolution) {
  struct Case {
    int32_t nx, ny, nz, choice, liter;
  };
  for (const Case c : {Case{32, 32, 1, 0, 200}, Case{32, 32, 1, 1, 2000}, Case{32, 32, 1, 2, 2000},
                       Case{16, 16, 16, 0, 200}, Case{16, 16, 16, 1, 1000},
                       Case{16, 16, 16, 2, 1000}, Case{1, 12, 9, 0, 200}}) {
    SCOPED_TRACE(std::to_string(c.nz) + " slabs, choice " + std::to_string(c.choice));
    system(c.nx, c.ny, c.nz);
    gbfs_solver[kVar] = c.choice;
    LITER[kVar] = c.liter;
    const auto exact = [](int32_t ix, int32_t iy, int32_t iz) {
      return std::sin(0.3 * ix) * std::cos(0.2 * iy) + 0.05 * iz;
    };
    poisson(exact);
    solve();
    EXPECT_LT(max_error(exact), 1.0e-5);
    EXPECT_FLOAT_EQ(gbls.alpha, c.choice == 1 ? 0.5f : 0.0f);
  }
}

// With alpha 0 the factors reproduce the matrix on their pattern: (L U)(c, q) = M(c, q) for q
// the cell itself and its S, (i-1, j+1), W, E, (i+1, j-1) and N neighbours.
TEST_F(GbfsLinearSolver, FactorsReproduceTheMatrixOnTheirPattern) {
  const int32_t ny = 5, nx = 4;
  system(nx, ny, 1);
  for (int32_t K = 1; K <= nx * ny; ++K) {
    F[gbls.K3AN + K] = 0.3f + 0.01f * K, F[gbls.K3AS + K] = 0.5f - 0.01f * K;
    F[gbls.K3AE + K] = 0.7f + 0.02f * (K % 3), F[gbls.K3AW + K] = 0.4f + 0.03f * (K % 2);
    F[gbls.K3AP + K] = 0.2f;
  }
  BFDEN();
  gbls.alpha = 0.0f;
  LU2DBF();
  using namespace lu2;
  const auto f = [](int32_t a, int32_t i, int32_t j) -> double {
    if (i < 1 || i > ny || j < 1 || j > nx) return 0.0;
    return F[gbls.KLUBLK[a][1] + i + (j - 1) * ny];
  };
  // L(c, p) and U(p, q) with c, p, q as (i, j).
  const auto L = [&](int32_t i, int32_t j, int32_t pi, int32_t pj) -> double {
    if (pi == i && pj == j) return 1.0 / f(D, i, j) - TINY;
    if (pi == i - 1 && pj == j) return f(BS, i, j);
    if (pi == i - 1 && pj == j + 1) return f(BSE, i, j);
    if (pi == i && pj == j - 1) return f(BW, i, j);
    return 0.0;
  };
  const auto U = [&](int32_t pi, int32_t pj, int32_t qi, int32_t qj) -> double {
    if (qi == pi && qj == pj) return 1.0;
    if (qi == pi && qj == pj + 1) return f(UE, pi, pj);
    if (qi == pi + 1 && qj == pj - 1) return f(UNW, pi, pj);
    if (qi == pi + 1 && qj == pj) return f(UN, pi, pj);
    return 0.0;
  };
  const auto M = [&](int32_t i, int32_t j, int32_t qi, int32_t qj) -> double {
    const int32_t K = i + (j - 1) * ny;
    if (qi == i && qj == j) return F[gbls.DIAG + K];
    if (qi == i + 1 && qj == j) return -F[gbls.K3AN + K];
    if (qi == i - 1 && qj == j) return -F[gbls.K3AS + K];
    if (qi == i && qj == j + 1) return -F[gbls.K3AE + K];
    if (qi == i && qj == j - 1) return -F[gbls.K3AW + K];
    return 0.0;
  };
  const int32_t pattern[7][2] = {{0, 0}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}};
  for (int32_t j = 1; j <= nx; ++j)
    for (int32_t i = 1; i <= ny; ++i)
      for (const auto& q : pattern) {
        const int32_t qi = i + q[0], qj = j + q[1];
        if (qi < 1 || qi > ny || qj < 1 || qj > nx) continue;
        double lu = 0.0;
        const int32_t ps[4][2] = {{i, j}, {i - 1, j}, {i - 1, j + 1}, {i, j - 1}};
        for (const auto& p : ps) {
          if (p[0] < 1 || p[1] < 1 || p[1] > nx) continue;
          lu += L(i, j, p[0], p[1]) * U(p[0], p[1], qi, qj);
        }
        EXPECT_NEAR(lu, M(i, j, qi, qj), 1e-5) << "cell " << i << "," << j << " to " << qi << "," << qj;
      }
}

// The substitutions visit several rows at a time; every value must still be the one of the
// plain recurrence, i outer and j inner, to the last bit, on planes of every orientation and on
// sizes that leave partial row groups and rows shorter than the groups' lag.
TEST_F(GbfsLinearSolver, SubstitutionsFollowTheRowByRowRecurrence) {
  struct Case {
    int32_t nx, ny, nz;
  };
  for (const Case c : {Case{11, 13, 1}, Case{23, 6, 1}, Case{3, 17, 1}, Case{1, 9, 14},
                       Case{12, 1, 5}, Case{2, 2, 1}, Case{7, 1, 1}}) {
    SCOPED_TRACE(std::to_string(c.nx) + "x" + std::to_string(c.ny) + "x" + std::to_string(c.nz));
    system(c.nx, c.ny, c.nz);
    ASSERT_EQ(gbls.NDIMGB, 2);
    // The plane's (i, j) as grid indices: i = y, j = x (one slab); i = x, j = z (one row);
    // i = y, j = z (one column).
    const int32_t plane = gbls.IPLNGB;
    const int32_t ni = plane == 2 ? c.nx : c.ny, nj = plane == 1 ? c.nx : c.nz;
    const auto K = [&](int32_t i, int32_t j) {
      return plane == 1 ? gbfs_k(j, i, 1) : plane == 2 ? gbfs_k(i, 1, j) : gbfs_k(1, i, j);
    };
    const auto m = [&](int32_t i, int32_t j) { return i + (j - 1) * ni; };
    uint32_t seed = 12345u;
    const auto next = [&] {
      seed = seed * 1664525u + 1013904223u;
      return static_cast<float>(seed >> 8) / 16777216.0f;  // [0, 1)
    };
    using namespace lu2;
    const auto factor = [](int32_t a) { return F + gbls.KLUBLK[a][1]; };
    for (int32_t a : {BS, BSE, BW, UE, UNW, UN})
      for (int32_t q = 1; q <= ni * nj; ++q) factor(a)[q] = 0.6f * next() - 0.3f;
    for (int32_t q = 1; q <= ni * nj; ++q) factor(D)[q] = 0.5f + next();
    float* r = F + gbls.KBFRHS;
    for (int32_t q = 1; q <= ni * nj; ++q) r[q] = 2.0f * next() - 1.0f;
    std::vector<float> y(ni * nj + 1), x(ni * nj + 1);
    for (int32_t i = 1; i <= ni; ++i)
      for (int32_t j = 1; j <= nj; ++j) {
        const int32_t p = m(i, j);
        float v = r[K(i, j)];
        if (j > 1) v -= factor(BW)[p] * y[m(i, j - 1)];
        if (i > 1) v -= factor(BS)[p] * y[m(i - 1, j)];
        if (i > 1 && j < nj) v -= factor(BSE)[p] * y[m(i - 1, j + 1)];
        y[p] = v * factor(D)[p];
      }
    for (int32_t i = ni; i >= 1; --i)
      for (int32_t j = nj; j >= 1; --j) {
        const int32_t p = m(i, j);
        float v = y[p];
        if (j < nj) v -= factor(UE)[p] * x[m(i, j + 1)];
        if (i < ni && j > 1) v -= factor(UNW)[p] * x[m(i + 1, j - 1)];
        if (i < ni) v -= factor(UN)[p] * x[m(i + 1, j)];
        x[p] = v;
      }
    FR2DBF(gbls.KBFRHS);
    BK2DBF(gbls.KBFPHI);
    for (int32_t i = 1; i <= ni; ++i)
      for (int32_t j = 1; j <= nj; ++j) {
        EXPECT_EQ(std::bit_cast<uint32_t>(factor(Y)[m(i, j)]), std::bit_cast<uint32_t>(y[m(i, j)]))
            << "forward, cell " << i << "," << j;
        EXPECT_EQ(std::bit_cast<uint32_t>(F[gbls.KBFPHI + K(i, j)]), std::bit_cast<uint32_t>(x[m(i, j)]))
            << "backward, cell " << i << "," << j;
      }
  }
}

// Two blocks linked across x (columns 1-2 and 5-6, halo columns 3 and 4 holding the partner's
// copies) solve the Laplacian of the four-column grid they make: the manufactured solution of
// the one-block grid comes out.
TEST_F(GbfsLinearSolver, LinkedBlocksGiveTheOneBlockAnswer) {
  grid_with(6, 2, 1, box(1.0f, 1.0f, 1.0f));
  flow_variables(false);
  patch("MBD1", 1, {1, 3, 1, 2, 1, 1});
  patch("MBD2", 1, {4, 6, 1, 2, 1, 1});
  patch("MBL1A", 2, {2, 2, 1, 2, 1, 1});
  patch("MBL2B", 3, {5, 5, 1, 2, 1, 1});
  start_method();
  ASSERT_TRUE(gbfs.GBLINK);
  int32_t l = kSystem;
  for (int32_t* p : {&gbls.K3AN, &gbls.K3AS, &gbls.K3AE, &gbls.K3AW, &gbls.K3AP, &gbls.K3SU,
                     &gbls.KBFPHI, &gbls.KBFRHS}) {
    *p = l;
    std::fill(&F[l], &F[l + 20], 0.0f);
    l += 20;
  }
  gbls.K3AH = gbls.K3AL = 0;
  FIXVAL = 1.0E10f;
  RESREF[kVar] = 0.0f;
  LITER[kVar] = 60;
  gbfs_solver[kVar] = 0;
  NULLPR = true;
  INDVAR = kVar;
  // Physical column of a grid column: 1, 2, (3), (2), 3, 4.
  const int32_t phys[7] = {0, 1, 2, 3, 2, 3, 4};
  const auto exact = [&](int32_t ix, int32_t iy) { return 1.0 + 0.5 * phys[ix] + 0.25 * iy * phys[ix]; };
  for (int32_t ix : {1, 2, 5, 6})
    for (int32_t iy = 1; iy <= 2; ++iy) {
      const int32_t K = gbfs_k(ix, iy, 1);
      const int32_t east = ix == 2 ? 3 : ix + 1, west = ix == 5 ? 4 : ix - 1;
      double d = 0.0, sum = 0.0;
      bool edge = false;
      const auto link = [&](int32_t a, bool inside, int32_t nx, int32_t ny) {
        if (!inside) {
          edge = true;
          return;
        }
        F[a + K] = 1.0f;
        d += 1.0;
        sum += exact(nx, ny);
      };
      link(gbls.K3AE, phys[ix] < 4, east, iy);
      link(gbls.K3AW, phys[ix] > 1, west, iy);
      link(gbls.K3AN, iy < 2, ix, iy + 1);
      link(gbls.K3AS, iy > 1, ix, iy - 1);
      const double ap = edge ? 2.0 : 0.0;
      F[gbls.K3AP + K] = static_cast<float>(ap);
      F[gbls.K3SU + K] = static_cast<float>((ap + d) * exact(ix, iy) - sum);
    }
  CRJLBF(gbls.KBFPHI, gbls.KBFRHS);
  for (int32_t ix = 1; ix <= 6; ++ix)
    for (int32_t iy = 1; iy <= 2; ++iy)
      EXPECT_NEAR(F[gbls.KBFPHI + gbfs_k(ix, iy, 1)], exact(ix, iy), 1e-5) << ix << "," << iy;
}

// The same in three dimensions: lower pattern L, EL, NL, S, SE, W; upper E, NW, N, SH, WH, H.
TEST_F(GbfsLinearSolver, ThreeDimensionalFactorsReproduceTheMatrixOnTheirPattern) {
  const int32_t nx = 3, ny = 4, nz = 3;
  system(nx, ny, nz);
  const int32_t n = nx * ny * nz;
  for (int32_t K = 1; K <= n; ++K) {
    F[gbls.K3AN + K] = 0.3f + 0.01f * K, F[gbls.K3AS + K] = 0.6f - 0.01f * K;
    F[gbls.K3AE + K] = 0.7f + 0.02f * (K % 3), F[gbls.K3AW + K] = 0.4f + 0.03f * (K % 2);
    F[gbls.K3AH + K] = 0.5f + 0.01f * (K % 5), F[gbls.K3AL + K] = 0.45f;
    F[gbls.K3AP + K] = 0.2f;
  }
  BFDEN();
  gbls.alpha = 0.0f;
  LU3DBF();
  using namespace lu3;
  struct Off {
    int32_t a, dx, dy, dz;
  };
  const Off lower[6] = {{BL, 0, 0, -1}, {BEL, 1, 0, -1}, {BNL, 0, 1, -1},
                        {BS, 0, -1, 0}, {BSE, 1, -1, 0}, {BW, -1, 0, 0}};
  const Off upper[6] = {{UE, 1, 0, 0}, {UNW, -1, 1, 0}, {UN, 0, 1, 0},
                        {USH, 0, -1, 1}, {UWH, -1, 0, 1}, {UH, 0, 0, 1}};
  const auto in = [&](int32_t x, int32_t y, int32_t z) {
    return x >= 1 && x <= nx && y >= 1 && y <= ny && z >= 1 && z <= nz;
  };
  const auto f = [&](int32_t a, int32_t x, int32_t y, int32_t z) -> double {
    return F[gbls.KLUBLK[a][1] + y + (x - 1) * ny + (z - 1) * nx * ny];
  };
  const auto U = [&](int32_t x, int32_t y, int32_t z, int32_t qx, int32_t qy, int32_t qz) -> double {
    if (qx == x && qy == y && qz == z) return 1.0;
    for (const Off& o : upper)
      if (qx == x + o.dx && qy == y + o.dy && qz == z + o.dz) return f(o.a, x, y, z);
    return 0.0;
  };
  const auto M = [&](int32_t x, int32_t y, int32_t z, int32_t qx, int32_t qy, int32_t qz) -> double {
    const int32_t K = gbfs_k(x, y, z);
    const int32_t dx = qx - x, dy = qy - y, dz = qz - z;
    if (!dx && !dy && !dz) return F[gbls.DIAG + K];
    if (!dx && dy == 1 && !dz) return -F[gbls.K3AN + K];
    if (!dx && dy == -1 && !dz) return -F[gbls.K3AS + K];
    if (dx == 1 && !dy && !dz) return -F[gbls.K3AE + K];
    if (dx == -1 && !dy && !dz) return -F[gbls.K3AW + K];
    if (!dx && !dy && dz == 1) return -F[gbls.K3AH + K];
    if (!dx && !dy && dz == -1) return -F[gbls.K3AL + K];
    return 0.0;
  };
  for (int32_t z = 1; z <= nz; ++z)
    for (int32_t x = 1; x <= nx; ++x)
      for (int32_t y = 1; y <= ny; ++y) {
        std::vector<std::array<int32_t, 3>> qs = {{x, y, z}};
        for (const Off& o : lower) qs.push_back({x + o.dx, y + o.dy, z + o.dz});
        for (const Off& o : upper) qs.push_back({x + o.dx, y + o.dy, z + o.dz});
        for (const auto& q : qs) {
          if (!in(q[0], q[1], q[2])) continue;
          double lu = (1.0 / f(D, x, y, z) - TINY) * U(x, y, z, q[0], q[1], q[2]);
          for (const Off& o : lower) {
            const int32_t px = x + o.dx, py = y + o.dy, pz = z + o.dz;
            if (in(px, py, pz)) lu += f(o.a, x, y, z) * U(px, py, pz, q[0], q[1], q[2]);
          }
          EXPECT_NEAR(lu, M(x, y, z, q[0], q[1], q[2]), 1e-5)
              << x << "," << y << "," << z << " to " << q[0] << "," << q[1] << "," << q[2];
        }
      }
}

// A single row is tridiagonal: the factors are exact and one iteration solves it.
TEST_F(GbfsLinearSolver, OneRowSolvesAtOnce) {
  system(9, 1, 1);
  LITER[kVar] = 1;
  const auto exact = [](int32_t ix, int32_t, int32_t) { return 1.0 + 0.25 * ix * ix; };
  poisson(exact);
  solve();
  EXPECT_LT(max_error(exact), 1.0e-5);
}

// A cell with AP = FIXVAL takes SU/AP and has no residual; 0.98 FIXVAL is an ordinary cell.
TEST_F(GbfsLinearSolver, FixedValueCells) {
  system(4, 4, 1);
  poisson([](int32_t, int32_t, int32_t) { return 0.0; });
  const int32_t fixed = gbfs_k(2, 2, 1), ordinary = gbfs_k(3, 3, 1);
  F[gbls.K3AP + fixed] = FIXVAL;
  F[gbls.K3SU + fixed] = 3.0f * FIXVAL;
  F[gbls.K3AP + ordinary] = 0.98f * FIXVAL;
  F[gbls.K3SU + ordinary] = 0.98f * FIXVAL;
  LITER[kVar] = 0;
  solve();
  EXPECT_FLOAT_EQ(F[gbls.KBFPHI + fixed], 3.0f);
  EXPECT_EQ(F[gbls.KBFRHS + fixed], 0.0f);
  EXPECT_EQ(F[gbls.KBFPHI + ordinary], 0.0f);
  EXPECT_NE(F[gbls.KBFRHS + ordinary], 0.0f);
  LITER[kVar] = 100;
  solve();
  EXPECT_FLOAT_EQ(F[gbls.KBFPHI + fixed], 3.0f);
  EXPECT_NEAR(F[gbls.KBFPHI + ordinary], 1.0f, 1.0e-5f);
}

// The residual ratio handed to the main loop, with its 1.1 replacements.
TEST_F(GbfsLinearSolver, InitialResidualRatio) {
  struct Case {
    int32_t sweep, var;
    bool cartesian;
    float reported;
  };
  for (const Case c : {Case{1, kVar, false, 1.1f}, Case{2, kVar, false, 0.5f},
                       Case{2, 1, false, 1.1f}, Case{2, kVar, true, 1.1f}}) {
    SCOPED_TRACE(c.sweep * 100 + c.var);
    system(4, 4, 1);
    IVC1 = c.cartesian ? kVar : 0;
    INDVAR = c.var;
    ISWEEP = c.sweep;
    LITER[c.var] = 0;
    F[gbls.K3SU + gbfs_k(2, 2, 1)] = 0.5f;
    F[gbls.K3AP + gbfs_k(2, 2, 1)] = 1.0f;
    RESREF[c.var] = 1.0f;
    solve();
    EXPECT_NEAR(F[L0TTRS + ISOLF(c.var)], c.reported, 1.0e-5f);
    EXPECT_EQ(F[gbst.TTFG + ISOLF(c.var)], F[L0TTRS + ISOLF(c.var)]);
  }
}

// The "Spot Val=" line at the iterations that LITER asks for, and none with NULLPR.
TEST_F(GbfsLinearSolver, SpotValueLines) {
  struct Case {
    int32_t liter;
    bool nullpr;
    size_t lines;
  };
  for (const Case c : {Case{-20, false, 20}, Case{-40, false, 20}, Case{-7, false, 1},
                       Case{-20, true, 0}}) {
    SCOPED_TRACE(c.liter);
    system(6, 5, 1);
    poisson([](int32_t ix, int32_t iy, int32_t) { return 0.1 * ix * iy; });
    RecordedUnit screen(kScreen);
    LUSCRN = screen.unit();
    LITER[kVar] = c.liter;
    NULLPR = c.nullpr;
    TSTSWP = 1;
    IXMON = 2, IYMON = 3, IZMON = 1;
    solve();
    std::vector<std::string> lines = screen.records();
    if (c.nullpr) {
      EXPECT_TRUE(lines.empty());
      continue;
    }
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "               Print-Out From LCRB solver");
    const std::regex spot(R"(^ Spot Val=[ -]\d\.\d{3}E[+-]\d{2} Res/ResRef=[ -]\d\.\d{3}E[+-]\d{2}$)");
    size_t spots = 0;
    for (size_t i = 3; i < lines.size(); ++i) spots += std::regex_match(lines[i], spot);
    EXPECT_EQ(spots, c.lines);
    EXPECT_EQ(lines.size(), 3 + c.lines);
  }
}

// The stopping rules: RESREF <= 0 runs every iteration, ratio <= 1 stops at once, and with
// LSG(1) off a fall below 1 % (10 % for the pressure) of the first ratio stops.
TEST_F(GbfsLinearSolver, StoppingRules) {
  struct Case {
    int32_t var;
    float resref;
    bool lsg1;
    int32_t most;  // at most this many iterations
    int32_t least;
  };
  for (const Case c : {Case{kVar, 0.0f, true, 20, 20}, Case{kVar, 1.0e6f, true, 1, 1},
                       Case{kVar, 1.0e-3f, false, 19, 2}, Case{1, 1.0e-3f, false, 19, 1}}) {
    SCOPED_TRACE(c.var * 10 + c.lsg1);
    system(12, 12, 1);
    poisson([](int32_t ix, int32_t iy, int32_t) { return std::sin(0.5 * ix) * iy; });
    RecordedUnit screen(kScreen);
    LUSCRN = screen.unit();
    INDVAR = c.var;
    LITER[c.var] = -20;  // a spot line at every iteration counts them
    NULLPR = false;
    TSTSWP = 1;
    RESREF[c.var] = c.resref;
    LSG[1] = c.lsg1;
    IXMON = IYMON = IZMON = 1;
    solve();
    const auto lines = screen.records();
    const int32_t iterations = static_cast<int32_t>(lines.size()) - 3;
    EXPECT_LE(iterations, c.most);
    EXPECT_GE(iterations, c.least);
  }
}

// The LTLS mode: repeated solves with the diffusion of the new field, at most 21, the last pass
// reported.
TEST_F(GbfsLinearSolver, LtlsModeSolvesAtMost21Times) {
  system(6, 5, 1);
  poisson([](int32_t ix, int32_t iy, int32_t) { return 0.2 * ix + 0.1 * iy * iy; });
  gbst.GDIF = kSystem - 5000;
  std::fill(&F[gbst.GDIF], &F[gbst.GDIF + 40], 0.3f);
  RecordedUnit screen(kScreen);
  LUSCRN = screen.unit();
  NNORSL = true;
  ILTLS = kVar;
  LITER[kVar] = -20;
  NULLPR = false;
  UWATCH = true;
  TSTSWP = 1;
  solve();
  NNORSL = false;
  const std::vector<std::string> lines = screen.records();
  int32_t solves = 0;
  for (const std::string& l : lines) solves += l.rfind(" Solver operation ended.", 0) == 0;
  EXPECT_GE(solves, 1);
  EXPECT_LE(solves, 21);
  const std::regex last(R"(^ One-Sweep LTLS used +(\d+) inner passes\.$)");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(lines.back(), m, last)) << lines.back();
  EXPECT_EQ(std::stoi(m[1]), solves);
  EXPECT_NE(gbls.saved_source, 0);
}

// A zero right-hand side leaves no search direction (s4 = 0): the iterations end with the
// preconditioned step, never a 0/0 step.
TEST_F(GbfsLinearSolver, NoSearchDirectionEndsTheIterations) {
  system(5, 4, 1);
  poisson([](int32_t, int32_t, int32_t) { return 0.0; });
  LITER[kVar] = 5;
  EXPECT_NO_THROW(solve());
  for (int32_t K = 1; K <= 20; ++K) EXPECT_EQ(F[gbls.KBFPHI + K], 0.0f);
}

// A number that is not finite stops the solve, naming the variable, sweep and solver.
TEST_F(GbfsLinearSolver, NotFiniteStops) {
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    system(4, 4, 1);
    poisson([](int32_t, int32_t, int32_t) { return 1.0; });
    F[gbls.K3SU + gbfs_k(3, 2, 1)] = bad;
    EXPECT_THROW(solve(), ProgramStop);
  }
  system(4, 4, 1);
  poisson([](int32_t, int32_t, int32_t) { return 1.0; });
  F[gbls.K3AE + gbfs_k(2, 2, 1)] = std::numeric_limits<float>::infinity();
  gbfs_solver[kVar] = 1;
  ISWEEP = 7;
  EXPECT_THROW(solve(), ProgramStop);
  EXPECT_TRUE(shown("RESIDUAL SUM NOT FINITE IN CRJLBF, VARIABLE TEMP SWEEP 7 SOLVER MSIP"))
      << shown_lines();
}

}  // namespace
}  // namespace braxo
