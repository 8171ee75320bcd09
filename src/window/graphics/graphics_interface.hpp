// The graphics interface: numbered graphics functions 1..30, each with the same eleven
// arguments, passed to the driver of the device in use.
#pragma once

#include <cstdint>
#include <span>

#include "util/word_types.hpp"
#include "window/display/screen_driver.hpp"

namespace braxo {

inline constexpr int INTERFACE_DEVICES = 16;
inline constexpr int LAST_DRIVER_KIND = 30;

// Process-wide state of the interface.
struct GraphicsInterfaceState {
  int32_t devices = 0;                          // the device table of function 16
  int32_t driver_of[INTERFACE_DEVICES + 1] = {};  // driver kind serving each device
  int32_t driver_in_use = SCREEN_DEVICE_KIND;  // the screen driver until a device is selected
  int32_t screen_driver_kind = SCREEN_DEVICE_KIND;  // driver of the last screen device
  bool plotting = false;                        // a plotting device is selected
  int32_t trace_unit = 0;
  bool pointer_shown = false;                   // the pointer-state word
};
inline GraphicsInterfaceState graphics_interface;

int GRIFNO(int32_t& IFUNC, std::span<int32_t> IARR, int32_t& NI, std::span<float> X,
           std::span<float> Y, int32_t& NXY, std::span<char> TEXT, int32_t& NC,
           std::span<Logical> LARR, int32_t& NL, int32_t& ISTAT);

// Refresh of the window from the picture (function 25), then the device state read again.
void GRREFR();
// The pointer-state calls (function 24) made around every wait for an event, each only when the
// pointer-state word says the pointer is not yet in that state.
void GRPTON();
void GRPTOF();

}  // namespace braxo
