// Stand-in for the monitor's repaint until the run-time monitor is built: there is no monitor
// picture to redraw, so it does nothing.
#include "window/monitor/monitor_picture.hpp"

namespace braxo {

void MONPNT() {}

}  // namespace braxo
