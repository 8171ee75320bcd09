// Stand-in for the continuity stage until it is built: the variable in hand becomes MPHI, as it
// does in the real stage; no flux is formed.
#include "assembly/continuity.hpp"

#include "rundata/blocks.hpp"

namespace braxo {

void FLUX(int32_t /*ngoto*/, int32_t mphi) { INDVAR = mphi; }

}  // namespace braxo
