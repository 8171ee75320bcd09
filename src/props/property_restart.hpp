// Stand-in for the property restart reader until it is built: RDRSTH reads no property block.
#pragma once

namespace braxo {

inline int RDRSTH() { return 0; }

}  // namespace braxo
