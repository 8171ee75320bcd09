// The graphics interface GRINTF: numbered graphics functions 1..30, each with the same eleven
// arguments, passed to the driver of the current device. It keeps the table of the devices that
// the drivers declare, the current device and the primary/secondary device state, its debug
// set-up and its "vgi>" traces.
//
// The eleven arguments: IFUN the function, IARR integer data and ILEN its valid length, RA1 and
// RA2 real data (x and y as a rule) and IRLEN their valid length, CH character data and CHLEN its
// valid length, LARR logical data and LLEN its valid length, and the status (0 done, 1 not
// provided by the driver, 3 function number outside 1..30). Element n is the array's [n-1];
// elements past an array's end are never read or written.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "util/word_types.hpp"
#include "window/display/screen_driver.hpp"

namespace braxo {

inline constexpr int INTERFACE_DEVICES = 16;
inline constexpr int LAST_DRIVER_KIND = 30;
inline constexpr int DEVICE_POSITIONS = 16;  // IDEVP = driver * 16 + position (1..15)
inline constexpr int DEBUG_SWITCHES = 33;    // LARR(1..33) of the debug set-up

// Process-wide state of the interface.
struct GraphicsInterfaceState {
  int32_t IDEV = 0;   // current device: its slot in the table
  int32_t IDRIV = 0;  // its driver; none until a device is selected
  int32_t DEVID = 0;  // its position in its driver's list
  int32_t IMODE = 1;  // 1 primary, 2 secondary
  int32_t primary_IDEV = 0, primary_IDRIV = 0, primary_DEVID = 0;  // saved by secondary mode
  int32_t NDVTOT = 0;
  int32_t IDEVP[INTERFACE_DEVICES + 1] = {};  // 1-based
  int32_t ID[INTERFACE_DEVICES + 1] = {};
  FixedText<8> DEVNAM[INTERFACE_DEVICES + 1];
  int32_t debug_unit = 0;
  bool trace[LAST_DRIVER_KIND + 1] = {};  // switches 1..30
  bool pointer_shown = false;             // the pointer-state word
};
inline GraphicsInterfaceState graphics_interface;

int GRINTF(int32_t& IFUN, std::span<int32_t> IARR, int32_t& ILEN, std::span<float> RA1,
           std::span<float> RA2, int32_t& IRLEN, std::span<char> CH, int32_t& CHLEN,
           std::span<Logical> LARR, int32_t& LLEN, int32_t& ISTAT);
// The console layer's name of the interface.
inline int GRIFNO(int32_t& IFUNC, std::span<int32_t> IARR, int32_t& NI, std::span<float> X,
                  std::span<float> Y, int32_t& NXY, std::span<char> TEXT, int32_t& NC,
                  std::span<Logical> LARR, int32_t& NL, int32_t& ISTAT) {
  return GRINTF(IFUNC, IARR, NI, X, Y, NXY, TEXT, NC, LARR, NL, ISTAT);
}

// The debug set-up dialogue on the console units IN and OUT: LARR(1) on entry asks for it; on
// return LARR(1) debug interface, (2) debug driver, (3) all functions, (4..) functions 1..LLEN-3,
// and IDBG the unit of the traces (OUT, or a unit opened on a file the user names). The end of
// the input answers no; a unit already in use is refused.
void GRIDBG(std::span<Logical> LARR, int32_t LLEN, int32_t& IDBG, int32_t IN, int32_t OUT);

// Function 16's appending of one driver's devices: COUNT devices, their class codes CODES(1..)
// and their names in NAMES, 8 characters each.
void DEVTBL(int32_t DRIVER, int32_t COUNT, std::span<const int32_t> CODES,
            std::span<const char> NAMES);

// Key codes of the input function for keys without a character: 256 plus the key's scan code.
inline constexpr int32_t SCAN_HOME = 327, SCAN_UP = 328, SCAN_PAGE_UP = 329, SCAN_LEFT = 331,
                         SCAN_RIGHT = 333, SCAN_END = 335, SCAN_DOWN = 336, SCAN_PAGE_DOWN = 337,
                         SCAN_F9 = 323;
// The click wait's answers for the pointer: a left press, another button's press, the release,
// a move.
inline constexpr int32_t LEFT_PRESS = -2, OTHER_PRESS = -3, RELEASED = -1, POINTER_MOVED = 0;

// The click wait's state: started by its first call, the reference position of the pointer and
// the two constants of the pointer cursor.
struct ClickWaitState {
  bool started = false;
  float reference_x = 0.0f, reference_y = 0.0f;
  float cursor_width = 0.007f, cursor_height = 0.01f;
};
inline ClickWaitState click_wait;

// Waits for a click: KEY -1 - button code for a button event (-2 left press, -3 other press,
// -1 release), 0 for a pointer move of more than 0.005 in x or y, the key code for a key; X, Y
// the pointer position, world units. The first call starts with KEY -1 and the pointer at the
// middle of the world square. The batch answer (nobody at the keyboard, or no device that reads
// input) comes back as ESC (27), with key_batch_answered set.
void WTCLCK(int32_t& KEY, float& X, float& Y);
// One poll of the pointer while a button is held: one input call, mapped as by WTCLCK; the batch
// answer counts as the release (-1).
void PTRPOL(int32_t& KEY, float& X, float& Y);
// The window title, when the graphics are open.
void SETTTL(std::string_view TEXT);

// Refresh of the window from the picture (function 25 with 2), then the device state read again.
void GRREFR();
// The picture shown in the window again (function 25 with 1).
void show_picture();
// The pointer-state calls (function 24) made around every wait for an event, each only when the
// pointer-state word says the pointer is not yet in that state.
void GRPTON();
void GRPTOF();

}  // namespace braxo
