// Stand-in for the blocked-face setting of the pressure correction until it is built with the
// assembly: the documented rule alone, a cell whose face towards the direction is shut gets 0.0.
#include "assembly/assembly_words.hpp"

#include "rundata/blocks.hpp"
#include "util/access/flag_bits.hpp"

namespace braxo {

void SETBLK(int32_t l, int32_t idir) {
  for (int32_t i = 1; i <= NXNYST; ++i)
    if (LZSHUT(i, idir)) F[static_cast<int64_t>(l) + i] = 0.0f;
}

}  // namespace braxo
