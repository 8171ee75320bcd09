// Moved to util/misc/clocks.hpp; this path stays for the folders that still include it.
#pragma once

#include "util/misc/clocks.hpp"
