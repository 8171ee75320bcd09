// The signals that ask a run to stop, taken as such a request: the handler notes the signal,
// nothing more. A file-size limit makes a write fail instead of ending the process.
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
  // Restarted: a write to a terminal or a pipe that the signal meets goes on and is no failure.
  // A wait that may never end (input from a pipe) polls and looks at the noted signal instead.
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaction(signal, &action, nullptr);
  // A write beyond the file-size limit then fails with EFBIG, which the writer reports with the
  // file's name, as it reports a full disk.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, nullptr);
}

int interrupt_signal() { return noted_signal; }

std::string signal_name(int signal) {
  switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    case SIGPIPE: return "SIGPIPE";
    default: return "signal " + std::to_string(signal);
  }
}

void clear_interrupt() { noted_signal = 0; }

}  // namespace braxo::sys
