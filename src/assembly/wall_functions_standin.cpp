// Stand-in for the wall functions of the assembly until they are built: no resistance
// correction is put into the face store.
#include "assembly/wall_functions.hpp"

namespace braxo {

void STEGWF(int32_t /*a*/, int32_t /*dx*/, int32_t /*dg*/) {}

}  // namespace braxo
