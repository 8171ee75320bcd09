// Process entry of the solver: the run claims its working folder, then the window program opens
// the window and runs the main program.
#include "control/process_entry.hpp"
#include "window/display/application.hpp"

int main() {
  if (!braxo::claim_run_folder()) return 1;
  const int status = braxo::WinMain();
  braxo::release_run_folder();
  return status;
}
