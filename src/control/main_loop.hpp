// Stand-in for the main solution loop MAIN2 until it is built: a run does no time steps and no
// sweeps.
#pragma once

namespace braxo {

inline int MAIN2() { return 0; }

}  // namespace braxo
