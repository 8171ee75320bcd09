// Stand-in for the formula language's grid and source statements until it is built: Q1 holds no
// XGRID, YGRID, ZGRID or SOURCE statement, so each routine leaves everything as it is, and no
// formula-defined object occupies a cell.
#pragma once

#include <cstdint>

namespace braxo {

// The XGRID, YGRID and ZGRID statements of the current slab: they would set XRAT, YRAT and DZ.
inline void XGRIFO() {}
inline void YGRIFO() {}
inline void ZGRIFO() {}
// The SOURCE statements of variable n on its patches of the current slab.
inline void SORCFO(int32_t /*n*/) {}

// The occupancy of formula-defined and moving objects: whether such objects are active, and the
// slab field whose positive entries mark the cells they occupy (0: no field).
inline bool object_occupancy_active = false;
inline int32_t object_occupancy_field = 0;

}  // namespace braxo
