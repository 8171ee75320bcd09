// Stand-ins for closing the graphics: the graphics device and the window come with the window's
// own code. Until then closing only marks the graphics as not open.
#include "window/console/graphics_close.hpp"

#include "window/console/graphics_state.hpp"

namespace braxo {

void GRCLZZ() { IGRFON = 0; }
void GRENDS() { IGRFON = 0; }

}  // namespace braxo
