// The process entry's frame around the main program: a stop that ends the program unwinds to
// here, every open unit is flushed and closed, and the exit status tells how the runs ended.
#pragma once

namespace braxo {

// Runs `main_program`, then the normal end of the program (WAYOUT 0); returns the process's exit
// status: 0 only when every run ended normally.
int run_process(void (*main_program)());

}  // namespace braxo
