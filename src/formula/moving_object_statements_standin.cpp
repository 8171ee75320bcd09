// Stand-in for the moving-object set-up until the run-time statements are built: records the
// call and does nothing.
#include "formula/moving_object_statements.hpp"

namespace braxo {

void SKINEV() { ++skinev_calls; }

}  // namespace braxo
