// Cell-centre gradients of a stored field and the body-fitted metrics they use.
//
// GRADX, GRADY and GRADZ give the x, y and z gradient of the field at the cell centres of one
// slab. On a Cartesian or polar grid each differences the face values across the cell in its own
// direction and divides by the cell size (a length: on a polar grid the arc, the angle times the
// radius); on a body-fitted grid each differences along all three grid directions and combines
// them with the cell's inverse metric. Face values are linear interpolations between the cell centres and,
// at a closed face, the extrapolation with the slope of the open side, so that a linear field
// keeps its exact slope. Excluded cells get 0.0.
#pragma once

#include <cmath>
#include <cstdint>

#include "finegrid/domain_tables.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/access/flag_bits.hpp"
#include "util/per_run.hpp"

namespace braxo {

// LIN, LOUT: locations before cell 1 of the input and output slab (the input's high and low slabs
// NFM words on and back); IZ the slab. LFLAG false leaves out solid cells and closes a face by its
// face or blocked-side bit; true leaves out vacant and porous cells and closes a face only by its
// blocked-side bit.
void GRADX(int32_t lin, int32_t lout, int32_t iz, bool lflag);
void GRADY(int32_t lin, int32_t lout, int32_t iz, bool lflag);
void GRADZ(int32_t lin, int32_t lout, int32_t iz, bool lflag);

// The inverse metric of slab IZ into the nine whole-field stores of the current domain.
void GRDSET(int32_t iz);

// Loads CELCOR with the eight corners of cell (IX, IY, IZ).
void CELVEC(int32_t ix, int32_t iy, int32_t iz);

// Corner block of CELVEC: x1..x8 in 1..8, y1..y8 in 9..16, z1..z8 in 17..24. Corners 1..4 are
// (west, south), (west, north), (east, north), (east, south) of the low plane, 5..8 the same of
// the high plane.
inline float CELCOR[25];

// The nine inverse-metric stores of each domain: L0MTRC[d][c][g] is the location of the
// derivative of grid coordinate g (1 east-west, 2 north-south, 3 high-low) with respect to
// Cartesian coordinate c (1 x, 2 y, 3 z); 0 when the grid is not body-fitted.
inline int32_t L0MTRC[MAX_DOMAINS + 1][4][4];

// Slab work stores of the derivative requests, one pair per direction (1 x, 2 y, 3 z); 0 where
// not laid out.
inline int32_t L0DFDD[4][3];

// None of the face-distance items CC2FCN .. CC2FCL is stored: the face distances come from the
// corners.
inline bool face_distances_from_corners = true;
inline const PerRun cell_gradients_per_run{CELCOR, L0MTRC, L0DFDD, face_distances_from_corners};

// The face distances of the slab in hand, set up by face_distances(iz): own(k, i) the distance
// from cell i's centre to the centre of its face k, across(k, i) the neighbour's distance from
// its own centre to that face. across() follows the whole-field offsets IOFFWF, so an x-cyclic
// wrap of them also wraps the distances.
struct FaceDistances {
  const float* own_base[7] = {};
  const float* across_base[7] = {};
  bool shifted[7] = {};
  float own(int32_t k, int32_t i) const { return own_base[k][i]; }
  float across(int32_t k, int32_t i) const;
};
// The face distances of slab IZ, whatever the order of calls: from the CC2FC items when they
// are stored for every active direction, otherwise computed from the corners.
FaceDistances face_distances(int32_t iz);

// The slab IZ is x-cyclic: the cyclic table exists and its entry for the slab is not 0.
bool x_cyclic_slab(int32_t iz);

// Changes the east and west entries of the direction tables for the first and last column of an
// x-cyclic slab, and puts the ordinary entries back when the column is done and when it goes
// (also when a stop unwinds through the caller).
class SeamColumn {
 public:
  SeamColumn();
  ~SeamColumn();
  SeamColumn(const SeamColumn&) = delete;
  SeamColumn& operator=(const SeamColumn&) = delete;
  // Before column ix of a slab: wraps the west entries at column 1 and the east entries at
  // column NX when `cyclic`, otherwise (and for the other columns) the ordinary entries.
  void enter(int32_t ix, bool cyclic);
  void restore();

 private:
  int32_t t_[7], d_[7], sx_[7];
};

// The slab loop of a difference along x (`along_x`) or y in two passes, so that the hot loop is
// plain: open_run(first, last) forms the open-face formula over runs of slab cells that lie
// inside the grid in that direction (columns 2..NX-1, or rows 2..NY-1 of each column); then
// cell(ix, iy) redoes, with its face tests, the cells at the grid's two ends in the direction and
// those whose current-slab flag word has a bit of `careful`. An x-cyclic slab, or a call whose
// output is its input, goes cell by cell throughout (the seam changes the neighbour steps).
template <class OpenRun, class Cell>
void lateral_two_pass(bool along_x, bool cyclic, bool in_place, uint32_t careful,
                      OpenRun&& open_run, Cell&& cell) {
  if (cyclic || in_place) {
    SeamColumn seam;
    for (int32_t ix = 1; ix <= NX; ++ix) {
      seam.enter(ix, cyclic);
      for (int32_t iy = 1; iy <= NY; ++iy) cell(ix, iy);
    }
    return;
  }
  auto flagged = [&](int32_t first, int32_t last) {
    if (flag_union(L0FACZ, first, last, careful) == 0) return;
    for (int32_t i = first; i <= last; ++i)
      if (static_cast<uint32_t>(word_int(int64_t{L0FACZ} + i)) & careful)
        cell((i - 1) / NY + 1, (i - 1) % NY + 1);
  };
  if (along_x) {
    if (NX > 2) open_run(NY + 1, (NX - 1) * NY);
    for (int32_t iy = 1; iy <= NY; ++iy) {
      cell(1, iy);
      if (NX > 1) cell(NX, iy);
    }
    flagged(NY + 1, (NX - 1) * NY);
    return;
  }
  for (int32_t ix = 1; ix <= NX; ++ix) {
    const int32_t first = (ix - 1) * NY;
    if (NY > 2) open_run(first + 2, first + NY - 1);
    cell(ix, 1);
    if (NY > 1) cell(ix, NY);
    flagged(first + 2, first + NY - 1);
  }
}

// Safe quotient: 0.0 where the divisor is 0 or the result is not finite. Inline: the gradient
// loops call it for every cell.
inline float safe_ratio(float a, float b) {
  if (b == 0.0f) return 0.0f;
  const float q = a / b;
  return std::isfinite(q) ? q : 0.0f;
}

}  // namespace braxo
