// Interpolation to the cell faces for the electrolytic-cell module: the Lorentz forces and the
// induced currents take the current densities, velocities and magnetic field, which live on
// other faces or at the cell centres, to the face of their own direction.
//
// For a face between cell P and its neighbour Q (widths wP, wQ along the direction, centre
// distance g = (wP + wQ)/2): a cell-centred q gives (wQ*qP + wP*qQ)*0.5/g; a quantity on the faces
// of another direction is summed over the two faces of each cell (the first cell of that
// direction has its one face; for z the low face of slab 1 is the cathode current density for
// JZ and 0 for W1), and gives (wQ*sumP + wP*sumQ)*0.25/g.
#pragma once

#include <cstdint>

#include "apps/electrolytic_cell.hpp"

namespace braxo::electrolytic {

// The slab fields of the current slab (and the slabs below and above where a face needs them);
// a field that is not stored is null and reads 0.
struct FaceFields {
  const float *jx = nullptr, *jy = nullptr, *jz = nullptr, *jz_below = nullptr;
  const float *jx_above = nullptr, *jy_above = nullptr;
  const float *u = nullptr, *v = nullptr, *w = nullptr, *w_below = nullptr;
  const float *u_above = nullptr, *v_above = nullptr;
  const float *bx = nullptr, *by = nullptr, *bz = nullptr, *bx_above = nullptr, *by_above = nullptr;
  const float *dxu = nullptr, *dyv = nullptr, *dz = nullptr, *hi = nullptr, *hi_above = nullptr;
  int32_t iz = 1;
};
// The fields of slab IZSTEP.
FaceFields face_fields();

// The Lorentz force F = J x B at the east face (x), north face (y) or high face (z) of cell
// (ix, iy).
float lorentz_east(const FaceFields& f, int32_t ix, int32_t iy);
float lorentz_north(const FaceFields& f, int32_t ix, int32_t iy);
float lorentz_high(const FaceFields& f, int32_t ix, int32_t iy);
// The velocity cross the field at a face, without the conductance: V*BZ - W*BY (east),
// W*BX - U*BZ (north), U*BY - V*BX (high).
float induced_east(const FaceFields& f, int32_t ix, int32_t iy);
float induced_north(const FaceFields& f, int32_t ix, int32_t iy);
float induced_high(const FaceFields& f, int32_t ix, int32_t iy);

}  // namespace braxo::electrolytic
