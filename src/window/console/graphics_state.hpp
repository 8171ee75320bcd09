// Process-wide state of the graphics device in use: the device table, the open state, the device
// and clip windows and what the device's capability record tells the drawing routines.
#pragma once

#include <cstdint>

#include "util/messages/text_window.hpp"  // IGRFON, the graphics open
#include "util/word_types.hpp"

namespace braxo {

// The qelm.ini setting [Monitor] Pause: at the end of output, wait for a key before the window
// goes. The settings reader sets it; off when the key is absent.
inline bool monitor_pause = false;

inline constexpr int MAX_GRAPHICS_DEVICES = 16;
inline constexpr int DEVICE_NAME_LENGTH = 8;
inline constexpr int TEXT_SIZE_CLASSES = 4;
inline constexpr int DEVICE_WINDOW_X = 4096;  // device window 0..4096 by 0..3120
inline constexpr int DEVICE_WINDOW_Y = 3120;

// The capability record (graphics function 17) as the console reads it: the integer words
// CAPABILITY_WORDS long and the two real arrays of CAPABILITY_REALS. Positions, 1-based:
inline constexpr int CAPABILITY_WORDS = 40;
inline constexpr int CAPABILITY_REALS = 5;
inline constexpr int CAP_DEFAULT_COLOUR = 2;   // integer word: the default colour
inline constexpr int CAP_LOWEST_COLOUR = 3;    // integer word: the lowest colour number
inline constexpr int CAP_SECOND_COLOUR = 4;    // integer word: the second colour word
inline constexpr int CAP_HIGHEST_COLOUR = 5;   // integer word: the highest colour number
inline constexpr int CAP_SIZE_FLAG = 8;        // integer word: 1 sizes as integers, -1 as reals
inline constexpr int CAP_INTEGER_WIDTHS = 10;  // words 11..14: widths of size classes 1..4
inline constexpr int CAP_INTEGER_HEIGHTS = 14; // words 15..18: heights of size classes 1..4
inline constexpr int CAP_ASPECT = 1;           // real x word 1: the aspect word
// Real x words 2..5 and real y words 2..5: widths and heights of size classes 1..4.

struct GraphicsDeviceState {
  // The device table as the graphics interface declares it (function 16).
  int32_t NGRDEV = 0;
  FixedText<DEVICE_NAME_LENGTH> GRDNAM[MAX_GRAPHICS_DEVICES + 1];  // 1-based
  int32_t GRDKND[MAX_GRAPHICS_DEVICES + 1] = {};  // 1-2 screen, 3-4 plotting
  int32_t IGRDEV = 0;           // the device in use (its position in its driver's list)
  int32_t screen_device = 0;    // IGRDEV of the screen while a plotting device is in use
  bool selection_word = false;  // logical word of the device selection (function 1)

  // Device window (x0, x1, y0, y1) and the clip window, device units.
  int32_t device_x0 = 0, device_x1 = 0, device_y0 = 0, device_y1 = 0;
  int32_t IXCMIN = 0, IXCMAX = 0, IYCMIN = 0, IYCMAX = 0;

  // Copy of the capability record and what is taken from it.
  int32_t capability_words[CAPABILITY_WORDS + 1] = {};
  float capability_x[CAPABILITY_REALS + 1] = {};
  float capability_y[CAPABILITY_REALS + 1] = {};
  int32_t default_colour = 0;
  int32_t current_colour = 0;
  int32_t second_colour = 0;
  int32_t lowest_colour = 0;
  int32_t highest_colour = 0;
  float aspect_word = 0.0f;
  float char_width[TEXT_SIZE_CLASSES + 1] = {};   // device units, size classes 1..4
  float char_height[TEXT_SIZE_CLASSES + 1] = {};

  int32_t input_unit = 5;   // console units of the start-up device prompt
  int32_t output_unit = 6;
  bool interface_debug = false;
};
inline GraphicsDeviceState graphics_device;  // lives for the process

// A device whose highest and lowest colour numbers differ by less than 13 has few colours:
// boxes and texts are drawn in black and white on it.
inline bool few_colours() {
  return graphics_device.highest_colour - graphics_device.lowest_colour < 13;
}

}  // namespace braxo
