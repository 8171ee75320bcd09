// Stand-ins for the main program and the unit connection until the program start is built:
// the settings-file readers and the run loop come with the run-control code. Until then the
// main program only says so and returns; the unit connection leaves a single process and
// connects nothing.
#include "control/main_program.hpp"

#include <cstdio>

#include "control/env/absent_hooks.hpp"

namespace braxo {

int OPNLUN() {
  int32_t status = 0;
  init_parallel_state(status);
  return 0;
}

int MAIN(int32_t /*NREQ*/) {
  std::puts(" BRAXO: no run loop in this build yet; nothing was computed.");
  return 0;
}

}  // namespace braxo
