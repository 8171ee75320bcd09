// Moved to util/files/file_opening.hpp; this path stays for the folders that still include it.
#pragma once

#include "util/files/file_opening.hpp"
