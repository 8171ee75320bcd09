// The patch and COVAL storage of a run: INDPAT reserves the patch area, reads it from the
// run-data file, prepares plates and fine-grid volumes, sorts the patches into their groups
// (SORT), reads the grid fractions and derives the patch markers, the wall list and the print-out
// stores (the second phase, patch_preparation.hpp). Called once per run by the storage layout.
#pragma once

#include <cstdint>

#include "util/word_types.hpp"

namespace braxo {

void INDPAT();
// Patch ip's cell range lies in the grid, first before last (all six 0: the whole domain); else
// the message naming the patch and an error stop, and false.
bool check_patch_extent(int32_t ip);

// Re-orders the patch area in place: initial-value patches, mass-flow patches, wall patches, the
// other patches of types 1..23, print-out patches; drops SKIP/STLS patches and the "-xW" walls
// that lie on the domain boundary; keeps the COVALs with a setting of the stored variables and
// of variables 9..11. Out: the counts of the initial-value group, of types 1..23, of the
// print-out group, of mass-flow patches and of walls that are not mass-flow patches.
void SORT(int32_t& ninit, int32_t& ntypes, int32_t& nprint, int32_t& nmass, int32_t& nwall);

// Leading characters of the name before its first blank, at most 8.
int32_t NAMLEN(const Text8& name);

}  // namespace braxo
