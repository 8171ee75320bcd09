// The set-up switches moved down to rundata/setup_switches.hpp, so that the storage layout reads
// them without reaching up; this name is kept for the subsystems that still include it here.
#pragma once

#include "rundata/setup_switches.hpp"
