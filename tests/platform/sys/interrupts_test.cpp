// SIGINT and SIGTERM are noted, not obeyed: the program decides where it stops.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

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
  clear_interrupt();
  ASSERT_EQ(kill(getpid(), SIGINT), 0);
  EXPECT_EQ(interrupt_signal(), SIGINT);
  EXPECT_EQ(signal_name(SIGINT), "SIGINT");
  EXPECT_EQ(signal_name(SIGTERM), "SIGTERM");
  EXPECT_EQ(signal_name(SIGHUP), "signal " + std::to_string(SIGHUP));
  clear_interrupt();
  signal(SIGINT, SIG_DFL);
  signal(SIGTERM, SIG_DFL);
}

}  // namespace
}  // namespace braxo::sys
