// Child processes: start through the shell, poll without blocking, wait.
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>

#include "platform/sys/native_text.hpp"
#include "platform/sys/sys.hpp"

extern char** environ;

namespace braxo::sys {
namespace {

bool all_blank(std::string_view text) {
  return text.find_first_not_of(" \t") == std::string_view::npos;
}

void mark_ended(ChildProcess& child, int exit_code) {
  child.ended = true;
  child.exit_code = exit_code;
}

}  // namespace

int start_process(std::string_view command_line, ChildProcess& child) {
  child = ChildProcess{};
  std::string command;
  if (all_blank(command_line) || !detail::to_native(command_line, command)) {
    mark_ended(child, -1);
    return EINVAL;
  }
  // posix_spawn rather than fork: the child execs at once, so output still buffered in this
  // process is not duplicated, and a failure to create or exec the shell comes back here.
  char shell[] = "/bin/sh";
  char option[] = "-c";
  char* arguments[] = {shell, option, command.data(), nullptr};
  pid_t pid = 0;
  const int status = ::posix_spawn(&pid, shell, nullptr, nullptr, arguments, environ);
  if (status != 0) {
    mark_ended(child, -1);
    return status;
  }
  child.pid = static_cast<long>(pid);
  return 0;
}

int poll_process(ChildProcess& child) {
  if (child.ended) return child.exit_code;
  // A pid of 0 or below would make waitpid reap some other child of this process.
  if (child.pid <= 0) {
    mark_ended(child, -1);
    return child.exit_code;
  }
  int status = 0;
  pid_t reaped = 0;
  do {
    reaped = ::waitpid(static_cast<pid_t>(child.pid), &status, WNOHANG);
  } while (reaped < 0 && errno == EINTR);

  if (reaped == 0) return STILL_ACTIVE;
  if (reaped < 0) {
    // Not our child, or already reaped elsewhere: it can never be waited for again.
    mark_ended(child, -1);
  } else if (WIFEXITED(status)) {
    mark_ended(child, WEXITSTATUS(status));
  } else if (WIFSIGNALED(status)) {
    mark_ended(child, 128 + WTERMSIG(status));
  } else {
    return STILL_ACTIVE;  // stopped or continued: it has not ended
  }
  return child.exit_code;
}

int wait_process(ChildProcess& child, int poll_milliseconds) {
  const int interval = poll_milliseconds < 1 ? 1 : poll_milliseconds;
  for (;;) {
    const int code = poll_process(child);
    if (code != STILL_ACTIVE) return code;
    sleep_milliseconds(interval);
  }
}

}  // namespace braxo::sys
