// The main program and the connection of the standard units before the window exists.
#pragma once

#include <cstdint>

namespace braxo {

// Connects the standard units before the window is made. Result 0.
int OPNLUN();
// The main program: settings files, output units and the runs. NREQ the work-array size asked
// for, 0 for the default. Returns when the last run has ended without a stop.
int MAIN(int32_t NREQ);

}  // namespace braxo
