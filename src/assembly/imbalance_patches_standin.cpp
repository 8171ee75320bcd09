// Stand-in for the imbalance patches until they are built: no total is kept.
#include "assembly/imbalance_patches.hpp"

namespace braxo {

void IMBAL(int32_t /*iface*/, int32_t /*iterm*/, int32_t /*a*/, int32_t /*phi*/) {}

}  // namespace braxo
