// Moved to util/access/work_array_guard.hpp; this path stays for the folders that still include it.
#pragma once

#include "util/access/work_array_guard.hpp"
