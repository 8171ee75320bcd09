// The z-lumped pressure correction: the columns summed onto slab 1, the solution spread up the
// columns, the dimension words and domain 1's last slab put back as the lumping found them, and
// the high-face velocities of the mass balance.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "multiblock/conjugate_residual.hpp"
#include "multiblock/z_lumped_pressure.hpp"
#include "rundata/layout/layout_state.hpp"
#include "unstructured_equations.hpp"
#include "util/access/storage_access.hpp"

namespace braxo {
namespace {

using testing_support::UnstructuredEquations;

class ZLumped : public UnstructuredEquations {};

struct Grid {
  int32_t nx, ny, nz, last_iz;  // last_iz: domain 1's last slab
};

// The lumped solve, then the grid's own problem solved again: with NX or NY = 1 the solver keeps
// its two-dimensional factorisation (only 8 factor stores are laid out, as MBWORK lays them), and
// a domain 1 short of NZ keeps its own last slab.
TEST_F(ZLumped, TheSolverIsLeftAsTheLumpingFoundIt) {
  for (const Grid g : {Grid{1, 4, 3, 3}, Grid{4, 1, 3, 3}, Grid{3, 4, 3, 3}, Grid{3, 4, 4, 3}}) {
    SCOPED_TRACE(std::to_string(g.nx) + "x" + std::to_string(g.ny) + "x" + std::to_string(g.nz) + " to " +
                 std::to_string(g.last_iz));
    equations(g.nx, g.ny, g.nz);
    DOMBOX_MB[1][6] = g.last_iz;
    if (NDIMS == 2) {
      for (int32_t k = 9; k <= 14; ++k) LUFAC[k] = 0;
    }
    const int32_t ndims = NDIMS, idir = IDIR2D;
    const auto inside = [&](int32_t, int32_t, int32_t iz) { return iz <= g.last_iz; };
    poisson(inside);
    source_of(inside, smooth, structured);
    // The column sums of the six stores that are lumped.
    std::vector<std::vector<float>> sums;
    for (int32_t k3 : {K3AE, K3AW, K3AN, K3AS, K3SU, K3AP}) {
      std::vector<float> s(static_cast<size_t>(NXNYST) + 1, 0.0f);
      for (int32_t i = 1; i <= NXNYST; ++i)
        for (int32_t iz = 1; iz <= NZ; ++iz) s[static_cast<size_t>(i)] += F[k3 + i + (iz - 1) * NXNYST];
      sums.push_back(s);
    }
    UNZLMP();
    EXPECT_EQ(NDIMS, 2);
    EXPECT_EQ(IDIR2D, 1);
    EXPECT_EQ(DOMBOX_MB[1][6], 1);
    int32_t k = 0;
    for (int32_t k3 : {K3AE, K3AW, K3AN, K3AS, K3SU, K3AP}) {
      for (int32_t i = 1; i <= NXNYST; ++i) EXPECT_FLOAT_EQ(F[k3 + i], sums[static_cast<size_t>(k)][static_cast<size_t>(i)]);
      ++k;
    }
    CRJLUN(x_, r_);
    EXPECT_TRUE(LDIR[5] == (NZ > 1));  // the z links are back after the lumped solve
    UNZSPR(x_);
    EXPECT_EQ(NDIMS, ndims);
    EXPECT_EQ(IDIR2D, idir);
    EXPECT_EQ(DOMBOX_MB[1][6], g.last_iz);
    for (int32_t iz = 2; iz <= NZ; ++iz)
      for (int32_t i = 1; i <= NXNYST; ++i) EXPECT_EQ(F[x_ + i + (iz - 1) * NXNYST], F[x_ + i]);
    // The next solution: the grid's problem, to its discrete answer, no factor written outside its
    // stores.
    const std::vector<float> low(&F[1], &F[1] + n_ + 1);
    for (int32_t l = 1; l <= n_; ++l) {
      for (int32_t k3 : {K3AN, K3AS, K3AE, K3AW, K3AH, K3AL, K3AP, K3SU}) F[k3 + l] = 0.0f;
    }
    poisson(inside);
    source_of(inside, smooth, structured);
    CRJLUN(x_, r_);
    for (int32_t iz = 1; iz <= g.last_iz; ++iz)
      for (int32_t ix = 1; ix <= NX; ++ix)
        for (int32_t iy = 1; iy <= NY; ++iy) EXPECT_NEAR(x(ix, iy, iz), smooth(ix, iy, iz), 3.0E-5);
    for (int32_t j = NGUARD + 1; j <= n_; ++j) EXPECT_EQ(F[j], low[static_cast<size_t>(j)]);
  }
}

// The high-face velocities from the balance of each cell, slab by slab upwards: what flows in
// through the west, east, south, north and low faces and the kept inflow leaves through the high
// face; the top slab's high face is closed; a solid cell has none and its neighbours above take 0.
TEST_F(ZLumped, HighFaceVelocitiesFromTheMassBalance) {
  equations(3, 2, 3);
  cartesian({0.0f, 1.0f, 2.5f, 3.0f}, {0.0f, 2.0f, 3.0f}, {0.0f, 1.0f, 2.0f, 3.0f});
  lay_out({{3, "U1", field()}, {5, "V1", field()}, {7, "W1", field()}, {20, "WC1", field()}});
  for (int32_t v : {3, 5, 7}) mb_vel[v] = L0WF(v);
  NWC1 = 20;
  RHO1 = 1.5f;
  KIMBC = words(n_);
  for (int32_t iz = 1; iz <= 3; ++iz)
    for (int32_t ix = 1; ix <= 3; ++ix)
      for (int32_t iy = 1; iy <= 2; ++iy) {
        F[at(L0WF(3), ix, iy, iz)] = 0.1f * ix + 0.05f * iy * iz;
        F[at(L0WF(5), ix, iy, iz)] = -0.2f * iy + 0.03f * ix;
        F[KIMBC + cell_index(ix, iy, iz)] = 0.01f * ix;
      }
  set_flag(2, 1, 2, 13);  // cell (2, 1, 2) solid
  UNZFLX();
  auto u = [&](int32_t ix, int32_t iy, int32_t iz) { return ix < 1 || ix >= 3 ? 0.0f : F[at(L0WF(3), ix, iy, iz)]; };
  auto v = [&](int32_t ix, int32_t iy, int32_t iz) { return iy < 1 || iy >= 2 ? 0.0f : F[at(L0WF(5), ix, iy, iz)]; };
  auto w = [&](int32_t ix, int32_t iy, int32_t iz) { return iz < 1 ? 0.0f : F[at(L0WF(7), ix, iy, iz)]; };
  const float dx[4] = {0, 1.0f, 1.5f, 0.5f}, dy[3] = {0, 2.0f, 1.0f}, dz = 1.0f;
  for (int32_t iz = 1; iz <= 3; ++iz)
    for (int32_t ix = 1; ix <= 3; ++ix)
      for (int32_t iy = 1; iy <= 2; ++iy) {
        SCOPED_TRACE(std::to_string(ix) + std::to_string(iy) + std::to_string(iz));
        EXPECT_EQ(F[at(L0WF(20), ix, iy, iz)], w(ix, iy, iz));
        if (iz == 3 || (ix == 2 && iy == 1 && iz == 2)) {
          EXPECT_EQ(w(ix, iy, iz), 0.0f);
          continue;
        }
        const double in = RHO1 * ((u(ix - 1, iy, iz) - u(ix, iy, iz)) * dy[iy] * dz +
                                  (v(ix, iy - 1, iz) - v(ix, iy, iz)) * dx[ix] * dz +
                                  w(ix, iy, iz - 1) * dx[ix] * dy[iy]) +
                          F[KIMBC + cell_index(ix, iy, iz)];
        EXPECT_NEAR(w(ix, iy, iz), in / RHO1 / (dx[ix] * dy[iy]), 1.0E-6);
      }
}

}  // namespace
}  // namespace braxo
