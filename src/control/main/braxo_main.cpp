// Process entry of the solver.
#include <cstdio>

#include "control/process_entry.hpp"

namespace {

// Stand-in for the main program: the settings-file readers, the window set-up and the run loop
// come with the run-control code. Until then the program only says so and ends normally.
void main_program_stand_in() {
  std::puts(" BRAXO: no run loop in this build yet; nothing was computed.");
}

}  // namespace

int main() { return braxo::run_process(main_program_stand_in); }
