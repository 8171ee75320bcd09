// The entries of the special-purpose application modules that DORE3 calls by NAMTLX.
#pragma once

#include "apps/annular_burners.hpp"
#include "apps/application_dispatch.hpp"
#include "apps/coal_combustion.hpp"
#include "apps/condenser.hpp"
#include "apps/cooling_tower.hpp"
#include "apps/electrolytic_cell.hpp"
#include "apps/electronics_cooling.hpp"
#include "apps/ventilation.hpp"
#include "apps/zivo_routines.hpp"
