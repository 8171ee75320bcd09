// Stand-in for the stored-value statements of the formula language until it is built: no
// statement is evaluated.
#include "formula/stored_values.hpp"

namespace braxo {

void STORFO(int32_t /*stage*/) {}

}  // namespace braxo
