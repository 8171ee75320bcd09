// Stand-in for the MAKE statements' evaluation until the run-time statements are built: records
// the call and does nothing.
#include "formula/object_statements.hpp"

namespace braxo {

void MAKEFO() { ++makefo_calls; }

}  // namespace braxo
