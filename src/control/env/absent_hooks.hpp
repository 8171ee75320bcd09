// The hooks of a multi-process variant and of a native dialog layer moved down to
// rundata/absent_hooks.hpp, so that the dump control tests the parallel-run state without
// reaching up; this name is kept for the subsystems that include it here.
#pragma once

#include "rundata/absent_hooks.hpp"
