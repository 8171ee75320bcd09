// Coefficient assembly of one variable on one slab, ending with its solve step.
#pragma once

#include <cstdint>

namespace braxo {

// Assembles and solves the slab equation of variable n.
void COMP(int32_t n);

}  // namespace braxo
