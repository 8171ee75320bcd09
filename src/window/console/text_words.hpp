// Moved to util/misc/text_words.hpp; this path stays for the folders that still include it.
#pragma once

#include "util/misc/text_words.hpp"
