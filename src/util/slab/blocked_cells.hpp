// Blocked-cell marking of slab stores: a given value is written into the cells of a slab store
// that are blocked (zero porosity, solid or vacant material, or next to a solid cell across the
// face of a staggered velocity). The print-outs mark blocked cells with SOLID_MARKER, which the
// value checks skip; the assembly forces values in blocked cells. A per-slab feature word (the
// z-wise store KZBLK, a product of primes: 13 porosity blockage, 11 material blockage) lets each
// routine return at once on a slab without such cells. Values are written as word copies.
#pragma once

#include <cstdint>

#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"

namespace braxo {

// The feature word of slab IZS, rounded half away from zero, is divisible by P. False when KZBLK
// is 0, for a slab outside 1..NZ and for P = 0.
bool SLBHAS(int32_t izs, int32_t p);

// F(L+I) = V in the cells of the current slab (LHIGH false) or the next slab (LHIGH true) whose
// volume porosity is below 1E-7.
void BLKSET(int32_t l, float v, bool lhigh);

// Material blockage of the current or next slab: V other than 1E10 goes into the cells whose
// material index is at least SOLPRP in magnitude; V = 1E10 puts 1E-10 into vacant cells and
// 1E10 into solid cells.
void PRPSET(int32_t l, float v, bool lhigh);

// Marks with SOLID_MARKER the cells of slab store L that are blocked for variable N: for the
// staggered velocities also the cells whose east (3, 4), north (5, 6) or high (7, 8) neighbour
// is solid.
void MRKSOL(int32_t n, int32_t l);

// F(L+I) = V where the flag cell at offset IOFF1 or IOFF2 from cell I is solid; the offsets are
// in F units (1 north, NYST east, NFM next slab). LHIGH takes the flags of the next slab.
void MRKSLD(int32_t l, float v, bool lhigh, int32_t ioff1, int32_t ioff2);

// The cell flag word of flag cell c counted from the current slab (c <= 0 the previous slab,
// c > NXNYST the next one); 0, no flag set, for a cell of a slab that does not exist. Inline:
// the assembly's face tests call it several times per cell.
inline int32_t slab_flag_word(int64_t c) {
  const int64_t first = IZ > 1 ? 1 - static_cast<int64_t>(NXNYST) : 1;
  const int64_t last = IZ < NZ ? 2 * static_cast<int64_t>(NXNYST) : NXNYST;
  if (c < first || c > last) return 0;
  return word_int(L0FACZ + c);
}

}  // namespace braxo
