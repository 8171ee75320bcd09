// Properties from the materials-property table: with a stored material index each cell takes
// its material's value, a plain number or the result of the built-in option that the material
// selects with its own coefficients.
#pragma once

#include <cstdint>

#include "util/word_types.hpp"

namespace braxo {

// Fills the slab at KPROP with property IPROP (materials column IFILEP) cell by cell from the
// materials of the cells; vacant and porous cells get TINY, a negative material number the
// property's own option.
void PRFILE(bool ldbg);
// The value of property IPROP at cell i for the option in ITLPX (PRPRTY for -1).
float PRPVAL(int32_t i);
// The option set-up of materials column IFILEP.
void PRPINI();
// used[1..9]: the setting, or any material of the run in column icol, selects TLPXk. A density
// TLPX7 of a material becomes TLPX10 and a Prandtl-number TLPX1 becomes TLPX4 in the table.
void MATOPT(float setting, int32_t icol, bool (&used)[10]);

}  // namespace braxo
