// Stand-in for the body-fitted geometry-item copy until the body-fitted geometry is built: no
// item is stored, and a copy of an item that is not stored leaves the target as it was.
#include "bfc/geometry_items.hpp"

namespace braxo {

void REDNUM(int32_t /*item*/, int32_t /*loc*/, int32_t /*l*/, int32_t /*n*/) {}

}  // namespace braxo
