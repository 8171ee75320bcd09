// Stand-in for the pressure correction of a slab until it is built: nothing is corrected.
#include "assembly/pressure_correction.hpp"

namespace braxo {

void COMPPP() {}

}  // namespace braxo
