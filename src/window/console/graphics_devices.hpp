// The graphics devices as the console sees them: the device table of the graphics interface,
// the choice and opening of the screen device at start-up, the plotting devices that the
// run-time monitor opens with a plot file, the device's capabilities, and the closing of the
// graphics at the end.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "util/word_types.hpp"

namespace braxo {

// Start-up: the device table, then the screen device NAME (8 characters; blank or unknown: the
// only one, or the one the user picks at the console), opened for drawing in the window.
void GRSTRT(std::string_view NAME, bool LFLAG, int32_t IDBG);
// Resets the console layer's state.
void GRINIT();
// Reads the device table (graphics function 16).
void GRDTAB(int32_t IDBG);
// Selects device IGRDEV (function 1); the interface may change the number.
void GRSEL();
// Opens device IDEV for drawing in the window; the graphics are open from here on.
void GRBEGN(int32_t IDEV);
// Opens plotting device IDEV on the 80-character file name FILE.
void GRFILE(int32_t IDEV, std::string_view FILE);
// Reads the capability record of the device in use into the device state.
void GRSTAT();
// Device window and clip window := 0..4096 by 0..3120, then GRSWIN.
void GRWIND();
// Sends the device window (function 10).
void GRSWIN();
void GRCLR();   // clears the picture
void GRPAGE();  // ends the picture; the graphics count as closed until a device opens again
void GRENDS();  // ends the graphics
void GRCLZZ();  // GRPAGE, then GRENDS
// IOPT 1: asks for a plotting device and opens it (IRES the number chosen, 1 when the only one
// was taken, -1 when there is none, 0 when the user gave up); IOPT 2: ends the plot and goes
// back to the screen device.
void PLTDEV(int32_t IOPT, int32_t& IRES);
// Opens the plotting device NAME on FILE, or asks the user when that cannot be done.
void PLTOPN(std::string_view NAME, std::string_view FILE);
// The plotting devices (kind above 2) in table order: N of them, their names and kinds.
void PLTLST(int32_t& N, std::span<FixedText<8>> NAMES, std::span<int32_t> KINDS);
void PLTEND();  // PLTDEV(2)

}  // namespace braxo
