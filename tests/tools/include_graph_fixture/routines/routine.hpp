// Routines over the data, which also reach the readers.
#pragma once
#include "blocks/words.hpp"
#include "readers/reader.hpp"
