// The six neighbour directions of the gradient and derivative routines, and the body-fitted
// metrics beside them.
//
// Directions k = 1..6 are north, south, east, west, high, low. For each the tables give the
// F-array distance to the neighbour in a stored variable (T = IOFFNB: +-1, +-NY, +-NFM), in a
// whole-field store of NXNYST cells per slab (D = IOFFWF: +-1, +-NY, +-NXNYST) and the steps of
// IX, IY and IZ. They are shared: CELLRG sets them for the domain it makes current, GRDBFC sets
// them at the start of a run, and a routine that wraps them for an x-cyclic slab puts the
// ordinary entries back before it returns, also when a stop unwinds through it.
#pragma once

#include <cstdint>

#include "util/per_run.hpp"
#include "util/word_types.hpp"

namespace braxo {

// The grid has an x, y, z direction (the negations of ONEX, ONEY, ONEZ).
inline Logical XEXIST, YEXIST, ZEXIST;

// Storage distance from a cell to its neighbour across face 1..6: within one whole field
// (IOFFWF) and within the slab sets of a variable's stores (IOFFNB).
inline int32_t IOFFWF[7] = {0, 1, -1, 0, 0, 0, 0};
inline int32_t IOFFNB[7] = {0, 1, -1, 0, 0, 0, 0};
// Steps of IX, IY and IZ to the neighbour across face 1..6.
inline int32_t NBSTPX[7] = {0, 0, 0, 1, -1, 0, 0};
inline int32_t NBSTPY[7] = {0, 1, -1, 0, 0, 0, 0};
inline int32_t NBSTPZ[7] = {0, 0, 0, 0, 0, 1, -1};

// Corner points of the body-fitted grid: per column and per slab.
inline int32_t NCRNY = 0;
inline int32_t NCRNXY = 0;
inline const PerRun grid_directions_per_run{
    XEXIST, YEXIST, ZEXIST, IOFFWF, IOFFNB, NBSTPX, NBSTPY, NBSTPZ, NCRNY, NCRNXY};

// The direction-active flags, the corner strides, D and the steps of the current domain's grid;
// with `slab_offsets` T as well.
void set_direction_tables(bool slab_offsets);

// Whether direction k's axis is active: 1, 2 y; 3, 4 x; 5, 6 z.
inline bool direction_active(int32_t k) {
  return k <= 2 ? static_cast<bool>(YEXIST) : k <= 4 ? static_cast<bool>(XEXIST)
                                                    : static_cast<bool>(ZEXIST);
}

// The set-up of the gradient routines, in three stages: 0 the nine inverse-metric stores of the
// current domain (storage layout, per domain), 1 the direction tables and the derivative
// requests' work stores (storage layout, once), 2 the slab offsets and, on a body-fitted grid,
// the inverse metric of every slab (start of the solution).
int GRDBFC(int32_t mode);

}  // namespace braxo
