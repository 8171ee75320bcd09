// The process entry's frames: the whole process's (run_whole_process: the folder's claim, and
// memory refused at any point of the start) and the program's (run_process): the stops unwind to
// it, the units are closed there and the exit status is formed from how the runs ended.
#include "control/process_entry.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

// Unit 6: lunit6, which OPNLUN connects before the settings are read.
constexpr int MESSAGE_UNIT = 6;

// The lines of the stop for memory that was refused: the limit and the work array's share of
// it, as the array's own refusal names them. Made in place, without asking for memory: they are
// made because a request for it was refused.
struct OutOfMemoryLines {
  static constexpr int MOST = 6;
  char text[MOST][100];
  int count = MOST;
};

void make_out_of_memory_lines(OutOfMemoryLines& lines) noexcept {
  const long long limit = sys::address_space_limit();
  const long long megabytes = (int64_t{NFDIM} * 4 + 500000) / 1000000;
  auto& t = lines.text;
  std::snprintf(t[0], sizeof t[0], "%s",
                " The program ran out of memory: a request for more was refused.");
  if (limit < 0) {
    std::snprintf(t[1], sizeof t[1], "%s",
                  " Its limit on memory (ulimit -v): none is set: the system has no more to give.");
  } else {
    std::snprintf(t[1], sizeof t[1], " Its limit on memory (ulimit -v): it is %lld kB.",
                  limit / 1024);
  }
  if (F == nullptr) {
    // Refused before the work array was had: it holds none of the memory, and no ceiling of it
    // helps.
    std::snprintf(t[2], sizeof t[2], "%s",
                  " The work array holds none of it: the program needs more than it leaves.");
    std::snprintf(t[3], sizeof t[3], "%s", " Allow the program more memory (ulimit -v).");
    lines.count = 4;
    return;
  }
  // The work array is mapped at its ceiling and takes only the pages its run touches: what it
  // holds of the memory is at most its ceiling, which is the setting to lower.
  std::snprintf(t[2], sizeof t[2], " The work array may take up to %lld MB of it (NFDIM = %d",
                megabytes, static_cast<int>(NFDIM));
  std::snprintf(t[3], sizeof t[3], " words, %s). Allow the program more memory",
                work_array_bound() == WorkArrayBound::Settings      ? "the settings' NFDIM="
                : work_array_bound() == WorkArrayBound::MemoryLimit ? "as the limit leaves it"
                                                                    : "the build's BRAXO_NFDIM");
  std::snprintf(t[4], sizeof t[4], "%s", " (ulimit -v), or give the work array a lower ceiling:");
  std::snprintf(t[5], sizeof t[5], "%s", " NFDIM=<words> in the installation's config file.");
}

// Standard error is unbuffered: the lines reach it without a buffer being made.
void out_of_memory_to_standard_error(const OutOfMemoryLines& lines) noexcept {
  for (int i = 0; i < lines.count; ++i) {
    std::fputs(lines.text[i], stderr);
    std::fputc('\n', stderr);
  }
  std::fflush(stderr);
}

// Per process: memory held from the process's first instant and given back at the first request
// that is refused, so that the refusal can be told and the program stopped in order: the
// exception that carries it, the stop's lines and the closing of the units ask for a little.
constexpr size_t MEMORY_RESERVE_BYTES = size_t{256} * 1024;
void* memory_reserve = nullptr;

// The handler of a refused request: the reserve goes, and the request is tried once more; a
// second refusal is thrown.
void release_memory_reserve() {
  std::free(memory_reserve);
  memory_reserve = nullptr;
  std::set_new_handler(nullptr);
}

// Memory asked for beyond the work array was refused while the program ran: an error stop that
// names the limit, in the printed output and RESULT and on standard error. The exit status. What
// the printed output and the stop ask for may be refused again: standard error has the lines
// by then, and the status is that of an error stop all the same.
int stop_out_of_memory() {
  OutOfMemoryLines lines;
  make_out_of_memory_lines(lines);
  out_of_memory_to_standard_error(lines);
  try {
    for (int i = 0; i < lines.count; ++i) WRTX80(lines.text[i]);
    error_stop(1, StopScope::program);
  } catch (const ProgramStop& stop) {
    return stop.exit_status;
  } catch (const std::bad_alloc&) {
  }
  return 1;
}

// Memory refused before the program's own frame (the folder's claim, the units opened before
// the settings, the window): the lines go to standard error and to unit 6 (lunit6 then), as a
// settings file that cannot be read is reported at that point.
int stop_out_of_memory_at_start() {
  OutOfMemoryLines lines;
  make_out_of_memory_lines(lines);
  out_of_memory_to_standard_error(lines);
  try {
    if (recio::unit_is_open(MESSAGE_UNIT)) {
      for (int i = 0; i < lines.count; ++i) recio::write_line(MESSAGE_UNIT, lines.text[i]);
    }
    recio::close_all_units();
  } catch (const std::bad_alloc&) {
  }
  return exit_status_for_code(1);
}

}  // namespace

void begin_process() {
  sys::catch_interrupts();
  memory_reserve = std::malloc(MEMORY_RESERVE_BYTES);
  if (memory_reserve == nullptr) {
    // Not even the reserve: nothing of the program could run in order under this limit.
    OutOfMemoryLines lines;
    make_out_of_memory_lines(lines);
    out_of_memory_to_standard_error(lines);
    std::_Exit(exit_status_for_code(1));
  }
  std::set_new_handler(release_memory_reserve);
}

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

int run_whole_process(int (*application)()) {
  int status = 1;
  try {
    if (claim_run_folder()) status = application();
  } catch (const std::bad_alloc&) {
    status = stop_out_of_memory_at_start();
  }
  release_run_folder();
  return status;
}

}  // namespace braxo
