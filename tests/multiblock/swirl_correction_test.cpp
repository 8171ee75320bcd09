// The angular-momentum correction of the swirl component on an axisymmetric body-fitted grid of
// one column (NX = 1), rows at radii 1..4 and two axial slabs, face data set by hand (the face
// area grows with its radius): a solid-body swirl diffuses nothing, a free vortex in radial inflow
// convects nothing, and over a grid cut into two blocks linked 1:1 the correction is the unlinked
// one and the angular-momentum fluxes balance.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "bfc/geometry_storage.hpp"
#include "block_grid.hpp"
#include "multiblock/multiblock_data.hpp"
#include "multiblock/swirl_correction.hpp"
#include "util/access/storage_access.hpp"

namespace braxo {
namespace {

using testing_support::BlockGrid;

constexpr int32_t kUc = 21;

class Swirl : public BlockGrid {
 protected:
  static constexpr int32_t kRows = 4, kSlabs = 2;
  // The column's stores; the plain (links) face terms are formed here from the same face data.
  void prepare(bool radial_flow, bool axial_flow, float gamma) {
    BFC = true;
    n_ = kRows * kSlabs;
    std::vector<Variable> vars = {{kUc, "UC1", field()}};
    if (radial_flow) vars.push_back({5, "V1", field()});
    if (axial_flow) vars.push_back({7, "W1", field()});
    lay_out_vector(vars);
    NUC1 = kUc;
    mb_first_phase = true;
    L0B[XP] = words(n_), L0B[YP] = words(n_);
    const int32_t north_area = words(n_), high_area = words(n_), ones = words(n_);
    KGAMMA = words(n_);
    K3SU = words(n_);
    for (int32_t l = 1; l <= n_; ++l) {
      int32_t ix, iy, iz;
      IJKCEL(l, ix, iy, iz);
      F[L0B[YP] + l] = float(iy);  // the radius
      F[north_area + l] = 0.1f * (iy + 0.5f);
      F[high_area + l] = 0.1f * iy;
      F[ones + l] = 1.0f;
      F[KGAMMA + l] = gamma;
    }
    AREA[1] = AREA[2] = north_area, AREA[5] = AREA[6] = high_area;
    for (int32_t d = 1; d <= 6; ++d) DIST[d] = ones, WIDTH[d] = ones;
    mb_flux[0][0][1] = field(), mb_flux[0][0][3] = field();
  }
  void lay_out_vector(const std::vector<Variable>& v) {
    if (v.size() == 1) lay_out({v[0]});
    else if (v.size() == 2) lay_out({v[0], v[1]});
    else lay_out({v[0], v[1], v[2]});
  }
  float& phi(int32_t iy, int32_t iz) { return F[at(L0WF(kUc), 1, iy, iz)]; }
  float& flux(int32_t d, int32_t iy, int32_t iz) { return F[at(mb_flux[0][0][d == 1 ? 1 : 3], 1, iy, iz)]; }
  float su(int32_t iy, int32_t iz) { return F[K3SU + cell_index(1, iy, iz)]; }
  float radius(int32_t iy) const { return float(iy); }
  // The plain face terms of cell (iy, iz): sum over its open faces of the diffusion
  // X (phi_nb - phi_P) (gamma 1: X = area / distance) and the upwind convection (inflow phi_nb,
  // outflow -phi_P), the face data being those of the lower cell.
  float plain(int32_t iy, int32_t iz, float gamma, bool convection) {
    float s = 0.0f;
    const int32_t steps[4][3] = {{1, 0, 1}, {-1, 0, 1}, {0, 1, 5}, {0, -1, 5}};
    for (const auto& st : steps) {
      const int32_t jy = iy + st[0], jz = iz + st[1];
      if (jy < 1 || jy > kRows || jz < 1 || jz > kSlabs) continue;
      const int32_t ly = std::min(iy, jy), lz = std::min(iz, jz);
      const int32_t d = st[2];
      const float area = F[AREA[d] + cell_index(1, ly, lz)];
      s += gamma * area * (phi(jy, jz) - phi(iy, iz));
      if (!convection) continue;
      const float f = flux(d, ly, lz);  // along +y or +z
      const bool into_this = (jy > iy || jz > iz) ? f < 0.0f : f > 0.0f;
      s += into_this ? std::fabs(f) * phi(jy, jz) : -std::fabs(f) * phi(iy, iz);
    }
    return s;
  }
  int32_t n_ = 0;
};

// UC = 2 r: the diffusion of every cell through its links plus the correction is 0 (only
// diffusion: V and W are not stored); an axial face joins equal radii and adds nothing.
TEST_F(Swirl, SolidBodySwirlDiffusesNothing) {
  grid_with_patches(1, kRows, kSlabs);
  prepare(false, false, 1.0f);
  for (int32_t iz = 1; iz <= kSlabs; ++iz) {
    for (int32_t iy = 1; iy <= kRows; ++iy) phi(iy, iz) = 2.0f * radius(iy), flux(1, iy, iz) = 0.7f;
  }
  UNSWRL();
  for (int32_t iz = 1; iz <= kSlabs; ++iz) {
    for (int32_t iy = 1; iy <= kRows; ++iy) {
      EXPECT_NE(su(iy, iz), 0.0f);
      EXPECT_NEAR(plain(iy, iz, 1.0f, false) + su(iy, iz), 0.0f, 1e-5f) << iy << "," << iz;
    }
  }
}

// UC = 3/r with an inflow of 0.3 through every N face towards the axis, no diffusion: in every
// cell that has both an inflow and an outflow face the upwind convection plus the correction is 0.
TEST_F(Swirl, FreeVortexInRadialInflowConvectsNothing) {
  grid_with_patches(1, kRows, kSlabs);
  prepare(true, true, 0.0f);
  for (int32_t iz = 1; iz <= kSlabs; ++iz) {
    for (int32_t iy = 1; iy <= kRows; ++iy) phi(iy, iz) = 3.0f / radius(iy), flux(1, iy, iz) = -0.3f;
  }
  UNSWRL();
  for (int32_t iz = 1; iz <= kSlabs; ++iz) {
    for (int32_t iy = 2; iy < kRows; ++iy) {
      EXPECT_NE(su(iy, iz), 0.0f);
      EXPECT_NEAR(plain(iy, iz, 0.0f, true) + su(iy, iz), 0.0f, 1e-6f) << iy << "," << iz;
    }
  }
}

// Mixed values and fluxes (radial and axial) on the column, then on the same column cut into two
// blocks (rows 1..2 and 3..4) linked 1:1 across the N face of row 2: the linked faces give what
// the unlinked faces give, and in both the angular momentum (r times the face terms) is conserved:
// its sum over the cells is 0, the grid's outer faces being shut.
TEST_F(Swirl, TwoBlocksConserveAngularMomentum) {
  std::vector<float> unlinked;
  for (const bool links : {false, true}) {
    SCOPED_TRACE(links ? "linked" : "one block");
    grid_with_patches(1, kRows, kSlabs);
    if (links) {
      patch("MBD1", 8, 1, 1, 1, 2, 1, 2);
      patch("MBD2", 8, 1, 1, 3, 4, 1, 2);
      patch("MBL1-2", 4, 1, 1, 2, 2, 1, 2);
      patch("MBL2-1", 5, 1, 1, 3, 3, 1, 2);
      build_links(2);
      ASSERT_TRUE(linked(1, 1, 2, 1));
      ASSERT_TRUE(linked(2, 1, 3, 2));
    }
    prepare(true, true, 1.0f);
    for (int32_t iz = 1; iz <= kSlabs; ++iz) {
      for (int32_t iy = 1; iy <= kRows; ++iy) {
        phi(iy, iz) = 1.0f + std::sin(1.7f * iy + 0.6f * iz);
        flux(1, iy, iz) = iy < kRows ? std::cos(2.3f * iy + iz) : 0.0f;
        flux(5, iy, iz) = iz < kSlabs ? 0.4f * std::sin(iy + 1.1f) : 0.0f;
      }
    }
    UNSWRL();
    double angular = 0.0, largest = 0.0;
    for (int32_t iz = 1; iz <= kSlabs; ++iz) {
      for (int32_t iy = 1; iy <= kRows; ++iy) {
        angular += radius(iy) * (plain(iy, iz, 1.0f, true) + su(iy, iz));
        largest = std::max(largest, double(std::fabs(su(iy, iz))));
        if (!links) unlinked.push_back(su(iy, iz));
        else EXPECT_NEAR(su(iy, iz), unlinked[(iz - 1) * kRows + iy - 1], 1e-5f) << iy << "," << iz;
      }
    }
    EXPECT_NEAR(angular, 0.0, 1e-4);
    EXPECT_GT(largest, 0.05);
  }
}

// A coarse cell (row 2, slab 1) whose N face meets two cells of a finer block (row 3, slabs 1
// and 2): UNSWLK sums the two far cells with the area and flux of their own slots, by hand; with
// the first far cell solid only the second counts, still with the second slot's data.
TEST_F(Swirl, SeveralFarCellsTakeTheirOwnSlots) {
  grid_with_patches(1, kRows, kSlabs);
  patch("MBD1", 8, 1, 1, 1, 2, 1, 1);
  patch("MBD2", 8, 1, 1, 3, 4, 1, 2);
  patch("MBL1-2", 4, 1, 1, 2, 2, 1, 1);
  patch("MBL2-1", 5, 1, 1, 3, 3, 1, 2);
  build_links(2);
  prepare(true, true, 1.0f);
  const int32_t coarse = cell_index(1, 2, 1);
  ASSERT_EQ(link(1, 1, 2, 1), std::make_pair(cell_index(1, 3, 1), cell_index(1, 3, 2)));
  const int32_t flux_store = SUBFACE_FLUX_PHASE1;
  KSUBF[flux_store] = KSUBF[1];
  LSUBPT[flux_store][1] = LSUBPT[1][1];
  const int32_t areas = LNKPOS(LSUBPT[SUBFACE_AREA][1], coarse, 1);
  const int32_t fluxes = LNKPOS(LSUBPT[flux_store][1], coarse, 1);
  const float area[3] = {0, 0.2f, 0.3f}, fl[3] = {0, -0.5f, 0.4f}, value[3] = {0, 6.0f, 8.0f};
  for (int32_t k = 1; k <= 2; ++k) {
    F[areas + k] = area[k], F[fluxes + k] = fl[k];
    phi(3, k) = value[k];
  }
  phi(2, 1) = 2.0f;
  const float rp = 2.0f, r = 3.0f;
  // Diffusion (1 - r/rP) (area/1) phiP for both; convection (r/rP - 1)|F| phi_far where F < 0
  // brings fluid in through this plus face: far cell 1 only.
  const float term1 = (1 - r / rp) * area[1] * 2.0f + (r / rp - 1) * 0.5f * value[1];
  const float term2 = (1 - r / rp) * area[2] * 2.0f;
  EXPECT_NEAR(UNSWLK(1, 2, 1, coarse, 1, kUc, L0WF(kUc), rp, 2.0f), term1 + term2, 1e-6f);
  set_flag(1, 3, 1, 13);
  EXPECT_NEAR(UNSWLK(1, 2, 1, coarse, 1, kUc, L0WF(kUc), rp, 2.0f), term2, 1e-6f);
  // The fine cell of slab 2 sees the coarse cell alone, with the face data of its slot 2: the
  // flux 0.4 along +y enters it through its S face.
  const float back = (1 - rp / r) * area[2] * value[2] + (rp / r - 1) * 0.4f * 2.0f;
  EXPECT_NEAR(UNSWLK(1, 3, 2, cell_index(1, 3, 2), 2, kUc, L0WF(kUc), r, value[2]), back, 1e-6f);
}

}  // namespace
}  // namespace braxo
