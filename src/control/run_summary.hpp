// The run summary around each run: the grid print PRGRID, the run's clock time and end lines
// RUNTIM, the distillation file DISTPR (DISTIL runs), and the dated line RUNDAT with its digit
// writers TWODIG and FOURDG. SETIDX and the constant tables are in constant_tables.hpp.
#pragma once

#include <cstdint>
#include <string>

#include "control/constant_tables.hpp"
#include "util/messages/stop.hpp"
#include "util/per_run.hpp"

namespace braxo {

// At a run's start the time of day in seconds; from its end on, the run's clock time in whole
// seconds (BRXOUT reports it).
inline int32_t& RUNSEC = run_clock_seconds;
// The number of solved variables at the run's start.
inline int32_t NSOLRN = 0;
inline const PerRun run_summary_per_run{NSOLRN};

int PRGRID();
// MODE 2 at the end of a run with the storage-state word NXNY and the loop state; any other MODE
// at its start.
int RUNTIM(int32_t mode, int32_t irun, int32_t nxny, int32_t nzstep, int32_t ithyd, int32_t isweep,
           int32_t istep);
// MODE 1 at the first run, 2 at the end of each run, 3 after the last run.
int DISTPR(int32_t mode);
// |UNIT| the output unit; UNIT < 0 "Run started at", else "Run completed at". MODE 1 only reads
// the clock.
int RUNDAT(int32_t unit, int32_t mode);
void TWODIG(int32_t n, char* text);
void FOURDG(int32_t n, char* text);

}  // namespace braxo
