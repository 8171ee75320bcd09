// Stand-in for the operation executor until the evaluator is built: records the call and does
// nothing.
#include "formula/operations.hpp"

namespace braxo {

void PERFORM(int32_t j, bool /*debug*/) { perform_calls.push_back(j); }

}  // namespace braxo
