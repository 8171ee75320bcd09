/*
 * Checks starting shell commands as child processes and collecting their exit codes by polling or
 * waiting. A ChildProcess carries the state between calls: once the child has ended and been
 * reaped, the exit code is answered from there. A child that was never started gives -1 and must
 * not disturb other children.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cerrno>

#include "platform/sys/sys.hpp"

namespace braxo::sys {
namespace {

// True once the process has gone entirely, zombie included.
bool process_gone(long pid) { return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

TEST(SysProcesses, ExitCodesComeBackThroughPoll) {
  struct Case {
    const char* command;
    int exit_code;
  };
  // 127 is the shell's code for a command it can't find. A death by signal is given as 128 plus
  // the signal number, so the shell that kills itself with signal 9 gives 137.
  const Case cases[] = {
      {"exit 3", 3},
      {"true", 0},
      {"braxo_no_such_command_here 2>/dev/null", 127},
      {"kill -9 $$", 128 + 9},
      {"echo 'quoted; and piped' | grep -q piped", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    ChildProcess child;
    ASSERT_EQ(start_process(c.command, child), 0);
    ASSERT_GT(child.pid, 0);
    EXPECT_EQ(wait_process(child, 5), c.exit_code);
    EXPECT_TRUE(child.ended);
    // A zombie still accepts signal 0, so ESRCH shows that the child was reaped as well as ended.
    EXPECT_TRUE(process_gone(child.pid)) << "the ended child was not reaped";
    EXPECT_EQ(poll_process(child), c.exit_code) << "a later poll forgot the exit code";
  }
}

TEST(SysProcesses, RunningChildIsStillActiveAndPollDoesNotBlock) {
  ChildProcess child;
  ASSERT_EQ(start_process("sleep 0.2", child), 0);
  const double start = elapsed_seconds();
  EXPECT_EQ(poll_process(child), STILL_ACTIVE);
  EXPECT_LT(elapsed_seconds() - start, 0.05) << "poll waited for the child";
  EXPECT_FALSE(child.ended);

  int code = STILL_ACTIVE;
  while ((code = poll_process(child)) == STILL_ACTIVE && elapsed_seconds() - start < 5.0) {
    sleep_milliseconds(10);
  }
  EXPECT_EQ(code, 0);
  // Less than the 0.2 seconds slept, because the clock was read after the child had started.
  EXPECT_GE(elapsed_seconds() - start, 0.15);
  EXPECT_TRUE(process_gone(child.pid));
}

TEST(SysProcesses, RefusedOrNeverStartedChildEndsWithoutHanging) {
  for (const char* command : {"", "   "}) {
    ChildProcess child;
    EXPECT_GT(start_process(command, child), 0) << '"' << command << '"';
    EXPECT_EQ(wait_process(child, 0), -1);
  }
  ChildProcess with_nul;
  // The length is given because a view made from the literal alone would stop at the NUL and hold
  // a valid "exit 0": 6 + 1 + 8 = 15 bytes.
  EXPECT_GT(start_process(std::string_view("exit 0\0rm -rf x", 15), with_nul), 0);
  EXPECT_EQ(poll_process(with_nul), -1);
}

TEST(SysProcesses, PollingAnUnstartedChildLeavesOtherChildrenAlone) {
  ChildProcess real;
  ASSERT_EQ(start_process("exit 5", real), 0);
  // Wait until it has ended but keep it unreaped, so a stray wait for "any child" would take it.
  siginfo_t info{};
  ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(real.pid), &info, WEXITED | WNOWAIT), 0);

  ChildProcess never_started;
  EXPECT_EQ(poll_process(never_started), -1);
  EXPECT_EQ(poll_process(real), 5);
}

}  // namespace
}  // namespace braxo::sys
