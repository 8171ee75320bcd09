// The time words moved down to rundata/time_step_words.hpp, so that the slab movers read them
// without reaching up; this name is kept for the subsystems that include it here.
#pragma once

#include "rundata/time_step_words.hpp"
