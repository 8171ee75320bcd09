// Stand-in for the property routing INDPRP until it is built: a property kept as a constant
// fills its slab store with the run data's constant; a property option (a formula, a material,
// a built-in or user option) stops the run with a message naming the property, since this build
// cannot evaluate one yet. A test may install its own routing.
#pragma once

#include <cstdint>

namespace braxo {

// Fills the slab store of property PROP for the current slab (the high slab when IGSH is 1).
// Property 7, the laminar Prandtl number or conductivity, goes into the work store KD1.
void INDPRP(int32_t prop, int32_t mode);

// What INDPRP runs instead of its own rule, when installed (nullptr: none).
inline void (*indprp_hook)(int32_t prop, int32_t mode) = nullptr;

}  // namespace braxo
