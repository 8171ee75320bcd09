// The process entry's frame around the program: a stop that ends the program unwinds to here,
// every open unit is flushed and closed, and the exit status tells how the runs ended.
#pragma once

namespace braxo {

// Runs `program` (the window program's run: the main program and the end of the program);
// returns the process's exit status: 0 only when every run ended normally. From the start,
// SIGINT and SIGTERM are taken as the user's abort (poll_interrupt, control/stop.hpp).
int run_process(void (*program)());

}  // namespace braxo
