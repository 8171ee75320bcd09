// Case kit: running a program in a directory with a time limit, capturing its output. The
// program is started by fork and exec, so that the child can give up privileges or take a file
// size limit before the program runs.
#include "support/run_solver.hpp"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

// Runs a program as a child process under a deadline, collecting its standard output, error text
// and exit status, and adds helpers that find the solver binary and read its files. The parent
// prepares arguments, environment and limits before the fork; the child applies them and then
// executes the program. Three pipes link the two: output, errors, and a report of a failed start.
// The parent reads the report first, then drains the output until both pipes close, then reaps the
// child. A failed start or a timeout is returned in the result, and the solver wrapper also turns
// a timeout into a test failure.
extern char** environ;

namespace braxo::testing_support {
namespace {

using Clock = std::chrono::steady_clock;

// Zero means the deadline has passed; less than a whole millisecond left also counts as zero. The
// cap of 1 << 30 keeps a very long limit within the int that poll takes.
int milliseconds_until(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() <= 0 ? 0 : static_cast<int>(std::min<long long>(left.count(), 1 << 30));
}

// The test's environment with the given variables set or replaced.
std::vector<std::string> environment_with(const Environment& changes) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    const std::string name = entry.substr(0, entry.find('='));
    bool replaced = false;
    // Inherited entries that are about to be replaced are dropped here, so the program does not
    // see two values for one name.
    for (const auto& [n, v] : changes) replaced = replaced || n == name;
    if (!replaced) env.push_back(entry);
  }
  for (const auto& [n, v] : changes) env.push_back(n + "=" + v);
  return env;
}

// A death by signal is mapped as shells do it: SIGKILL, number 9, gives 137.
int exit_status_of(int wait_status) {
  if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
  return -1;
}

}  // namespace

namespace {

// What the child does between fork and exec: only calls that are safe there, on data made
// before the fork. On a failure it sends errno through `report` and ends with 127.
struct ChildSetUp {
  // The pointers borrow strings owned by the caller of fork, which must stay unchanged until the
  // child has its own copy of memory.
  int out = -1, err = -1, report = -1;
  const char* directory = nullptr;
  const char* output_file = nullptr;
  bool limit_files = false;
  rlimit file_limit{};
  bool limit_memory = false;
  rlimit memory_limit{};
  bool change_user = false;
  uid_t uid = 0;
  gid_t gid = 0;
};

[[noreturn]] void child_fails(int report) {
  // Saved first, because write may overwrite errno.
  const int error = errno;
  [[maybe_unused]] const ssize_t n = write(report, &error, sizeof error);
  // _exit skips the exit handlers and stdio flushing inherited from the test process, which would
  // otherwise run twice.
  _exit(127);
}

[[noreturn]] void start_child(const ChildSetUp& c, const char* program, char* const argv[],
                              char* const envp[]) {
  const int in = open("/dev/null", O_RDONLY);
  if (in < 0 || dup2(in, 0) < 0) child_fails(c.report);
  int out = c.out;
  if (c.output_file != nullptr) {
    // Opened before chdir, so a relative path is taken from the test's working directory, not from
    // the program's. Nothing then reaches the output pipe, and the captured output stays empty.
    out = open(c.output_file, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (out < 0) child_fails(c.report);
  }
  // The copies made by dup2 do not inherit close-on-exec, so descriptors 1 and 2 survive execve
  // while the original pipe ends close.
  if (dup2(out, 1) < 0 || dup2(c.err, 2) < 0) child_fails(c.report);
  if (chdir(c.directory) != 0) child_fails(c.report);
  if (c.limit_files) {
    // An ignored signal stays ignored across execve, so a write beyond the limit fails with EFBIG
    // instead of killing the program.
    signal(SIGXFSZ, SIG_IGN);
    if (setrlimit(RLIMIT_FSIZE, &c.file_limit) != 0) child_fails(c.report);
  }
  if (c.limit_memory && setrlimit(RLIMIT_AS, &c.memory_limit) != 0) child_fails(c.report);
  if (c.change_user) {
    // The user id goes last: once it is given up, the process may no longer change its groups.
    if (setgroups(0, nullptr) != 0 || setgid(c.gid) != 0 || setuid(c.uid) != 0) {
      child_fails(c.report);
    }
  }
  execve(program, argv, envp);
  child_fails(c.report);
}

}  // namespace

SolverRun run_program(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& directory, const RunOptions& options) {
  SolverRun run;
  const std::string cannot_start = "cannot start " + program + " in " + directory + ": ";
  int out_pipe[2] = {-1, -1}, err_pipe[2] = {-1, -1}, report_pipe[2] = {-1, -1};
  auto close_all = [&] {
    for (int* p : {out_pipe, err_pipe, report_pipe})
      for (int i = 0; i < 2; ++i)
        if (p[i] >= 0) close(p[i]);
  };
  // Close-on-exec is what makes the report pipe work: a successful execve closes the child's end,
  // and the parent reads end of file.
  if (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0 ||
      pipe2(report_pipe, O_CLOEXEC) != 0) {
    run.exit_status = 127;
    run.err = std::string("cannot make a pipe: ") + std::strerror(errno);
    close_all();
    return run;
  }

  // Both pointer arrays are built before the fork because allocating memory in the child is not
  // safe if the parent has other threads.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> env_entries = environment_with(options.environment);
  std::vector<char*> envp;
  for (std::string& e : env_entries) envp.push_back(e.data());
  envp.push_back(nullptr);
  ChildSetUp set_up;
  set_up.out = out_pipe[1];
  set_up.err = err_pipe[1];
  set_up.report = report_pipe[1];
  set_up.directory = directory.c_str();
  if (!options.output_file.empty()) set_up.output_file = options.output_file.c_str();
  if (options.file_size_limit) {
    set_up.limit_files = true;
    const auto limit = static_cast<rlim_t>(*options.file_size_limit);
    set_up.file_limit = {limit, limit};
  }
  if (options.address_space_limit) {
    set_up.limit_memory = true;
    const auto limit = static_cast<rlim_t>(*options.address_space_limit);
    set_up.memory_limit = {limit, limit};
  }
  if (options.user) {
    set_up.change_user = true;
    set_up.uid = options.user->first;
    set_up.gid = options.user->second;
  }

  const auto started = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) start_child(set_up, program.c_str(), argv.data(), envp.data());
  // The parent must drop its own write ends, or its reads would never see end of file.
  close(out_pipe[1]);
  close(err_pipe[1]);
  close(report_pipe[1]);
  // Marked as closed so that close_all does not close these numbers again.
  out_pipe[1] = err_pipe[1] = report_pipe[1] = -1;
  if (pid < 0) {
    run.exit_status = 127;
    run.err = cannot_start + std::strerror(errno);
    close_all();
    return run;
  }
  // The child's report of a failed start, or nothing once the program runs.
  int start_error = 0;
  ssize_t got = 0;
  do {
    // Blocks until the child executes the program, giving 0 bytes, or fails, giving its errno.
    got = read(report_pipe[0], &start_error, sizeof start_error);
  } while (got < 0 && errno == EINTR);
  if (got == 0 && options.when_started) options.when_started(pid);

  // Counted from before the fork, so the start and the when_started callback use up part of the
  // limit.
  const auto deadline = started + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(options.time_limit_seconds));
  auto watch = [&] {
    if (!options.while_running) return;
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    options.while_running(pid, seconds, run);
  };
  // Watched programs are looked at every few milliseconds.
  const int tick_ms = options.while_running ? 2 : 1 << 30;
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&run.out, &run.err};
  int open_pipes = 2;
  char buffer[65536];
  while (open_pipes > 0 && !run.timed_out) {
    const int wait_ms = milliseconds_until(deadline);
    if (wait_ms == 0) {
      run.timed_out = true;
      break;
    }
    // With a watcher the wait is at most 2 ms; without one, poll sleeps until output, a hang-up or
    // the deadline.
    const int ready = poll(fds, 2, std::min(wait_ms, tick_ms));
    if (ready < 0 && errno != EINTR) break;
    // After an interrupted poll, revents may be stale, hence the test of ready.
    for (int i = 0; i < 2 && ready > 0; ++i) {
      // A hang-up is read as well, since only a read returning 0 closes the pipe and lowers the
      // count.
      if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        close(fds[i].fd);
        fds[i].fd = -1;  // poll passes over it from now on
        --open_pipes;
      }
    }
    watch();
  }

  // The output is closed; the program may still be running.
  int status = 0;
  while (!run.timed_out) {
    // Polled without blocking, so that a program that closed its output but runs on still meets
    // the deadline.
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) break;
    if (milliseconds_until(deadline) == 0) {
      run.timed_out = true;
    } else {
      watch();
      usleep(2000);
    }
  }
  if (run.timed_out) {
    kill(pid, SIGKILL);
    // Reaps the killed child so that no zombie remains, and fills in the status used below.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  // Pipes are still open here after a timeout or a poll error.
  for (pollfd& p : fds)
    if (p.fd >= 0) close(p.fd);
  close(report_pipe[0]);
  run.exit_status = exit_status_of(status);
  // A full errno in the report tells a failed start from a program that itself exits with 127.
  if (got == static_cast<ssize_t>(sizeof start_error)) {
    run.exit_status = 127;
    run.err = cannot_start + std::strerror(start_error);
  }
  return run;
}

SolverRun run_program(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& directory, double time_limit_seconds,
                      const Environment& environment) {
  return run_program(program, arguments, directory,
                     RunOptions{.time_limit_seconds = time_limit_seconds,
                                .environment = environment});
}

std::string solver_binary() { return solver_build_tree() + "/bin/braxo"; }

std::string solver_build_tree() {
  const char* dir = std::getenv("BRAXO_BINARY_DIR");
  // An empty variable counts as unset.
  if (dir != nullptr && *dir != '\0') return dir;
  return BRAXO_BUILD_TREE;
}

int64_t configured_work_array_words(const std::string& tree) {
  const std::string header = tree + "/generated/rundata/layout/work_array_size.hpp";
  std::ifstream in(header);
  const std::string key = "int32_t NFDIM_BUILD = ";
  for (std::string line; std::getline(in, line);) {
    const std::size_t at = line.find(key);
    // Parsing stops at the first character after the digits, so "= 5000;" gives 5000. A header
    // that cannot be opened yields no lines and ends in the failure below.
    if (at != std::string::npos) return std::stoll(line.substr(at + key.size()));
  }
  ADD_FAILURE() << "no work-array ceiling in " << header;
  return 0;
}

SolverRun run_solver(const CaseDirectory& dir, double time_limit_seconds,
                     const Environment& environment) {
  return run_solver(dir, RunOptions{.time_limit_seconds = time_limit_seconds,
                                    .environment = environment});
}

SolverRun run_solver(const CaseDirectory& dir, const RunOptions& options) {
  const std::string binary = solver_binary();
  if (!std::filesystem::exists(binary)) {
    // ADD_FAILURE does not stop the test, so the caller goes on with a default result.
    ADD_FAILURE() << "no solver at " << binary << ": build the braxo target";
    return {};
  }
  SolverRun run = run_program(binary, {}, dir.path(), options);
  if (run.timed_out)
    ADD_FAILURE() << "the solver ran past the time limit of " << options.time_limit_seconds
                  << " s in " << dir.path() << " and was killed; its standard output:\n"
                  << run.out;
  return run;
}

std::string read_text_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "cannot read " << path;
    return {};
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> read_text_lines(const std::string& path) {
  // An unreadable file gives no lines, just as an empty one does, but also records a test failure.
  return text_lines(read_text_file(path));
}

// Empty lines are kept, but a final newline adds none: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> text_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace braxo::testing_support
