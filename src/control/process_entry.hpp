// The process entry's frame around the program: a stop that ends the program unwinds to here,
// every open unit is flushed and closed, and the exit status tells how the runs ended.
#pragma once

namespace braxo {

// Runs `program` (the window program's run: the main program and the end of the program);
// returns the process's exit status: 0 only when every run ended normally. From the start,
// SIGINT and SIGTERM are taken as the user's abort (poll_interrupt, control/stop.hpp).
int run_process(void (*program)());

// The marker of the run that holds its working folder (sys::claim_folder).
inline constexpr const char* RUN_FOLDER_MARKER = ".braxo-run";
// One run per folder: the run's files (RESULT, the field files, the window's) have fixed names in
// its working folder, so a second run there would write into the first one's. Claims the working
// folder for this process, or says on standard error which run holds it, or that the folder takes
// no marker (a folder the user may not write, a full one) and why, and returns false, before
// anything is written there.
bool claim_run_folder();
// At the end of the process: the marker goes.
void release_run_folder();

}  // namespace braxo
