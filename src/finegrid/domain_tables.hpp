// The domain tables moved down to rundata/layout/domain_tables.hpp, so that the storage layout
// reads them without reaching up; this name is kept for the fine grids and the subsystems that
// still include it here, with the fine grids' own routines that fill the tables.
#pragma once

#include "rundata/layout/domain_tables.hpp"

namespace braxo {

void DOMINI();

// Every table back to its start-of-run state.
void clear_domain_tables();

}  // namespace braxo
