// Child processes: start through the shell or directly, poll without blocking, wait; the
// program's own arguments.
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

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

// What waitpid gave back for the child; false when the child was only stopped or continued.
bool record_wait(ChildProcess& child, pid_t reaped, int status) {
  if (reaped < 0) {
    // Not our child, or already reaped elsewhere: it can never be waited for again.
    mark_ended(child, -1);
  } else if (WIFEXITED(status)) {
    mark_ended(child, WEXITSTATUS(status));
  } else if (WIFSIGNALED(status)) {
    mark_ended(child, 128 + WTERMSIG(status));
  } else {
    return false;
  }
  return true;
}

// What posix_spawn(p) gave back: 0 with the child's pid, or the failure with the child ended.
int record_spawn(ChildProcess& child, int status, pid_t pid) {
  if (status != 0) {
    mark_ended(child, -1);
    return status;
  }
  child.pid = static_cast<long>(pid);
  return 0;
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
  return record_spawn(child, status, pid);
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

  if (reaped == 0 || !record_wait(child, reaped, status)) return STILL_ACTIVE;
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

int start_program(const std::vector<std::string>& arguments, ChildProcess& child) {
  child = ChildProcess{};
  std::vector<std::string> native(arguments.size());
  for (std::size_t k = 0; k < arguments.size(); ++k) {
    // Only the program's name must name something; an argument may be empty.
    const bool ok = k == 0 ? detail::to_native(arguments[k], native[k])
                           : arguments[k].find('\0') == std::string::npos;
    if (!ok) {
      mark_ended(child, -1);
      return EINVAL;
    }
    if (k > 0) native[k] = arguments[k];
  }
  if (native.empty()) {
    mark_ended(child, -1);
    return EINVAL;
  }
  std::vector<char*> argv;
  for (std::string& a : native) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawnp reports a program it cannot find or execute back to this process.
  const int status = ::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
  return record_spawn(child, status, pid);
}

int wait_for_exit(ChildProcess& child) {
  if (child.ended) return child.exit_code;
  if (child.pid <= 0) {
    mark_ended(child, -1);
    return child.exit_code;
  }
  int status = 0;
  for (;;) {
    const pid_t reaped = ::waitpid(static_cast<pid_t>(child.pid), &status, 0);
    if (reaped < 0 && errno == EINTR) continue;
    if (record_wait(child, reaped, status)) return child.exit_code;
  }
}

std::string error_text(int code) { return std::strerror(code); }

namespace {
std::optional<std::vector<std::string>>& given_arguments() {
  static std::optional<std::vector<std::string>> arguments;
  return arguments;
}
}  // namespace

const std::vector<std::string>& program_arguments() {
  std::optional<std::vector<std::string>>& arguments = given_arguments();
  if (!arguments) {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < all.size()) {
      const std::size_t end = all.find('\0', start);
      words.push_back(all.substr(start, end == std::string::npos ? std::string::npos : end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    arguments = std::move(words);
  }
  return *arguments;
}

void set_program_arguments(std::vector<std::string> arguments) {
  given_arguments() = std::move(arguments);
}

}  // namespace braxo::sys
