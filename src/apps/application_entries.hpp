// The entries of the special-purpose application modules that DORE3 calls by NAMTLX. Those not
// built yet are stand-ins: each records its call and stops a real run with "not built yet".
#pragma once

#include "apps/annular_burners.hpp"
#include "apps/application_dispatch.hpp"
#include "apps/coal_combustion.hpp"
#include "apps/cooling_tower.hpp"
#include "apps/electrolytic_cell.hpp"
#include "apps/electronics_cooling.hpp"
#include "apps/ventilation.hpp"
#include "control/not_built.hpp"

namespace braxo {

// The condenser module of MUNDAX.
inline void CONDGR() { MODEL_NOT_BUILT("CONDGR"); }
// The wind-stress routine of KIRNOD.
inline void GXKIRN() { MODEL_NOT_BUILT("GXKIRN"); }
// The atmospheric-inlet and fire-source routine of XUMI, NORVELIT and BELQUA.
inline void GXXUMI() { MODEL_NOT_BUILT("GXXUMI"); }
// The file-stamp routine of VUMAR and PRELK.
inline void GXVUMA() { MODEL_NOT_BUILT("GXVUMA"); }

}  // namespace braxo
