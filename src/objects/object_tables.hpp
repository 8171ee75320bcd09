// The objects' name tables moved down to rundata/patches/object_tables.hpp; this name is kept
// for the subsystems that include it here.
#pragma once

#include "rundata/patches/object_tables.hpp"
