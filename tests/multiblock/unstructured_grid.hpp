// Grids for the unstructured terms: the method's words of a solved run (active directions,
// domain boxes, equation stores, per-face geometry stores), per-cell stores filled from a
// formula, and three block layouts: one block, a turned link (block 1's east face on block 2's
// south face) and a fine block above a coarse one (four far cells a face).
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "block_grid.hpp"
#include "multiblock/link_lookup.hpp"
#include "multiblock/multiblock_data.hpp"
#include "multiblock/unstructured_stores.hpp"
#include "rundata/standard_variables.hpp"

namespace braxo::testing_support {

class UnstructuredGrid : public BlockGrid {
 protected:
  int32_t cells() const { return NX * NY * NZ; }
  // A store of one word per cell at the linear index, holding value(ix, iy, iz).
  int32_t per_cell(const std::function<float(int32_t, int32_t, int32_t)>& value) {
    const int32_t s = words(cells());
    for (int32_t iz = 1; iz <= NZ; ++iz)
      for (int32_t ix = 1; ix <= NX; ++ix)
        for (int32_t iy = 1; iy <= NY; ++iy) F[s + cell_index(ix, iy, iz)] = value(ix, iy, iz);
    return s;
  }
  int32_t uniform(float v) {
    return per_cell([v](int32_t, int32_t, int32_t) { return v; });
  }
  // A stored variable's whole field (slab step NFM) holding value(ix, iy, iz).
  int32_t stored(const std::function<float(int32_t, int32_t, int32_t)>& value) {
    const int32_t s = field();
    for (int32_t iz = 1; iz <= NZ; ++iz)
      for (int32_t ix = 1; ix <= NX; ++ix)
        for (int32_t iy = 1; iy <= NY; ++iy) F[at(s, ix, iy, iz)] = value(ix, iy, iz);
    return s;
  }
  float& at_cell(int32_t store, int32_t ix, int32_t iy, int32_t iz = 1) {
    return F[int64_t{store} + cell_index(ix, iy, iz)];
  }
  float& at_field(int32_t store, int32_t ix, int32_t iy, int32_t iz = 1) { return F[at(store, ix, iy, iz)]; }

  // The method's words after its set-up: active directions, one domain box over the grid when
  // there are no links, zeroed equation and solver stores, the per-cell flag words as they are.
  void method_words() {
    LDIR[1] = LDIR[2] = NY > 1;
    LDIR[3] = LDIR[4] = NX > 1;
    LDIR[5] = LDIR[6] = NZ > 1;
    if (!MBON) {
      NUMDOM = 1;
      DOMBOX_MB[1][1] = 1, DOMBOX_MB[1][2] = NX, DOMBOX_MB[1][3] = 1, DOMBOX_MB[1][4] = NY;
      DOMBOX_MB[1][5] = 1, DOMBOX_MB[1][6] = NZ;
    }
    ONEPHS = true;
    if (NPHI == 0) NPHI = 50;  // the variable switches read variables 1..NPHI
    NXNYNZ = cells();
    for (int32_t* k : {&K3SU, &K3AP, &K3AN, &K3AS, &K3AE, &K3AW, &K3AH, &K3AL, &KSOL, &DIAG, &ZINC, &MQDIR,
                       &DIFX, &DIFY, &DIFZ}) {
      *k = words(cells());
    }
    mb_offsets.plain();
  }
  // The geometry stores of faces N S E W H L: AREA and WIDTH of each direction (paired, as the
  // body-fitted items are), from per-direction values.
  void face_geometry(float area_y, float area_x, float area_z, float width_y, float width_x, float width_z) {
    const float area[3] = {area_y, area_x, area_z}, width[3] = {width_y, width_x, width_z};
    for (int32_t p = 0; p < 3; ++p) {
      const int32_t a = uniform(area[p]), w = uniform(width[p]);
      AREA[2 * p + 1] = AREA[2 * p + 2] = a;
      WIDTH[2 * p + 1] = WIDTH[2 * p + 2] = w;
    }
  }
  // The phase-1 face-flux stores N E H (field index) and the face velocities U1 V1 W1.
  void flux_stores() {
    for (int32_t d = 1; d <= 3; ++d) mb_flux[0][0][d] = mb_flux[0][1][d] = field();
    for (int32_t v : {stdvar::U1, stdvar::V1, stdvar::W1}) mb_vel[v] = field();
  }
  // Sub-face stores 2..8 (0 and 1 the link build makes), before the link build lays them out.
  void more_subface_stores() {
    for (int32_t s = 2; s < NSUBST; ++s) KSUBF[s] = words(256);
  }

  // 4 x 4 x 1: block 1 the cells (1..2, 1..2), block 2 (3..4, 3..4); block 1's east face links
  // to block 2's south face, turned: (2, 1) faces (4, 3) and (2, 2) faces (3, 3). Every other
  // cell is excluded.
  void turned_link() {
    grid_with_patches(4, 4, 1);
    close_boundaries();
    patch("MBD1", 8, 1, 2, 1, 2, 1, 1);
    patch("MBD2", 8, 3, 4, 3, 4, 1, 1);
    patch("MBL1-2", 2, 2, 2, 1, 2, 1, 1);
    patch("MBL2-1", 5, 3, 4, 3, 3, 1, 1);
    more_subface_stores();
    build_links(2);
    method_words();
  }
  // The 4 x 4 x 3 grid of BlockGrid::twice_finer_above with all nine sub-face stores.
  void fine_above() {
    grid_with_patches(4, 4, 3);
    close_boundaries();
    patch("MBD1", 8, 1, 2, 1, 2, 1, 2);
    patch("MBD2", 8, 1, 4, 1, 4, 3, 3);
    patch("MBL1-2", 6, 1, 2, 1, 2, 2, 2);
    patch("MBL2-1", 7, 1, 4, 1, 4, 3, 3);
    more_subface_stores();
    build_links(2);
    method_words();
  }
  // The slots of face d of cell l in sub-face store s: slot k at + k.
  float* slots(int32_t s, int32_t d, int32_t l) { return &F[link_record(s, d, l)]; }
};

}  // namespace braxo::testing_support
