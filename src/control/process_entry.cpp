// The process entry's frame (run_process): the stops unwind to it, the units are closed there and
// the exit status is formed from how the runs ended.
#include "control/process_entry.hpp"

#include <cstdio>
#include <exception>

#include "util/messages/stop.hpp"
#include "platform/recio/recio.hpp"
#include "platform/sys/sys.hpp"

namespace braxo {

int run_process(void (*program)()) {
  // SIGINT and SIGTERM are the user's abort from here on, taken where the run can stop in order.
  sys::catch_interrupts();
  int status = 0;
  try {
    program();
    status = process_exit_status();
  } catch (const ProgramStop& stop) {
    status = stop.exit_status;
  } catch (const RunStop& stop) {
    // A run stop with no run loop left to catch it ends the program like an error stop.
    note_run_end(stop.code);
    status = process_exit_status();
  } catch (const std::exception& e) {
    std::fprintf(stderr, " BRAXO: internal error: %s\n", e.what());
    status = 1;
  }
  recio::close_all_units();
  std::fflush(nullptr);
  return status;
}

}  // namespace braxo
