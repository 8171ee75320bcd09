// End of run (BRXOUT) and end of program (WAYOUT).
#include "util/messages/stop.hpp"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/gui/message_box.hpp"
#include "platform/recio/recio.hpp"
#include "platform/sys/sys.hpp"
#include "rundata/blocks.hpp"
#include "rundata/file_references.hpp"
#include "rundata/reference_units.hpp"
#include "rundata/run_state.hpp"
#include "util/files/file_opening.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/startup_trace.hpp"
#include "util/messages/text_window.hpp"

namespace braxo {
namespace {

// Per-process: the most severe exit status of the runs ended so far.
int worst_exit_status = 0;

constexpr int STOP_FILE_REF = 26;     // the stop file read during the run
constexpr int STOP_FILE_UNIT = 50;

// A stop file read during the run is closed before anything else is written.
void close_stop_file() {
  FREFTB[STOP_FILE_REF].LU = STOP_FILE_UNIT;
  CLOSEF(STOP_FILE_REF);
}

void write_distillation_record() {
  const int32_t unit = written_unit(DISTILLATION_REF);
  if (!DISTIL || unit <= 0 || !recio::unit_is_open(unit)) return;
  recio::write_formatted(unit, "(1X,A)", {"Error stop. Check data."});
  WRLINE(" error stop");
  recio::write_formatted(unit, "(1X,A,I5,A,I5)", {"irun = ", IRUNN, "; libref = ", LIBREF});
}

// A line of the printed output that RESULT holds too while the printed output is still the
// window (a stop before the run's data are read): how the run ended is found in RESULT.
void to_printed_output_and_result(const std::string& line) {
  WRLINE(line);
  if (const int32_t result = result_unit_apart(); result > 0) recio::write_line(result, line);
}

// An error stop announces itself on the screen unit and leaves its message in RESULT: the
// message comes first on the screen unit as well, so that the reason is seen where the stop is.
void show_stop_message() {
  for (const std::string& line : take_stop_message()) WINLIN(line, true);
}

// The error stop's own lines: its message and announcement on the screen unit, the line
// " error stop" in RESULT.
void announce_error_stop() {
  show_stop_message();
  // A result file that could not be opened or written holds no message: the screen has it.
  const int32_t result = reference_unit(RESULT_REF);
  const bool result_lost =
      result > 0 && (!recio::unit_is_open(result) || recio::unit_write_error(result) != 0);
  WINLIN(result_lost ? " Error stop. The result file could not be written: see above."
                     : " Error stop. See message in RESULT.",
         true);
  to_printed_output_and_result(" error stop");
}

}  // namespace

int exit_status_for_code(int32_t code) {
  switch (code) {
    case 0: return 0;
    case 2: return 2;
    case 3: return 3;
    default: return 1;
  }
}

int process_exit_status() { return worst_exit_status; }

void note_run_end(int32_t code) {
  worst_exit_status = std::max(worst_exit_status, exit_status_for_code(code));
}

void reset_process_exit_status() { worst_exit_status = 0; }

namespace {

// BRXOUT's texts and end-of-run steps for every code. True while runs of the multi-run remain:
// then only this run ends. Otherwise the picture of the last run is closed.
bool end_run(int32_t icode) {
  trace_startup({"in brxout, i=", icode});
  close_stop_file();

  if (icode == 0) {
    WINLIN(" Normal stop reached in program.", true);
    WINLIN(recio::format_text("(1X,A,I9,A)",
                              {"Clock time of this run was", run_clock_seconds, " seconds."}),
           true);
  } else if (icode == 1) {
    announce_error_stop();
    write_distillation_record();
    begin_stop_message();  // the stop's own lines are no message of a later stop
  } else if (icode == 2) {
    // A termination says why where it is announced, as an error stop does.
    show_stop_message();
  }
  trace_startup({"in brxout, after writing"});
  note_run_end(icode);

  if (IMAIN < NRUN) {
    // The loops of the run are zeroed so that a caller that inspects them sees the run as over.
    LSWEEP = 0;
    LSTEP = 0;
    LITHYD = 0;
    return true;
  }

  close_open_picture();
  trace_startup({"in brxout, after grclzz"});
  return false;
}

// WAYOUT's texts and the closing of the files, for every code.
void end_program(int32_t icode) {
  close_stop_file();

  switch (icode) {
    case 0:
      if (!normal_stop_line_written && IGRFON <= 0) {
        WINLIN("  Normal stop reached in program  ", true);
        normal_stop_line_written = true;
      }
      break;
    case 1:
      // The program's error stop is announced as a run's is, then closed by its own line.
      announce_error_stop();
      WINLIN("  ERROR STOP REACHED CHECK DATA.      ", true);
      break;
    case 2:
      show_stop_message();
      WINLIN("  ERROR STOP REACHED. RUN TERMINATED. ", true);
      break;
    case 3: WINLIN("  RUN ABORTED BY THE USER.            ", true); break;
    default: break;
  }

  for (int32_t ref = 2; ref <= MAXREF; ++ref)
    if (ref != 6) CLOSIF(ref);

  WAITRT();
}

}  // namespace

void error_stop(int32_t code, StopScope scope) {
  // A failure while an interrupt is pending is most likely the interrupt's own doing (a wait
  // for input that the signal broke off): the run ends as interrupted.
  if (code != 3) poll_interrupt();
  if (scope == StopScope::run) {
    // A failed run unwinds to the run loop instead of computing on with a failed result.
    if (end_run(code)) throw RunStop{code};
    trace_startup({"in brxout, calling wayout"});
    // An error stop has already said " Error stop. See message in RESULT.": no second closing
    // line.
    code = code <= 1 ? -1 : code;
  }
  end_program(code);
  end_open_graphics();
  note_run_end(code);
  throw ProgramStop{code, process_exit_status()};
}

int BRXOUT(int32_t icode) {
  if (icode != 0) error_stop(icode);
  end_run(0);
  return 0;
}

int WAYOUT(int32_t icode) {
  if (icode != 0) error_stop(icode, StopScope::program);
  end_program(0);
  return 0;
}

void immediate_stop() {
  // No closing lines, but the message that led here is seen on the screen unit as well.
  show_stop_message();
  note_run_end(1);
  throw ProgramStop{1, process_exit_status()};
}

void immediate_stop_closing_units() {
  show_stop_message();
  recio::close_all_units();
  immediate_stop();
}

void poll_interrupt() {
  const int signal = sys::interrupt_signal();
  if (signal == 0) return;
  const std::string where =
      ISWEEP > 0 ? recio::format_text("(' at sweep',I7,' of time step',I7,'.')", {ISWEEP, ISTEP})
                 : std::string(" before its first sweep.");
  const std::string lines[] = {" Run interrupted by " + sys::signal_name(signal) + where,
                               " The previous field files are kept."};
  // A signal from the process's first instant on is taken: before the settings have set up the
  // screen, nothing would show the lines but standard error. Until then the screen's unit may
  // still be the message file lunit6, which nobody watches: the screen is standard output.
  const int32_t screen = screen_unit();
  const bool no_screen = screen <= 0 || !recio::unit_is_open(screen) ||
                         recio::unit_file(screen) != "/dev/stdout";
  for (const std::string& line : lines) {
    to_printed_output_and_result(line);
    if (LUPRT != screen_unit()) WINLIN(line, true);
    if (no_screen) std::fprintf(stderr, "%s\n", line.c_str());
  }
  if (no_screen) std::fflush(stderr);
  close_open_picture();
  WAYOUT(3);
}

void check_printed_output() {
  if (LUPRT == screen_unit() || recio::unit_write_error(LUPRT) == 0) return;
  // Nothing more can be written there: the unit is closed now, and what it lost is reported.
  const std::string file = recio::unit_file(LUPRT);
  const int status = recio::close_unit(LUPRT);
  report_file_not_written(file, recio::failure_reason(status), true);
  WAYOUT(1);
}

void poll_stop_requests() {
  poll_interrupt();
  check_printed_output();
}

void report_file_not_written(std::string_view file, std::string_view reason,
                             bool printed_output) {
  std::string text = "The file " + std::string(file) + " could not be written whole: " +
                     std::string(reason) + ".";
  if (printed_output) {
    text += "\nThe last lines of the printed output:";
    for (const std::string& line : recent_printed_lines()) text += "\n" + line;
  }
  gui::message_box(text, "Error");
  note_run_end(1);
}

}  // namespace braxo
