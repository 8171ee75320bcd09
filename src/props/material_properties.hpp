// Properties of the cells of a slab from their materials: the stored field PRPS holds a cell's
// material number m (>= 0), -1 for the property routine's own value, or a mixture code
// -(100 m1 + m2 + f) of materials m1 and m2 (m2 below 100) with the mixing variable f in [0, 1).
#pragma once

#include <cstdint>

namespace braxo {

// Fills F(out+1..out+NXNYST) with property `code` (materials column `column`, 1..6) of every
// cell of the current slab: TINY in vacant and porous cells; the property routine's value for
// material -1; the mixture rule for a mixture code; else the material's value in the column, or
// for a special value the property routine's value under the material's option and constants.
void PRPSLB(int32_t out, int32_t code, int32_t column);
// The property (materials column IFILEP) of cell `cell` whose PRPS value has the magnitude c:
// linear in f between the two materials' values, P1 at f = RLOLIM and P2 at f = RUPLIM, and
// never beyond them. For the specific heat, f is first weighted by the densities of the
// materials IPRPSA and IPRPSB.
float PRPMIX(int32_t cell, float c);
// Over the current patch range, for each cell whose PRPS value is below 100: material m1 where
// x < lo + 1E-5, m2 where x > hi - 1E-5, else the mixture code -(100 m1 + m2) - x.
void FNPRPS(int32_t prps, int32_t x, float lo, float hi, float m1, float m2);

}  // namespace braxo
