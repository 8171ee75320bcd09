// Case kit: running a program in a directory with a time limit, capturing its output.
#include "support/run_solver.hpp"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace braxo::testing_support {
namespace {

using Clock = std::chrono::steady_clock;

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
    for (const auto& [n, v] : changes) replaced = replaced || n == name;
    if (!replaced) env.push_back(entry);
  }
  for (const auto& [n, v] : changes) env.push_back(n + "=" + v);
  return env;
}

int exit_status_of(int wait_status) {
  if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
  return -1;
}

}  // namespace

SolverRun run_program(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& directory, double time_limit_seconds,
                      const Environment& environment) {
  SolverRun run;
  int out_pipe[2], err_pipe[2];
  if (pipe2(out_pipe, O_CLOEXEC) != 0) {
    run.exit_status = 127;
    run.err = std::string("cannot make a pipe: ") + std::strerror(errno);
    return run;
  }
  if (pipe2(err_pipe, O_CLOEXEC) != 0) {
    close(out_pipe[0]);
    close(out_pipe[1]);
    run.exit_status = 127;
    run.err = std::string("cannot make a pipe: ") + std::strerror(errno);
    return run;
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> env_entries = environment_with(environment);
  std::vector<char*> envp;
  for (std::string& e : env_entries) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  const int spawned =
      posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (spawned != 0) {
    close(out_pipe[0]);
    close(err_pipe[0]);
    run.exit_status = 127;
    run.err = "cannot start " + program + " in " + directory + ": " + std::strerror(spawned);
    return run;
  }

  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(time_limit_seconds));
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
    const int ready = poll(fds, 2, wait_ms);
    if (ready < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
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
  }

  // The output is closed; the program may still be running.
  int status = 0;
  while (!run.timed_out) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) break;
    if (milliseconds_until(deadline) == 0)
      run.timed_out = true;
    else
      usleep(2000);
  }
  if (run.timed_out) {
    kill(pid, SIGKILL);
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  for (pollfd& p : fds)
    if (p.fd >= 0) close(p.fd);
  run.exit_status = exit_status_of(status);
  return run;
}

std::string solver_binary() {
  const char* dir = std::getenv("BRAXO_BINARY_DIR");
  if (dir != nullptr && *dir != '\0') return std::string(dir) + "/bin/braxo";
  return std::string(BRAXO_BUILD_TREE) + "/bin/braxo";
}

SolverRun run_solver(const CaseDirectory& dir, double time_limit_seconds,
                     const Environment& environment) {
  const std::string binary = solver_binary();
  if (!std::filesystem::exists(binary)) {
    ADD_FAILURE() << "no solver at " << binary << ": build the braxo target";
    return {};
  }
  SolverRun run = run_program(binary, {}, dir.path(), time_limit_seconds, environment);
  if (run.timed_out)
    ADD_FAILURE() << "the solver ran past the time limit of " << time_limit_seconds << " s in "
                  << dir.path() << " and was killed; its standard output:\n"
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
  const std::string text = read_text_file(path);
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
