// The run-time monitor's picture.
#pragma once

namespace braxo {

// Redraws the monitor's picture when the window is repainted.
void MONPNT();

}  // namespace braxo
