// The graphical run-time monitor: called by the dispatcher at fixed points of the solution cycle
// while TSTSWP exceeds 10000. At each call it stores the curve points, draws, and polls the
// window for a key without waiting; a key opens the control panel at the next update. It never
// changes the solution; it may end the run (Endjob) or abort it (user abort).
#pragma once

#include <cstdint>

namespace braxo {

void GXMONI();

// Calls of the monitor, and the switch with which tests see the calls without the monitor's work.
inline int32_t gxmoni_calls = 0;
inline bool monitor_record_only = false;

// Endjob: the monitor stops and the solution loops end at their next test.
void monitor_end_job();
// The poll at the end of every call: the spinner, the snapshot file, a key.
void monitor_poll();
// The sample interval for n sweeps (iterations) and NTAB table variables at monitor setting
// TSTSWP: always odd.
int32_t monitor_sample_interval(int32_t n, int32_t ntab, int32_t tstswp);
// The curve point of sweep i (1-based within the run) at sample interval ksamp; 0 when the sweep
// gives no point.
int32_t monitor_point(int32_t i, int32_t ksamp);
// The number of curve points of a run of n sweeps (iterations).
int32_t monitor_total_points(int32_t n, int32_t ksamp);

// The control panel (monitor_panel.cpp) and the end-of-run menu (monitor_end_menu.cpp).
void monitor_panel();
void monitor_end_menu();
void MONNSP();
void MONPLT(int32_t& CODE);

}  // namespace braxo
