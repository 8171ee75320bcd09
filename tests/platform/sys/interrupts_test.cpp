// The signals that ask a run to stop are noted, not obeyed: the program decides where it stops.
// A file-size limit makes a write fail instead of ending the process.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "platform/sys/sys.hpp"

namespace braxo::sys {
namespace {

TEST(InterruptSignals, AreNotedAndTheProgramGoesOn) {
  clear_interrupt();
  catch_interrupts();
  EXPECT_EQ(interrupt_signal(), 0);
  ASSERT_EQ(raise(SIGTERM), 0);
  EXPECT_EQ(interrupt_signal(), SIGTERM);
  // The first signal is the one that counts.
  ASSERT_EQ(raise(SIGINT), 0);
  EXPECT_EQ(interrupt_signal(), SIGTERM);
  // The terminal or the reader of the output gone: the same request to stop.
  const struct {
    int signal;
    const char* name;
  } signals[] = {
      {SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGPIPE, "SIGPIPE"}};
  for (const auto& s : signals) {
    clear_interrupt();
    ASSERT_EQ(kill(getpid(), s.signal), 0);
    EXPECT_EQ(interrupt_signal(), s.signal) << s.name;
    EXPECT_EQ(signal_name(s.signal), s.name);
  }
  EXPECT_EQ(signal_name(SIGUSR1), "signal " + std::to_string(SIGUSR1));
  clear_interrupt();

  // A write beyond the file-size limit fails with EFBIG; the process lives on.
  const std::string path =
      (std::filesystem::temp_directory_path() / ("braxo-fsize-" + std::to_string(getpid())))
          .string();
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  const rlimit limit = {10, saved.rlim_max};
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  std::FILE* file = std::fopen(path.c_str(), "w");
  ASSERT_NE(file, nullptr);
  const bool written = std::fputs("more than ten bytes", file) >= 0 && std::fflush(file) == 0;
  const int error = errno;
  std::fclose(file);
  setrlimit(RLIMIT_FSIZE, &saved);
  std::filesystem::remove(path);
  EXPECT_FALSE(written);
  EXPECT_EQ(error, EFBIG);
  EXPECT_EQ(interrupt_signal(), 0);

  for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ}) signal(s, SIG_DFL);
}

}  // namespace
}  // namespace braxo::sys
