// Direct-access records of work-array values: a block of N values is moved in records of LENREC
// values, starting at record K+1.
#pragma once

#include <cstdint>

namespace braxo {

// Writes F(L0+1..L0+N) to records K+1, K+2, ... of the direct-access unit.
void WRTFIX(int32_t unit, int32_t k, int32_t l0, int32_t n);
// Reads the block back; a read error is reported and ends the run.
void REDFIX(int32_t unit, int32_t k, int32_t l0, int32_t n);

}  // namespace braxo
