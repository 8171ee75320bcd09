// Stand-in for the stored-value, object and time-grid statements of the formula language until
// it is built: no statement is evaluated, and DT stays as it is.
#include "formula/stored_values.hpp"

namespace braxo {

void STORFO(int32_t /*stage*/) {}
void SZABOB(int32_t /*stage*/) {}
void TGRIFO() {}

}  // namespace braxo
