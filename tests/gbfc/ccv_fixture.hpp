// The fixture of the Cartesian-velocity option's tests: a grid of box cells with P1, the face
// velocities and the Cartesian components laid out whole-field, and the option's set-up.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "bfc/geometry_access.hpp"
#include "bfc/geometry_driver.hpp"
#include "gbfc/cartesian_velocity.hpp"
#include "gbfc/gbfs_fixture.hpp"
#include "util/access/storage_access.hpp"

namespace braxo::testing_support {

constexpr int32_t kUC1 = 11, kVC1 = 12, kWC1 = 13;
constexpr int32_t kSlabs = 2600000;  // DXU, DYV, DZW and VAL of the tests
constexpr int32_t kDxu = kSlabs, kDyv = kSlabs + 1000, kDzw = kSlabs + 2000, kVal = kSlabs + 3000;

class Ccv : public testing_support::Gbfs {
 protected:
  // An nx x ny x nz grid of cells dx x dy x dz, P1, U1, V1, W1 and the Cartesian components
  // (those in `solved` solved, the others stored), the layout's F words where the option's
  // stores go, and the grid words of a grid that is not body-fitted when !bfc.
  void grid(int32_t nx, int32_t ny, int32_t nz, bool bfc, float dx = 1, float dy = 1, float dz = 1,
            std::vector<int32_t> solved = {kUC1, kVC1, kWC1}) {
    shaped_grid(nx, ny, nz, bfc, box(dx, dy, dz), dx, dy, dz, solved);
  }
  // The same with the corners of `corner`; `extra` stored variables follow the standard ones.
  void shaped_grid(int32_t nx, int32_t ny, int32_t nz, bool bfc, const CornerFunction& corner,
                   float dx = 1, float dy = 1, float dz = 1,
                   std::vector<int32_t> solved = {kUC1, kVC1, kWC1},
                   std::vector<GbfsVariable> extra = {}) {
    grid_with(nx, ny, nz, corner);
    IZ = IZSTEP = 1;
    auto is_solved = [&](int32_t n) { return std::find(solved.begin(), solved.end(), n) != solved.end(); };
    std::vector<GbfsVariable> vars = {{1, "P1", true},   {3, "U1", true},
                                      {5, "V1", true},   {7, "W1", true},
                                      {kUC1, "UC1", is_solved(kUC1)},
                                      {kVC1, "VC1", is_solved(kVC1)},
                                      {kWC1, "WC1", is_solved(kWC1)}};
    vars.insert(vars.end(), extra.begin(), extra.end());
    variables(std::span<const GbfsVariable>(vars.data(), vars.size()));
    BGEOM(1);
    BGEOM(2);
    BFC = bfc;
    KXYDX = kDxu, KXYDY = kDyv, KZDZ = kDzw;
    for (int32_t c = 1; c <= nx * ny; ++c) F[kDxu + c] = dx, F[kDyv + c] = dy;
    for (int32_t k = 1; k <= nz; ++k) F[kDzw + k] = dz;
    VAL = -kVal;
    IXF = 1, IXL = nx, IYF = 1, IYL = ny;
  }
  // The group-1 set-up as a run calls it: sections 1, 3, 2.
  static void set_up() {
    for (const int32_t section : {1, 3, 2}) {
      IGR = 1, ISC = section;
      CCVGR();
    }
  }
  static float at(int32_t l0, int32_t c) { return F[l0 + c]; }
  // COVALs laid out after the patch records grouped by variable, so that a variable may have
  // entries on several patches (in the order given).
  static void grouped_covals(std::vector<Coval> covals) {
    std::stable_sort(covals.begin(), covals.end(),
                     [](const Coval& a, const Coval& b) { return a.v < b.v; });
    NPATCV = 10 * NUMPAT + 4 * static_cast<int32_t>(covals.size());
    for (int32_t w = 1; w <= NPHI; ++w) I0PHCV[w] = I0PAT + NPATCV, I0PHCL[w] = 0;
    int32_t q = I0PAT + 10 * NUMPAT;
    for (const Coval& c : covals) {
      if (I0PHCL[c.v] == 0) I0PHCV[c.v] = q;
      I0PHCL[c.v] += 4;
      F[q + 1] = static_cast<float>(c.ip), F[q + 2] = c.coef, F[q + 3] = c.val, F[q + 4] = 0.0f;
      q += 4;
    }
  }
  // Stored variable n at cell (ix, iy) of slab iz.
  static float& phi(int32_t n, int32_t ix, int32_t iy, int32_t iz = 1) {
    return F[L0WFZ(n, iz) + (ix - 1) * NY + iy];
  }
};

}  // namespace braxo::testing_support
