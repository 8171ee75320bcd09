// Moved to util/misc/not_built.hpp; this path stays for the folders that still include it.
#pragma once

#include "util/misc/not_built.hpp"
