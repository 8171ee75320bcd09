// Stand-in for the slab geometry until it is built: the areas and volumes stay as the layout and
// the start-up left them.
#include "assembly/grid_geometry.hpp"

namespace braxo {

void GEOMIZ() {}

}  // namespace braxo
