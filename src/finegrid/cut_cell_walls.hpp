// The walls that objects put into the grid, for the slab assembly: every fluid cell of the
// current slab of domain IDMN that borders a solid cell across a face, and every cut cell through
// its cut plane, adds a wall term to SU and AP (laminar diffusion to the wall, or the wall law of
// WALLCO for a turbulent run); near-wall KE or EP are fixed instead. A velocity also passes its
// wall to the staggered velocity below it; W, whose control volume reaches into the slab above,
// takes its share of the walls of the cell above when its own slab is assembled, as U and V take
// theirs from the cell beyond them. Symmetry patches couple the velocities across them.
//
// Reads the current slab's stores (KSU, KAP, KGMLM, KMULM, KGAM, the width stores KXYDX/Y/Z; for
// W the next slab's KGMLMH, KMULMH and the widths FGPBGM gives its cells), the domain tables
// (NBWFD whole-field and NBSLB slab-storage offsets, IDLIM, FACEON, VSLIDE) and the cut-cell
// records; writes SU and AP of the current slab only, and the KE or EP value of a wall cell.
#pragma once

#include <cstdint>

namespace braxo {

// Adds the wall terms of the variable being assembled (INDVAR): acts only for ILTLS, KE, EP and
// the velocities, and then returns true, which tells COMP to leave its own wall treatment out.
bool FGPBFR(int32_t n);

}  // namespace braxo
