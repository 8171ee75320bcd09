// The process entry's frame (run_process): the stops unwind to it, the units are closed there and
// the exit status is formed from how the runs ended.
#include "control/process_entry.hpp"

#include <cstdio>
#include <exception>
#include <string>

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

bool claim_run_folder() {
  const sys::FolderClaim claim = sys::claim_folder(RUN_FOLDER_MARKER);
  if (claim.result == sys::FolderClaim::Claimed) return true;
  std::string folder = sys::current_directory();
  if (folder.empty()) folder = ".";
  if (claim.result == sys::FolderClaim::NotPossible) {
    // Without the marker no other run would see this one: a folder that takes no new file takes
    // none of the run's files either.
    std::fprintf(stderr,
                 " BRAXO: the folder %s does not take the run's marker %s: %s.\n"
                 " A run writes its files there (result, the field files, lunit2, lunit6):"
                 " this run stops before writing any.\n",
                 folder.c_str(), RUN_FOLDER_MARKER, sys::error_text(claim.error).c_str());
    std::fflush(stderr);
    return false;
  }
  std::string holder = "another run";
  if (claim.holder.pid != 0) {
    holder += " (process " + std::to_string(claim.holder.pid);
    if (!claim.holder.started.empty()) holder += ", started " + claim.holder.started;
    holder += ")";
  }
  std::fprintf(stderr,
               " BRAXO: %s is going in the folder %s.\n"
               " Its files there would be overwritten: this run stops before writing any.\n"
               " Wait for it to end, or run this case in a folder of its own.\n",
               holder.c_str(), folder.c_str());
  std::fflush(stderr);
  return false;
}

void release_run_folder() { sys::release_folder(); }

}  // namespace braxo
