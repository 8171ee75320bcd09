// The words moved down to rundata/run_switches.hpp, so that the low layers can read them; this name is
// kept for the subsystems that still include it here.
#pragma once

#include "rundata/run_switches.hpp"
