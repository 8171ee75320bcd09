// Moved to util/messages/trace.hpp; this path stays for the folders that still include it.
#pragma once

#include "util/messages/trace.hpp"
