// Equation sets for the tests of the unstructured method's solution: the method's stores handed
// out from F as MBWORK points them, and a Poisson operator (unit links between the cells of a box,
// a wall link of 2 at every face on the box's edge) with a source made from a chosen discrete
// solution, so that the exact answer of the solver is known.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "block_grid.hpp"
#include "multiblock/multiblock_data.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/run_state.hpp"

namespace braxo::testing_support {

class UnstructuredEquations : public BlockGrid {
 protected:
  static constexpr int32_t kVar = 2;  // the variable solved (not the pressure)

  // The grid, one box over it (unless blocks were built), the direction words, the equation and
  // work stores.
  void equations(int32_t nx, int32_t ny, int32_t nz, bool blocks_built = false) {
    if (!blocks_built) {
      grid_with_patches(nx, ny, nz);
      MBON = false;
      NUMDOM = 1;
      const int32_t box[7] = {0, 1, nx, 1, ny, 1, nz};
      std::copy(box, box + 7, DOMBOX_MB[1]);
    }
    LDIR[1] = LDIR[2] = NY > 1;
    LDIR[3] = LDIR[4] = NX > 1;
    LDIR[5] = LDIR[6] = NZ > 1;
    NDIMS = 3, IDIR2D = 0;
    if (NZ == 1) NDIMS = 2, IDIR2D = 1;
    if (NY == 1) NDIMS = 2, IDIR2D = 2;
    if (NX == 1) NDIMS = 2, IDIR2D = 3;
    n_ = NX * NY * NZ;
    for (int32_t* p : {&K3AN, &K3AS, &K3AE, &K3AW, &K3AH, &K3AL, &K3AP, &K3SU, &x_, &r_, &RESOLD_MB, &PDIR,
                       &QDIR, &ZINC, &MQDIR, &DIAG, &JWORK}) {
      *p = words(n_);
    }
    for (int32_t k = 1; k <= 14; ++k) LUFAC[k] = words(n_);
    DIFX = RESOLD_MB, DIFY = PDIR, DIFZ = QDIR;
    KGAMMA = words(n_);
    NPHI = 3;
    INDVAR = kVar;
    NAME[kVar] = "PHI";
    ISLN[kVar] = ISLN[1] = 3;  // solved, not point by point
    LITER[kVar] = 400;
    RESREF[kVar] = 0.0f;  // no convergence test: the iteration limit or DEN2 = 0 ends it
    ISWEEP = 2;
    LSWEEP = 10;
    FIXVAL = 1.0E10f;
    L0ISL = words(NPHI + 1);
    L0TTRS = words(NPHI + 1);
    for (int32_t v = 1; v <= NPHI; ++v) F[L0ISL + v] = static_cast<float>(v);
  }
  float& a(int32_t k3, int32_t ix, int32_t iy, int32_t iz) { return F[k3 + cell_index(ix, iy, iz)]; }
  float x(int32_t ix, int32_t iy, int32_t iz = 1) const { return F[x_ + cell_index(ix, iy, iz)]; }
  float ratio() const { return F[L0TTRS + kVar]; }

  // The Poisson operator over the cells that inside() accepts: unit links to accepted
  // neighbours, a wall link of 2 in AP for the other faces of an active direction. For a cell of
  // a box edge that a link continues, linked(ix, iy, iz, f) names the link (its coefficient 1 in
  // K3A(f), its far cell the other box's), and exact(...) gives that far cell's value.
  using CellTest = std::function<bool(int32_t, int32_t, int32_t)>;
  using FaceTest = std::function<bool(int32_t, int32_t, int32_t, int32_t)>;
  void poisson(const CellTest& inside, const FaceTest& linked = nullptr) {
    const int32_t k3[7] = {0, K3AN, K3AS, K3AE, K3AW, K3AH, K3AL};
    const int32_t step[7][3] = {{0, 0, 0}, {0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int32_t iz = 1; iz <= NZ; ++iz)
      for (int32_t ix = 1; ix <= NX; ++ix)
        for (int32_t iy = 1; iy <= NY; ++iy) {
          if (!inside(ix, iy, iz)) continue;
          float ap = 0.0f;
          for (int32_t f = 1; f <= 6; ++f) {
            if (!LDIR[f]) continue;
            const int32_t jx = ix + step[f][0], jy = iy + step[f][1], jz = iz + step[f][2];
            const bool in_grid = jx >= 1 && jx <= NX && jy >= 1 && jy <= NY && jz >= 1 && jz <= NZ;
            if ((in_grid && inside(jx, jy, jz)) || (linked && linked(ix, iy, iz, f))) {
              a(k3[f], ix, iy, iz) = 1.0f;
            } else {
              ap += 2.0f;
            }
          }
          a(K3AP, ix, iy, iz) = ap;
        }
  }
  // SU := the operator applied to the values exact(ix, iy, iz), the neighbour across face f
  // found by far(ix, iy, iz, f) (the structured neighbour unless a link says otherwise).
  using Far = std::function<std::array<int32_t, 3>(int32_t, int32_t, int32_t, int32_t)>;
  using Values = std::function<double(int32_t, int32_t, int32_t)>;
  void source_of(const CellTest& inside, const Values& exact, const Far& far) {
    const int32_t k3[7] = {0, K3AN, K3AS, K3AE, K3AW, K3AH, K3AL};
    for (int32_t iz = 1; iz <= NZ; ++iz)
      for (int32_t ix = 1; ix <= NX; ++ix)
        for (int32_t iy = 1; iy <= NY; ++iy) {
          if (!inside(ix, iy, iz)) continue;
          double su = 0.0, diag = a(K3AP, ix, iy, iz);
          for (int32_t f = 1; f <= 6; ++f) {
            const float af = LDIR[f] ? a(k3[f], ix, iy, iz) : 0.0f;
            if (af == 0.0f) continue;
            const auto j = far(ix, iy, iz, f);
            diag += af;
            su -= af * exact(j[0], j[1], j[2]);
          }
          a(K3SU, ix, iy, iz) = static_cast<float>(su + diag * exact(ix, iy, iz));
        }
  }
  static std::array<int32_t, 3> structured(int32_t ix, int32_t iy, int32_t iz, int32_t f) {
    const int32_t step[7][3] = {{0, 0, 0}, {0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    return {ix + step[f][0], iy + step[f][1], iz + step[f][2]};
  }
  static double smooth(int32_t ix, int32_t iy, int32_t iz) {
    return 1.0 + 0.3 * ix - 0.2 * iy * iy + 0.15 * iz * ix + 0.05 * std::sin(1.0 * ix * iy + iz);
  }

  int32_t n_ = 0, x_ = 0, r_ = 0;
};

}  // namespace braxo::testing_support
