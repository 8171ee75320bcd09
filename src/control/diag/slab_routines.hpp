// Moved to util/slab/slab_routines.hpp; this path stays for the folders that still include it.
#pragma once

#include "util/slab/slab_routines.hpp"
