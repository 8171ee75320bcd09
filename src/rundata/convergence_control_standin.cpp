// Stand-in for the automatic convergence control EXPSOL until it is built: it changes nothing.
#include "rundata/convergence_control.hpp"

namespace braxo {

void EXPSOL(std::string_view /*tag*/, int32_t /*length*/) {}

}  // namespace braxo
