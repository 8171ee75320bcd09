// Moved to rundata/file_references.hpp; this path stays for the folders that still include it.
#pragma once

#include "rundata/file_references.hpp"
