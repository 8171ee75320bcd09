// Moved to rundata/field_print.hpp; this path stays for the folders that still include it.
#pragma once

#include "rundata/field_print.hpp"
