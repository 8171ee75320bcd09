// Stand-in for the renumbering of the block-correction variable until the grid geometry is built:
// a run with block correction records the call and stops with "BLKCNT is not built yet".
#include "assembly/z_grid_motion.hpp"
#include "control/not_built.hpp"

namespace braxo {

void BLKCNT() { MODEL_NOT_BUILT("BLKCNT"); }

}  // namespace braxo
