// SIGINT and SIGTERM taken as a request to stop: the handler notes the signal, nothing more.
#include <signal.h>

#include <csignal>
#include <string>

#include "platform/sys/sys.hpp"

namespace braxo::sys {

namespace {

// Process-wide: written by the handler, read by the program between its steps.
volatile std::sig_atomic_t noted_signal = 0;

extern "C" void note_interrupt(int signal) {
  if (noted_signal == 0) noted_signal = signal;
}

}  // namespace

void catch_interrupts() {
  struct sigaction action {};
  action.sa_handler = note_interrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

int interrupt_signal() { return noted_signal; }

std::string signal_name(int signal) {
  switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    default: return "signal " + std::to_string(signal);
  }
}

void clear_interrupt() { noted_signal = 0; }

}  // namespace braxo::sys
