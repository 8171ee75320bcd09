// Moved to util/messages/diagnostic_prints.hpp; this path stays for the folders that still include it.
#pragma once

#include "util/messages/diagnostic_prints.hpp"
