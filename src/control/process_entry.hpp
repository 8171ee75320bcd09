// The process entry's frame around the program: a stop that ends the program unwinds to here,
// every open unit is flushed and closed, and the exit status tells how the runs ended.
#pragma once

namespace braxo {

// The process's first steps, ahead of everything else it does (the program's own initialisers
// among them): the stop signals are caught (sys::catch_interrupts), and memory is set aside that
// the first refused request gives back, so that the refusal is told and the program stops in
// order. Under a limit on memory too tight even for that, the process ends at once as an error
// stop naming the limit on standard error (exit status 1).
void begin_process();

// Runs `program` (the window program's run: the main program and the end of the program);
// returns the process's exit status: 0 only when every run ended normally. From the start,
// SIGINT and SIGTERM are taken as the user's abort (poll_interrupt, control/stop.hpp).
int run_process(void (*program)());

// The whole process: claims the working folder (claim_run_folder), runs `application` (the
// window program, whose run_process frames the main program) and releases the folder; returns
// the exit status. Memory refused anywhere in it, also before the window program's own frame
// (the folder's claim, the units opened before the settings, the window), is an error stop
// naming the limit, on standard error and unit 6, with exit status 1 and the folder released.
int run_whole_process(int (*application)());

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
