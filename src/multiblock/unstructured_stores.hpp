// The stores that the velocity, pressure and link-face terms of the unstructured method share:
// the per-face neighbour offsets with the x-cyclic seam, the meaning of the nine sub-face stores
// of a link face with several far cells, and the per-phase density, fraction, face-flux and
// face-coefficient stores.
//
// A cell has the linear index L (coefficient, geometry and per-cell stores) and the field index W
// (stored variables, the face-flux stores); faces 1..6 = N S E W H L, the plus faces 1, 3, 5.
// Phases are 1 and 2.
#pragma once

#include <cstdint>

#include "multiblock/cell_walk.hpp"
#include "multiblock/multiblock_data.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/per_run.hpp"

namespace braxo {

// ---- Neighbour offsets per face ---------------------------------------------------------------
// OFFC (linear index), OFFW (field index) and the index steps of the structured neighbour across
// each face. In an x-cyclic slab the rows IX = 1 and IX = NX take the seam offsets for the row
// (cyclic_row) and get the plain ones back after it (plain_row).
struct FaceOffsets {
  int32_t offc[7] = {};
  int64_t offw[7] = {};
  int32_t dix[7] = {}, diy[7] = {}, diz[7] = {};
  void plain();
  // The row IX of a slab that is x-cyclic (xs) or not.
  void row(int32_t ix, bool xs);
};
inline FaceOffsets mb_offsets;
inline const PerRun unstructured_stores_per_run{mb_offsets};

// The structured neighbour across face f of cell (ix, iy, iz) lies in the grid, or across the
// seam of an x-cyclic slab (xs).
bool neighbour_in_grid(int32_t ix, int32_t iy, int32_t iz, int32_t f, bool xs);

// The field index of the cell of linear index l.
int64_t field_index_of(int32_t l);

// Every cell of the grid, IZ outermost, IY fastest: f(ix, iy, iz, l, w).
template <class Visit>
void for_grid_cells(Visit f) {
  for (int32_t iz = 1; iz <= NZ; ++iz) {
    for (int32_t ix = 1; ix <= NX; ++ix) {
      for (int32_t iy = 1; iy <= NY; ++iy) f(ix, iy, iz, cell_index(ix, iy, iz), storage_index(ix, iy, iz));
    }
  }
}

// ---- Sub-face stores ----------------------------------------------------------------------------
// One slot per far cell of a link face with several far cells (records laid out by LNKPAK):
// the link area, the link coefficients of the variable being solved (phase 1 and 2), and per
// phase the face velocity, the face coefficient D and the mass flux.
namespace subface {
inline constexpr int32_t AREA = 0;
inline int32_t coefficients(bool first_phase) { return first_phase ? 1 : 2; }
inline int32_t velocity(int32_t phase) { return phase == 1 ? 3 : 6; }
inline int32_t coefficient_d(int32_t phase) { return phase == 1 ? 4 : 7; }
inline int32_t flux(int32_t phase) { return phase == 1 ? 5 : 8; }
}  // namespace subface

// The location of the key word of cell l's record in sub-face store s of face d, so that slot k
// is at + k; 0 when the store is not made.
int64_t link_record(int32_t s, int32_t d, int32_t l);

// ---- Phase stores -------------------------------------------------------------------------------
// The phase's density of a cell: from its density store when the density is held per cell (read
// at the field index w when the store is a stored variable's, else at l), else RHO1 or RHO2.
bool density_per_cell(int32_t phase);
float cell_phase_density(int32_t phase, int32_t l, int64_t w);
// The whole-field face mass-flux store of face f (paired: 1 and 2 the north store, ...) of the
// phase, read at the field index; 0 when not made.
int32_t face_flux_store(int32_t phase, int32_t f);
// KDFACE of the Cartesian component whose plus face is the face pair of f, phase 1 or 2.
int32_t face_coefficient_store(int32_t phase, int32_t f);
// The whole-field store of the phase's face velocity of the face pair of f (V, U or W).
int32_t phase_face_velocity_store(int32_t phase, int32_t f);

// A word of a store, 0.0 when the store is not made.
inline float word_or_zero(int32_t store, int64_t index) {
  return store > 0 ? F[int64_t{store} + index] : 0.0f;
}

}  // namespace braxo
