// Process entry of the solver: the stop signals are caught and memory for a refusal is set aside
// before anything else, then the run claims its working folder and the window program opens the window and runs the main program,
// all of it within the frame that turns a refusal of memory into an error stop.
#include "control/process_entry.hpp"
#include "window/display/application.hpp"

namespace {

// Ahead of every initialiser of the program's own (priority 101 is the first that programs may
// take): a stop signal from the process's first instant on is noted, and the run then ends in
// order, instead of the process being killed while it starts; so does a refusal of memory.
__attribute__((constructor(101))) void begin_process_first() { braxo::begin_process(); }

}  // namespace

int main() { return braxo::run_whole_process(braxo::WinMain); }
