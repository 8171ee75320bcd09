// Process entry of the solver: the fixed units are connected, then the main program runs inside
// the stop frame, which ends the program and gives the exit status.
#include "control/main_program.hpp"
#include "control/process_entry.hpp"

int main() {
  braxo::OPNLUN();
  return braxo::run_process([] { braxo::MAIN(0); });
}
