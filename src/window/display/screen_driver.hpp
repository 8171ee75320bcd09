// The screen driver SCRDRV: the screen device behind the graphics interface's numbered
// functions 1..30. It converts device units (x 0..4095, y 0..3120 upwards) to window pixels and
// back, and maps each function onto the window's drawing, input and image routines.
//
// Every driver takes the graphics interface's eleven arguments: function number, integer data
// and its length, two real arrays (device x and y) and their length, character data and the
// count of its characters in use, logical data and its length, and the status (0 done, 1 not
// available on this device, 3 function number outside 1..30). Elements are 1-based in the
// system's terms: IDATA(1) is IDATA[0] here. Elements past an array's end are never read or
// written.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "util/word_types.hpp"

namespace braxo {

using GraphicsDriver = int (*)(int32_t& IFUNC, std::span<int32_t> IDATA, int32_t& NI,
                               std::span<float> RDATA1, std::span<float> RDATA2, int32_t& NR,
                               std::span<char> CDATA, int32_t& NC, std::span<Logical> LDATA,
                               int32_t& NL, int32_t& ISTAT);

inline constexpr int SCREEN_DEVICE_KIND = 4;
inline constexpr int AREA_STACK_LEVELS = 100;
inline constexpr int IMAGE_NAME_LENGTH = 80;
inline constexpr int MAX_DRIVER_POLYGON_POINTS = 999;  // with the closing point: 1000

struct ScreenArea {
  int32_t left = 0, top = 0, right = 0, bottom = 0;  // AREA1..AREA4, pixels
  int32_t handle = 0;
};

// Process-wide state of the screen driver.
struct ScreenDriverState {
  int32_t device_index = 0;      // 1 "VGAMOUSE", 2 "SVGA-MSE"
  int32_t XMAX = 0;              // largest pixel x and y of the window
  int32_t YMAX = 0;
  int32_t FONTW = 0;             // font size in pixels
  int32_t FONTH = 0;
  float CHARW = 0.0f;            // character size in device units
  float CHARH = 0.0f;
  int32_t text_colour_factor = 1;
  bool font_size_flag = false;
  bool repaint_pending = false;
  ScreenArea area;                             // the current saved area
  ScreenArea stack[AREA_STACK_LEVELS + 1];     // levels 1..100
  int32_t depth = 0;
  FixedText<IMAGE_NAME_LENGTH> image_name;
  int32_t trace_unit = 0;
  bool trace[31] = {};                         // switches 1..30
  int32_t last_event_kind = 0;                 // kind returned by the last key wait
};
inline ScreenDriverState screen_driver;

// The qelm.ini key [RCS] RCSrun, shared with the console's key wait: every wait for a key ends
// at once with "/".
inline bool RCSRUN = false;

int SCRDRV(int32_t& IFUNC, std::span<int32_t> IDATA, int32_t& NI, std::span<float> RDATA1,
           std::span<float> RDATA2, int32_t& NR, std::span<char> CDATA, int32_t& NC,
           std::span<Logical> LDATA, int32_t& NL, int32_t& ISTAT);
// The name under which the graphics interface's driver selection knows the screen driver.
inline constexpr auto& SCRFUN = SCRDRV;

// KIND 2 the HP-GL/PCL plotter driver, 3 the PostScript driver, 4 the screen driver; any other
// kind does nothing and leaves ISTAT as it was. Returns 0.
int SelectDriver(const int32_t& KIND, int32_t& IFUNC, std::span<int32_t> IDATA, int32_t& NI,
                 std::span<float> RDATA1, std::span<float> RDATA2, int32_t& NR,
                 std::span<char> CDATA, int32_t& NC, std::span<Logical> LDATA, int32_t& NL,
                 int32_t& ISTAT);
// The drivers that SelectDriver calls, by kind 1..30 (none: the kind has no driver). The
// program's table holds the three above; a test puts recording drivers in its place.
using GraphicsDriverTable = std::array<GraphicsDriver, 31>;
GraphicsDriverTable& graphics_drivers();
// The program's own table.
GraphicsDriverTable program_graphics_drivers();
// KIND has a driver.
bool graphics_driver_exists(int32_t KIND);
// A function number a driver knows (1..30); for another, ISTAT := 3 and false.
inline bool driver_function(int32_t IFUNC, int32_t& ISTAT) {
  if (IFUNC >= 1 && IFUNC <= 30) return true;
  ISTAT = 3;
  return false;
}
// A driver's own trace switches 1..30 from function 16's logical array: LDATA(2) and LDATA(3)
// all on, LDATA(2) alone those of LDATA(4..33), otherwise all off.
void driver_trace_switches(std::span<Logical> LDATA, bool (&trace)[31]);

// Device units to pixels: PX := NINT(XMAX*X/4095), PY := NINT(YMAX*(1 - Y/3120)), halves away
// from zero; results beyond +-2^20 pixels are held there.
void DeviceToPixel(float X, float Y, int32_t& PX, int32_t& PY);
// Pixels to device units: X := PX*4095/XMAX, Y := (YMAX - PY)*3120/YMAX.
void PixelToDevice(int32_t PX, int32_t PY, float& X, float& Y);

// MODE 1 pushes the current area onto the stack; any other value pops it.
void AreaStack(int32_t MODE);

// Selects the device "SVGA-MSE" and maps the world square onto the device, as at start-up.
int SetDeviceSVGAF();

}  // namespace braxo
