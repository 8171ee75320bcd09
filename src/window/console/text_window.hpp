// The text window drawn in the picture while the graphics are open: its rows, scrolling, and the
// pause at the end of output. The line store and the routing of each line to the screen unit are
// util/messages/text_window.hpp, which calls these through the registered graphics steps.
#pragma once

#include <cstdint>

#include "util/messages/text_window.hpp"

namespace braxo {

// Redraws every row of the window from the store while the graphics are open.
void SHWTXW();
inline void TXWDRW() { SHWTXW(); }
// Scroll the shown lines back or forward by N (not before line 1, not past the last full page)
// and redraw.
void TXWBCK(int32_t N);
void TXWFWD(int32_t N);
// The pause at the end of output while the graphics are open. With Pause off it waits, only
// while input is queued (a wait would not take the batch answer), so that the picture can be
// seen; a batch run ends at once. With Pause on it asks for a key.
void end_of_output_pause();
// Length of that pause while the graphics are open and Pause is off: one second. Lives for the
// process; only tests shorten it.
inline int32_t end_pause_milliseconds = 1000;

}  // namespace braxo
