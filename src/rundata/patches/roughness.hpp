// Stand-in for the wall roughness until it is built: RGHSTO fills nothing.
#pragma once

namespace braxo {

inline void RGHSTO() {}

}  // namespace braxo
