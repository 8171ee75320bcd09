// The constant tables moved down to rundata/constant_tables.hpp, so that the storage layout fills
// them without reaching up; this name is kept for the subsystems that still include it here.
#pragma once

#include "rundata/constant_tables.hpp"
