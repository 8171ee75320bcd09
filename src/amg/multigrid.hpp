// The coupled algebraic multigrid solver's interface MIGGR: the run hands chosen sets of
// equations to the multigrid library instead of the built-in solvers, as the named-data set
// "RARUR" asks: the momentum and continuity equations together (SOLVED entry "HYDRO"), the pair
// KE, EP ("KEMODL"), or single variables (their names).
//
// Entered like a user routine, at four call points: group 1 section 0 from the start-up (the
// settings; the variables concerned become whole-field and get the solver code TLPX3 or TLPX4),
// group 1 section 3 from the dispatcher (banner, solution records, stores), group 8 section 16
// from the coefficient assembly (the face areas of the velocity cells) and group 8 section 14
// from SOLVER (the variable's equation into the coupled system; after the last equation of a
// solution the library call, and the relaxed correction added to the fields). Any other call
// returns at once. A variable that belongs to no solution clears USER, so that SOLVER solves it.
#pragma once

#include <cstdint>

namespace braxo {

void MIGGR(int32_t group, int32_t section);

}  // namespace braxo
