// The face exchange coefficients and the cross-diffusion correction on small body-fitted grids
// with hand-set face geometry.
#include <gtest/gtest.h>

#include <cmath>

#include "block_grid.hpp"
#include "multiblock/diffusion_correction.hpp"
#include "multiblock/multiblock_data.hpp"
#include "multiblock/nonorthogonal_coefficients.hpp"
#include "bfc/geometry_storage.hpp"
#include "util/access/storage_access.hpp"

namespace braxo {
namespace {

using testing_support::BlockGrid;
using testing_support::Mat3;

const Mat3 kIdentity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

class DiffusionCorrection : public BlockGrid {
 protected:
  // A unit-cell grid with face widths, areas and distances 1, CNO(d, d) = diagonal and the other
  // components 0, Γ = gamma, the variable 20 = phi(ix), the equation stores zeroed.
  void unit_grid(int32_t nx, int32_t ny, int32_t nz, float diagonal, float gamma) {
    grid_with_patches(nx, ny, nz);
    std::vector<float> xf(nx + 1), yf(ny + 1), zf(nz + 1);
    for (int32_t i = 0; i <= nx; ++i) xf[i] = float(i);
    for (int32_t i = 0; i <= ny; ++i) yf[i] = float(i);
    for (int32_t i = 0; i <= nz; ++i) zf[i] = float(i);
    body_fitted(xf, yf, zf, kIdentity, false);
    n_ = nx * ny * nz;
    for (int32_t d = 1; d <= 6; ++d) {
      WIDTH[d] = filled(1.0f), AREA[d] = filled(1.0f), DIST[d] = filled(1.0f);
    }
    for (int32_t a = 1; a <= 3; ++a) CNO[a][a] = filled(diagonal);
    KGAMMA = filled(gamma);
    K3SU = filled(0.0f), K3AN = filled(0.0f), K3AS = filled(0.0f), K3AE = filled(0.0f);
    K3AW = filled(0.0f), K3AH = filled(0.0f), K3AL = filled(0.0f);
    DIFX = filled(0.0f), DIFY = filled(0.0f), DIFZ = filled(0.0f);
    lay_out({{20, "C1", field()}});
  }
  int32_t filled(float v) {
    const int32_t s = words(n_);
    for (int32_t l = 1; l <= n_; ++l) F[s + l] = v;
    return s;
  }
  void set_phi(int32_t ix, int32_t iy, int32_t iz, float v) { F[at(L0WF(20), ix, iy, iz)] = v; }
  float su(int32_t ix, int32_t iy, int32_t iz) { return F[K3SU + cell_index(ix, iy, iz)]; }
  int32_t n_ = 0;
};

// Γ 1 and 3 with widths 1 and 2: 1.8 harmonic in all four forms, 2.0 arithmetic; at Γ = 0 the
// product form gives 0 and the resistance form a value of the order of TINY, both finite.
TEST_F(DiffusionCorrection, ExchangeCoefficients) {
  unit_grid(2, 1, 1, 1.0f, 1.0f);
  F[KGAMMA + 2] = 3.0f;
  F[WIDTH[3] + 2] = 2.0f;
  KXYDX = words(2);
  F[KXYDX + 1] = 1.0f, F[KXYDX + 2] = 2.0f;
  BFC = false;
  ISLN[20] = 13;
  EXPECT_FLOAT_EQ(UNGMFC(true, 1, 3), 1.8f);
  EXPECT_FLOAT_EQ(UNGMLK(true, 1, 3, 2, 3), 1.8f);
  EXPECT_FLOAT_EQ(UNGMGD(true, 1, 1, 1, 1, 3), 1.8f);
  EXPECT_FLOAT_EQ(UNGMIJ(20, 1, 1, 1, 1, 3, 2, 3), 1.8f);
  for (const float g : {UNGMFC(false, 1, 3), UNGMLK(false, 1, 3, 2, 3), UNGMGD(false, 1, 1, 1, 1, 3)}) {
    EXPECT_FLOAT_EQ(g, 2.0f);
  }
  ISLN[20] = 1;
  EXPECT_FLOAT_EQ(UNGMIJ(20, 1, 1, 1, 1, 3, 2, 3), 2.0f);
  TINY = 1.0e-30f;
  F[KGAMMA + 1] = 0.0f;
  EXPECT_EQ(UNGMGD(true, 1, 1, 1, 1, 3), 0.0f);
  EXPECT_NEAR(UNGMFC(true, 1, 3), 3.0e-30f, 1.0e-34f);
  F[KGAMMA + 2] = 0.0f;
  EXPECT_EQ(UNGMGD(true, 1, 1, 1, 1, 3), 0.0f);
  EXPECT_NEAR(UNGMFC(true, 1, 3), 1.0e-30f, 1.0e-34f);
  WIDTH[3] = filled(0.0f);  // no widths: the mean, not 0/0
  EXPECT_EQ(UNGMFC(true, 1, 3), 0.0f);
}

// On an orthogonal grid the two-point difference is the whole flux: UNNOC1 adds nothing (UNNOC2
// moves the whole face flux into the correction form); the differences of a linear field are
// its steps with either variant; a blocked cell has 0 differences.
TEST_F(DiffusionCorrection, NothingOnAnOrthogonalGrid) {
  unit_grid(3, 3, 1, 1.0f, 2.0f);
  for (int32_t ix = 1; ix <= 3; ++ix) {
    for (int32_t iy = 1; iy <= 3; ++iy) set_phi(ix, iy, 1, 1.0f * ix + 2.0f * iy);
  }
  for (const bool weighted : {false, true}) {
    mb_lsg[13] = weighted;
    UNDIFC(20);
    if (!weighted) {
      for (int32_t l = 1; l <= 9; ++l) EXPECT_NEAR(F[K3SU + l], 0.0f, 1e-5f) << l;
    }
    EXPECT_FLOAT_EQ(F[DIFX + cell_index(2, 2, 1)], 1.0f);
    EXPECT_FLOAT_EQ(F[DIFY + cell_index(2, 2, 1)], 2.0f);
  }
  set_flag(2, 2, 1, 13);
  UNDIFC(20);
  EXPECT_EQ(F[DIFX + cell_index(2, 2, 1)], 0.0f);
  EXPECT_EQ(F[DIFY + cell_index(2, 2, 1)], 0.0f);
}

// UNNOC2 on one face: c = CNO/DIST = 1.2, D = Γ A = 2: a = max(0, c D - DIFCUT |A|) goes to both
// cells' coefficients and s D = 3 * 1.2 * 2 into K3SU, out of the neighbour's; a DIFCUT cut
// leaves the coefficient as it was.
TEST_F(DiffusionCorrection, WeightedCorrectionOnOneFace) {
  unit_grid(2, 1, 1, 1.2f, 2.0f);
  set_phi(1, 1, 1, 1.0f);
  set_phi(2, 1, 1, 4.0f);
  F[K3AE + 1] = 1.0f;
  DIFCUT = 0.5f;
  UNNOC2(3, 20, DIFX, DIFY, DIFZ);
  EXPECT_FLOAT_EQ(F[K3AE + 1], 1.0f + 1.9f);
  EXPECT_FLOAT_EQ(F[K3AW + 2], 1.9f);
  EXPECT_FLOAT_EQ(F[K3SU + 1], 7.2f);
  EXPECT_FLOAT_EQ(F[K3SU + 2], -7.2f);
  DIFCUT = 10.0f;
  UNNOC2(3, 20, DIFX, DIFY, DIFZ);
  EXPECT_FLOAT_EQ(F[K3AE + 1], 2.9f);
  // Zero distances and widths: the terms they divide are 0, never Inf or NaN.
  DIST[3] = filled(0.0f), WIDTH[3] = filled(0.0f);
  UNNOC1(3, 20, DIFX, DIFY, DIFZ);
  UNNOC2(3, 20, DIFX, DIFY, DIFZ);
  for (const int32_t store : {K3SU, K3AE, K3AW}) {
    for (int32_t l = 1; l <= 2; ++l) EXPECT_TRUE(std::isfinite(F[store + l]));
  }
}

// An x-cyclic first slab: the last and first cells of the row exchange a flux; the second slab
// is not cyclic and its ends take none. CNO(X, X) = 2 makes each face's correction Δφ Γ A.
TEST_F(DiffusionCorrection, CyclicRowsExchangeFluxes) {
  unit_grid(3, 1, 2, 2.0f, 2.0f);
  KZXCY = words(2);
  F[KZXCY + 1] = 1.0f;
  for (int32_t iz = 1; iz <= 2; ++iz) {
    for (int32_t ix = 1; ix <= 3; ++ix) set_phi(ix, 1, iz, float(ix));
  }
  UNNOC1(3, 20, DIFX, DIFY, DIFZ);
  const float expected[2][3] = {{6.0f, 0.0f, -6.0f}, {2.0f, 0.0f, -2.0f}};
  for (int32_t iz = 1; iz <= 2; ++iz) {
    for (int32_t ix = 1; ix <= 3; ++ix) EXPECT_FLOAT_EQ(su(ix, 1, iz), expected[iz - 1][ix - 1]);
  }
}

// A linear field on a uniformly sheared grid (x = i + 0.5 j): with the links Γ A / DIST and the
// correction from the grid's own non-orthogonality coefficients, the face fluxes cancel in every
// cell away from the boundary; the correction itself is not zero, and the field's K3SU sums to
// zero (what one cell gains its neighbour loses).
TEST_F(DiffusionCorrection, LinearFieldOnAShearedGridIsInBalance) {
  unit_grid(4, 4, 1, 1.0f, 2.0f);
  const Mat3 shear = {{{1, 0.5f, 0}, {0, 1, 0}, {0, 0, 1}}};
  body_fitted({0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}, {0, 1}, shear, false);
  for (int32_t a = 1; a <= 3; ++a) {
    for (int32_t b = 1; b <= 3; ++b) CNO[a][b] = filled(0.0f);
  }
  // Across N and S the centres lie |(0.5, 1)| apart and the face (0, 1) projects on that
  // direction as 1/|(0.5, 1)|; east and west are unit.
  const float dy = std::sqrt(1.25f);
  L0B[APROJE] = filled(1.0f), L0B[APROJN] = filled(1.0f / dy), L0B[APROJH] = filled(1.0f);
  for (const int32_t d : {1, 2}) WIDTH[d] = filled(dy), DIST[d] = filled(dy), AREA[d] = filled(1.0f / dy);
  const float north_link = 2.0f / (dy * dy);  // Γ AREA / DIST
  LDIR[1] = LDIR[2] = LDIR[3] = LDIR[4] = true;
  UNNTCF();
  ASSERT_NE(F[CNO[1][2] + cell_index(2, 2, 1)], 0.0f);
  for (int32_t ix = 1; ix <= 4; ++ix) {
    for (int32_t iy = 1; iy <= 4; ++iy) {
      const auto c = centre(ix, iy, 1);
      set_phi(ix, iy, 1, 2.0f * c.x + 3.0f * c.y);
    }
  }
  mb_lsg[13] = false;
  UNDIFC(20);
  float total = 0.0f, largest = 0.0f;
  for (int32_t l = 1; l <= 16; ++l) total += F[K3SU + l], largest = std::max(largest, std::fabs(F[K3SU + l]));
  EXPECT_NEAR(total, 0.0f, 1e-4f);
  EXPECT_GT(largest, 0.1f);
  // The link fluxes Γ A / DIST (phi_nb - phi_P) plus the correction, cell by cell.
  auto phi = [&](int32_t ix, int32_t iy) { return F[at(L0WF(20), ix, iy, 1)]; };
  for (int32_t ix = 2; ix <= 3; ++ix) {
    for (int32_t iy = 2; iy <= 3; ++iy) {
      const float p = phi(ix, iy);
      const float links = 2.0f * (phi(ix + 1, iy) + phi(ix - 1, iy) - 2 * p) +
                          north_link * (phi(ix, iy + 1) + phi(ix, iy - 1) - 2 * p);
      EXPECT_NEAR(links + su(ix, iy, 1), 0.0f, 1e-4f) << ix << "," << iy;
    }
  }
  // One face each, on a cell whose other faces of that direction lie on the boundary: the
  // link and the correction make Γ grad(phi).S, S = (1, -0.5) east and (0, 1) north.
  K3SU = filled(0.0f);
  UNNOC1(3, 20, DIFX, DIFY, DIFZ);
  EXPECT_NEAR(2.0f * (phi(2, 2) - phi(1, 2)) + su(1, 2, 1), 2.0f * (2.0f - 1.5f), 1e-4f);
  K3SU = filled(0.0f);
  UNNOC1(1, 20, DIFX, DIFY, DIFZ);
  EXPECT_NEAR(north_link * (phi(2, 2) - phi(2, 1)) + su(2, 1, 1), 2.0f * 3.0f, 1e-4f);
}

}  // namespace
}  // namespace braxo
