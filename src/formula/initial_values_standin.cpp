// Stand-in for the INITIAL statements of the formula language until they are built: no INITIAL
// statement acts; a case without them is unaffected.
#include "formula/initial_values.hpp"

namespace braxo {

void INITFO() {}

}  // namespace braxo
