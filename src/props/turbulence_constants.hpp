// The turbulence-model constants moved down to rundata/input/turbulence_constants.hpp, so that the
// run-time re-read of Q1 sets them without reaching up; this name is kept for the subsystems that
// still include it here.
#pragma once

#include "rundata/input/turbulence_constants.hpp"
