// Process-wide state of the graphics screen that the text window and the console routines test.
#pragma once

#include <cstdint>

namespace braxo {

// Positive while the graphics screen is open. The device open and close routines set it; while
// it is 0 or negative the text window writes its lines to the screen unit instead of drawing.
inline int32_t IGRFON = 0;

// The qelm.ini setting [Monitor] Pause: at the end of output, wait for a key before the window
// goes. The settings reader sets it; off when the key is absent.
inline bool monitor_pause = false;

}  // namespace braxo
