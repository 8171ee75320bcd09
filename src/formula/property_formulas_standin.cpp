// Stand-in for the run time of the PROPERTY statements until it is built: applies nothing, as
// for a run without PROPERTY statements.
#include "formula/property_formulas.hpp"

namespace braxo {

void PROPFO(int32_t /*iprop*/, bool /*linslb*/) {}

}  // namespace braxo
