// Tables that call back into the routines.
#pragma once
#include "routines/routine.hpp"
#include "blocks/words.hpp"
