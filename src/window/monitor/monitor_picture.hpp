// The run-time monitor's picture: the frame with its titles and labels, the loop counters with
// the completed fraction and the spinner, the progress bar with the time estimate, the two sets
// of curves with the key column or the table of figures, and the repaint. Positions are world
// coordinates of the picture, 0..1 across and 0..1 upwards.
#pragma once

#include <cstdint>
#include <string>

namespace braxo {

void MONFRM(int32_t KSAMP, bool SWEEP, bool ZPLANES, bool TIME);
// MODE 1 at an update, 2 when the picture is redrawn, 3 turns the spinner.
void MONCNT(int32_t MODE, bool SWEEP, bool ZPLANES, bool TIME);
// MODE 1 start, 2 pause, 3 resume, 4 show the estimate for the completed fraction FRAC.
void MONTIM(int32_t MODE, float FRAC);
// The plotted range LO..HI of the data range A..B, rounded; MODE 1 linear, 2 logarithmic.
void MONRNG(int32_t MODE, float A, float B, float& LO, float& HI);
// The curves and the table: NTOT points expected, NPT the newest, NVAR table variables.
void MONDRW(int32_t NTOT, int32_t NPT, int32_t NVAR, bool REDRAW, bool FIGURES);
// Redraws the monitor's picture when the window is repainted, and after a dialog.
void MONPNT();

// The completed fraction that MONCNT last worked out, and the spinner's position 1..4.
struct CounterState {
  int32_t outer = 0;
  int32_t inner = 0;
  float fraction = 0.0f;
  int32_t spinner = 1;
};
inline CounterState monitor_counters;

// The clock of the estimate, seconds since midnight.
struct ClockState {
  float start = 0.0f;
  float pause_start = 0.0f;
  float last_elapsed = -100.0f;
  float last_fraction = -100.0f;
  float last_reading = -100.0f;
};
inline ClockState monitor_clock;

// The two texts of the time estimate (label and values) for the elapsed time T and the estimate
// E, seconds.
void time_estimate_texts(float T, float E, std::string& label, std::string& values);
// The top of the residual axis, a power of ten, as the table of figures shows it.
std::string residual_axis_top(float hi);
// Curve colour of table variable k.
inline int32_t curve_colour(int32_t k) { return 15 - (2 * (k - 1)) % 14; }

}  // namespace braxo
