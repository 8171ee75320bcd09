// The run-time text window: the store of the last 100 message lines and their way to the
// screen. Each line goes to the screen unit (the unit of file reference 6); while the graphics
// are open the lines are also drawn as rows of the picture, by the drawing steps the window's
// graphics register (window/console/text_window.hpp draws them).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "util/word_types.hpp"

namespace braxo {

inline constexpr int WINRNG_LINES = 100;
inline constexpr int TEXT_WINDOW_WIDTH = 80;  // characters kept of each line

// Process-wide state of the text window.
struct TextWindowState {
  FixedText<TEXT_WINDOW_WIDTH> WINRNG[WINRNG_LINES + 1];  // slot ((n-1) mod 100) + 1 holds line n
  int32_t NWLINE = 0;   // lines written since the store was last emptied
  int32_t NWTOP = 0;    // number of the line in the top row
  int32_t NWROWS = 0;   // text rows of the window
  float TXWX = 0, TXWY = 0, TXWW = 0, TXWH = 0;  // rectangle in world coordinates
  int32_t ICWBAK = 0, ICWTXT = 0, IAWTXT = 0;    // fill colour, text colour, placement
};
inline TextWindowState text_window;

// Positive while the graphics screen is open. The device open and close routines set it; while
// it is 0 or negative the text window writes its lines to the screen unit instead of drawing.
inline int32_t IGRFON = 0;

// What the text window and the stops ask of the graphics while they are open (IGRFON > 0). The
// window's graphics register these steps when the program loads
// (window/console/graphics_registration.cpp); a step not registered is not taken.
struct OpenGraphicsSteps {
  void (*redraw_text_window)() = nullptr;   // every row of the window from the store (SHWTXW)
  void (*end_of_output_pause)() = nullptr;  // the pause at the end of output (part of WAITRT)
  void (*close_picture)() = nullptr;        // the picture finished, then the graphics ended
  void (*end_graphics)() = nullptr;         // the graphics ended
};
inline OpenGraphicsSteps open_graphics_steps;

// Places the window and empties the store; nothing is drawn.
void SETTXW(float x, float y, float w, float h, int32_t nrows, int32_t icbak, int32_t ictxt,
            int32_t ialign);
// Adds one line (cut after its last non-blank character, 1..80 characters kept); a true show
// redraws the window while the graphics are open. Result 0.
int WINLIN(std::string_view text, bool show);
// Adds one line to the store as WINLIN does, without its copies to the screen and copy units (the
// lines of a list in a dialogue).
void add_region_line(std::string_view text);
// The text of line k of the store (80 characters); blanks for a line not held.
std::string_view text_window_line(int32_t k);
// The text of row `row` (1 = top) of the window: the line the row shows, or blanks.
std::string_view text_window_row(int32_t row);
// The first n lines: to the window when unit is 6, else as 80-character records to the unit.
void WRLINS(std::span<const std::string> lines, int32_t n, int32_t unit);
// The pause at the end of output (while the graphics are open); empties the line count.
void WAITRT();
// The lines of the store, oldest first, in an error box; empties the line count. For a failure
// that no window output would show.
int ShowTextLinesBox();

// The graphics steps, each only while the graphics are open and when registered.
void redraw_open_text_window();
void close_open_picture();
void end_open_graphics();

}  // namespace braxo
