// The entries of the special-purpose application modules that DORE3 calls by NAMTLX. Those not
// built yet are stand-ins: each records its call and stops a real run with "not built yet".
#pragma once

#include "apps/application_dispatch.hpp"
#include "apps/coal_combustion.hpp"
#include "apps/condenser.hpp"
#include "apps/cooling_tower.hpp"
#include "apps/electrolytic_cell.hpp"
#include "apps/electronics_cooling.hpp"
#include "apps/ventilation.hpp"
#include "apps/zivo_routines.hpp"
#include "control/not_built.hpp"

namespace braxo {

inline void FURNGR() { MODEL_NOT_BUILT("FURNGR"); }

}  // namespace braxo
