// The formula language's grid and source statements.
#pragma once

#include <cstdint>

#include "util/per_run.hpp"

namespace braxo {

// The XGRID, YGRID and ZGRID statements, evaluated once where the grid stretching asks for them.
void XGRIFO();
void YGRIFO();
void ZGRIFO();
// The SOURCE statements of variable n on their patches of the current slab, in list order, into
// the source stores of the equation being assembled (KSU and KAP, or the mass stores).
void SORCFO(int32_t n);

// The occupancy of formula-defined and moving objects: whether such objects are active, and the
// slab field whose positive entries mark the cells they occupy (0: no field).
inline bool object_occupancy_active = false;
inline int32_t object_occupancy_field = 0;
inline const PerRun slab_statements_per_run{object_occupancy_active, object_occupancy_field};

}  // namespace braxo
