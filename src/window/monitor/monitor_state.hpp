// The run-time monitor's own state, kept from call to call: the counters of its drawing, the
// sample interval of the curves, its switches, the two curve histories and the names of the
// table variables. The cycle (GXMONI) owns it; the picture, the panel, the end menu and the
// steering files read and write its fields.
#pragma once

#include <cstdint>

#include "util/word_types.hpp"

namespace braxo {

// Words of each history: (p+3)*NTAB+k for table variable k at curve point p; points -3..0 are
// the range words (plotted lower and upper end, running minimum and maximum).
inline constexpr int32_t MONITOR_HISTORY = 2000;
// At most this many table variables are drawn: one range block of four words each must fit.
inline constexpr int32_t MONITOR_MAX_VARIABLES = MONITOR_HISTORY / 4;

struct MonitorState {
  int32_t NTAB = 0;
  int32_t NPASS = 1;
  int32_t pass_counter = 0;
  int32_t total_points = 10;
  int32_t current_point = 1;
  int32_t KSAMP = 1;
  int32_t update_section = 6;
  bool redraw = true;
  bool finished = true;
  bool interrupt = false;
  // The display switches, named after their qelm.ini keys.
  bool sweep = false;
  bool zplanes = false;
  bool time = true;
  bool figures = false;
  bool pause = false;
  bool spinner = false;
  // The run has ended: the picture's status line says so instead of "Working".
  bool ended = false;
  // Whole-domain mode: the left curves show maxima, the right ones minima.
  bool MONDOM = false;
  int32_t poll_counter = 0;
  char dump_letters[2] = {'p', 'x'};
  // A file that could not be written has been reported in this run (gxmoni.gif, monicurr).
  bool picture_not_written = false;
  bool settings_not_written = false;
};

// Lives for the process: MONDOM and the poll counter keep their values from run to run; the
// monitor's set-up resets the rest at the start of each run.
inline MonitorState monitor;

// The poll interval in monitor calls; 0 never polls. The built-in library sets it at the start
// of a run, the coupled multigrid solver's interface after it. Lives for the process.
inline int32_t MONPOL = 0;

inline float MONVAL[MONITOR_HISTORY + 1];
inline float MONRES[MONITOR_HISTORY + 1];
inline FixedText<4> MONNAM[MONITOR_MAX_VARIABLES + 1];

// Word of history point p (-3..) of table variable k (1..NTAB).
inline int32_t monitor_word(int32_t p, int32_t k) { return (p + 3) * monitor.NTAB + k; }

}  // namespace braxo
