// A grid of hand-built blocks for the multi-block tests: "MB" patches written into the patch
// table, then the link build as the link set-up drives it (UNPATR, cell classification, both
// LNKSET passes, LNKPAK) over stores handed out from F.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "../assembly/gradient_grid.hpp"
#include "assembly/cell_gradients.hpp"
#include "multiblock/link_lookup.hpp"
#include "multiblock/link_setup.hpp"
#include "multiblock/link_table.hpp"
#include "multiblock/multiblock_data.hpp"
#include "multiblock/multiblock_storage.hpp"
#include "rundata/patches/patch_tables.hpp"

namespace braxo::testing_support {

class BlockGrid : public GradientGrid {
 protected:
  void grid_with_patches(int32_t nx, int32_t ny, int32_t nz) {
    grid(nx, ny, nz);
    I0PAT = words(10 * 40);
    NUMPAT = 0;
  }
  // A patch of the given name, type and box.
  int32_t patch(const std::string& name, int32_t type, int32_t ixf, int32_t ixl, int32_t iyf,
                int32_t iyl, int32_t izf, int32_t izl) {
    const int32_t ip = ++NUMPAT;
    NAMPAT[ip] = name;
    const float w[10] = {float(ip), float(type), float(ixf), float(ixl), float(iyf),
                         float(iyl), float(izf), float(izl), 1.0f, 1.0f};
    for (int32_t k = 0; k < 10; ++k) F[I0PAT + 10 * (ip - 1) + k + 1] = w[k];
    return ip;
  }
  // The link build over the patches, with NUMBLK blocks; the codes of cells outside every block
  // (or inside a partial volume link) are 101 and get the VAC bit, as the link set-up gives them.
  void build_links(int32_t blocks) {
    try {
      build_links_unchecked(blocks);
    } catch (...) {
      for (const std::string& line : printed()) ADD_FAILURE() << line;
      throw;
    }
  }
  void build_links_unchecked(int32_t blocks) {
    NUMBLK = blocks;
    UNPATR();
    MBON = true;
    const int32_t n = NX * NY * NZ;
    KCTYP = words(n + 4 * NLKFAC);
    KRUNLN = words(2 * NLKRUN + 2);
    KSUBF[0] = words(NLKFAC + 1);
    KSUBF[1] = words(NLKFAC + 1);
    const bool active[7] = {false, NY > 1, NY > 1, NX > 1, NX > 1, NZ > 1, NZ > 1};
    for (int32_t d = 1; d <= 6; ++d) {
      LNKA[d] = active[d] ? words(n) : 0;
      LNKB[d] = active[d] ? words(n) : 0;
    }
    MBPRIM();
    for (int32_t iz = 1; iz <= NZ; ++iz) {
      for (int32_t ix = 1; ix <= NX; ++ix) {
        for (int32_t iy = 1; iy <= NY; ++iy) {
          int32_t dom = 0;
          bool inside = false;
          FNDDOM(ix, iy, iz, dom, inside);
          const int32_t l = cell_index(ix, iy, iz);
          if (inside && !INVOLK(dom, ix, iy, iz)) {
            F[KCTYP + l] = 1.0f;
          } else {
            F[KCTYP + l] = 101.0f;
            set_flag(ix, iy, iz, 14);  // the VAC bit
          }
        }
      }
    }
    link_passes();
  }
  // A 4 x 4 x 3 grid: block 1 the cells (1..2, 1..2, 1..2), block 2 the slab z = 3 above it,
  // twice as fine in x and y across block 1's high face (four far cells a face).
  void twice_finer_above() {
    grid_with_patches(4, 4, 3);
    patch("MBD1", 8, 1, 2, 1, 2, 1, 2);
    patch("MBD2", 8, 1, 4, 1, 4, 3, 3);
    patch("MBL1-2", 6, 1, 2, 1, 2, 2, 2);
    patch("MBL2-1", 7, 1, 4, 1, 4, 3, 3);
    build_links(2);
  }
  // COVAL entries (patch, variable, coefficient, value) after the last patch record, grouped by
  // variable as the COVAL table keeps them; a variable without one reads "no COVAL".
  struct Coval {
    int32_t ip, v;
    float coef, val;
  };
  void covals(std::vector<Coval> list) {
    std::stable_sort(list.begin(), list.end(), [](const Coval& a, const Coval& b) { return a.v < b.v; });
    NPATCV = 10 * NUMPAT + 4 * static_cast<int32_t>(list.size());
    for (int32_t w = 1; w <= MAX_NPHI; ++w) I0PHCV[w] = I0PAT + NPATCV, I0PHCL[w] = 0;
    int32_t q = I0PAT + 10 * NUMPAT;
    for (const Coval& c : list) {
      if (I0PHCL[c.v] == 0) I0PHCV[c.v] = q;
      I0PHCL[c.v] += 4;
      F[q + 1] = static_cast<float>(c.ip), F[q + 2] = c.coef, F[q + 3] = c.val, F[q + 4] = 0.0f;
      q += 4;
    }
  }
  // Unit cells mapped by a (a body-fitted grid), unit widths of every face direction at the linear
  // index, and the inverse metric of every slab.
  void unit_body_fitted(const Mat3& a) {
    std::vector<float> xf(NX + 1), yf(NY + 1), zf(NZ + 1);
    for (int32_t i = 0; i <= NX; ++i) xf[i] = float(i);
    for (int32_t i = 0; i <= NY; ++i) yf[i] = float(i);
    for (int32_t i = 0; i <= NZ; ++i) zf[i] = float(i);
    body_fitted(xf, yf, zf, a, false);
    const int32_t n = NX * NY * NZ;
    for (int32_t d = 1; d <= 6; ++d) {
      WIDTH[d] = words(n);
      for (int32_t l = 1; l <= n; ++l) F[WIDTH[d] + l] = 1.0f;
    }
    for (int32_t iz = 1; iz <= NZ; ++iz) GRDSET(iz);
  }
  // An nx x ny x nz grid cut after column `split` into two blocks linked 1:1 east to west.
  void side_by_side(int32_t nx, int32_t ny, int32_t nz, int32_t split) {
    grid_with_patches(nx, ny, nz);
    patch("MBD1", 8, 1, split, 1, ny, 1, nz);
    patch("MBD2", 8, split + 1, nx, 1, ny, 1, nz);
    patch("MBL1-2", 2, split, split, 1, ny, 1, nz);
    patch("MBL2-1", 3, split + 1, split + 1, 1, ny, 1, nz);
    build_links(2);
  }
  int32_t code(int32_t ix, int32_t iy, int32_t iz) { return cell_code(cell_index(ix, iy, iz)); }
  // The link entry of face d of a cell: A and B.
  std::pair<int32_t, int32_t> link(int32_t d, int32_t ix, int32_t iy, int32_t iz) {
    int32_t a = 0, b = 0;
    LNKAB(d, cell_index(ix, iy, iz), a, b);
    return {a, b};
  }
  bool linked(int32_t d, int32_t ix, int32_t iy, int32_t iz) {
    return CSTATP(d, cell_index(ix, iy, iz));
  }
};

}  // namespace braxo::testing_support
