// Execution of one compiled operation of a formula on the operand table.
#pragma once

#include <cstdint>

namespace braxo {

// Runs the operation that stands at entry j of the operand table: scalar work on the spot, field
// work through the intrinsics; the result goes to entry j-1 (to entry 1 itself for a leading
// minus). Operand kinds the operation does not take stop the run through FRMERR.
void PERFORM(int32_t j, bool debug);

}  // namespace braxo
