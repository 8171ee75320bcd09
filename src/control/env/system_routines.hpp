// Moved to util/misc/system_routines.hpp; this path stays for the folders that still include it.
#pragma once

#include "util/misc/system_routines.hpp"
