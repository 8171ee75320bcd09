// Moved to util/messages/stop.hpp; this path stays for the folders that still include it.
#pragma once

#include "util/messages/stop.hpp"
