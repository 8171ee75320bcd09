// The check point of the work array: under DEBUG and SEARCH it prints a watched word, with
// INCHCK it stops the run when a watched element of F leaves its range, and it always verifies
// the guard words F(1)..F(9).
#pragma once

#include <cstdint>
#include <string_view>

namespace braxo {

// loc: the caller's location tag; name: the caller's name (its first six characters count).
// Returns 0, or ends the run through BRXOUT(1) when the guard or the range watch fails.
int CHKF1(int32_t loc, std::string_view name);

}  // namespace braxo
