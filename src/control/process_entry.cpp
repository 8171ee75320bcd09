// The process entry's frame (run_process): the stops unwind to it, the units are closed there and
// the exit status is formed from how the runs ended.
#include "control/process_entry.hpp"

#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "rundata/layout/work_array.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/stop.hpp"
#include "platform/recio/recio.hpp"
#include "platform/sys/sys.hpp"

namespace braxo {

namespace {

// Memory asked for beyond the work array was refused (a limit on the program's memory little
// above the array): an error stop that names the limit and the array's share of it, as the
// array's own refusal does, in the printed output and RESULT and on standard error. The exit
// status.
int stop_out_of_memory() {
  const long long limit = sys::address_space_limit();
  const std::string words = std::to_string(NFDIM);
  const std::string megabytes = std::to_string((int64_t{NFDIM} * 4 + 500000) / 1000000);
  const std::string limit_text =
      limit < 0 ? std::string("none is set: the system has no more to give")
                : "it is " + std::to_string(limit / 1024) + " kB";
  const std::string lines[] = {
      " The program ran out of memory: a request for more was refused.",
      " Its limit on memory (ulimit -v): " + limit_text + ".",
      " The work array takes " + megabytes + " MB of it (this build's setting",
      " BRAXO_NFDIM = " + words + " words). Allow the program more memory",
      " (ulimit -v), or build it with a smaller work array:",
      " cmake -DBRAXO_NFDIM=<words> build/release; make"};
  for (const std::string& line : lines) {
    std::fprintf(stderr, "%s\n", line.c_str());
    WRTX80(line);
  }
  std::fflush(stderr);
  try {
    error_stop(1, StopScope::program);
  } catch (const ProgramStop& stop) {
    return stop.exit_status;
  }
}

}  // namespace

int run_process(void (*program)()) {
  // SIGINT and SIGTERM are the user's abort from here on, taken where the run can stop in order.
  sys::catch_interrupts();
  // A read or a wait for input stops there too: input that never ends or never comes.
  recio::set_interrupt_stop(poll_interrupt);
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
  } catch (const std::bad_alloc&) {
    status = stop_out_of_memory();
  } catch (const std::exception& e) {
    std::fprintf(stderr, " BRAXO: internal error: %s\n", e.what());
    status = 1;
  }
  recio::close_all_units();
  std::fflush(nullptr);
  return status;
}

namespace {

// The run's folder as its messages name it: its path, or, when it has been removed while the run
// was in it (no path is left), the path it had (`removed` set).
std::string run_folder(bool& removed) {
  const std::string folder = sys::current_directory();
  removed = folder.empty();
  if (!removed) return folder;
  const std::string known = sys::removed_current_directory();
  return known.empty() ? "." : known;
}

}  // namespace

bool claim_run_folder() {
  const sys::FolderClaim claim = sys::claim_folder(RUN_FOLDER_MARKER);
  if (claim.result == sys::FolderClaim::Claimed) return true;
  bool removed = false;
  const std::string folder = run_folder(removed);
  constexpr const char* STOPS =
      " A run writes its files there (result, the field files, lunit2, lunit6):"
      " this run stops before writing any.\n";
  if (claim.result == sys::FolderClaim::NotAFile) {
    // Neither followed nor removed: whoever put it there may need it.
    std::fprintf(stderr,
                 " BRAXO: the run's marker %s in the folder %s is %s, not a file of its own.\n"
                 " It is neither followed nor removed: this run stops before writing any of its"
                 " files.\n",
                 RUN_FOLDER_MARKER, folder.c_str(), claim.what.c_str());
    std::fflush(stderr);
    return false;
  }
  if (claim.result == sys::FolderClaim::NotPossible) {
    // Without the marker no other run would see this one: a folder that takes no new file takes
    // none of the run's files either.
    if (removed) {
      std::fprintf(stderr,
                   " BRAXO: the folder %s, where the run was started, has been removed:\n"
                   " it does not take the run's marker %s.\n%s",
                   folder.c_str(), RUN_FOLDER_MARKER, STOPS);
    } else {
      std::fprintf(stderr, " BRAXO: the folder %s does not take the run's marker %s: %s.\n%s",
                   folder.c_str(), RUN_FOLDER_MARKER, sys::error_text(claim.error).c_str(),
                   STOPS);
    }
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
