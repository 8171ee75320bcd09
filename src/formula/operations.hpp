// Execution of one compiled operation of a formula.
#pragma once

#include <cstdint>
#include <vector>

namespace braxo {

// Runs the operation that stands at entry j of the operand table; its result goes to entry j-1
// (to entry 1 itself for a leading minus).
void PERFORM(int32_t j, bool debug);

// Stand-in record of the calls: the entries j in call order.
inline std::vector<int32_t> perform_calls;

}  // namespace braxo
