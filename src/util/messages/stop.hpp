// End of run and error stop.
//
// BRXOUT(code) ends the current run: 0 normal end, 1 error stop (the message is already
// written), 2 run terminated, 3 run aborted by the user. An error stop (1 or 2, and the
// immediate stops below) first shows on the screen unit the message lines that it left in
// RESULT (take_stop_message). WAYOUT(code) ends the program. Both write
// their texts first; then, instead of returning into a computation that has failed, they unwind
// to the run loop (RunStop) or to the process entry (ProgramStop), which carry out the remaining
// end-of-run and end-of-program steps. Neither exception derives from std::exception, so no
// general handler swallows a stop by accident.
//
// Only a normal end (code 0) returns. Every other end goes through `error_stop`, which is
// declared [[noreturn]]: a routine that stops on bad input calls it and needs no dead return
// after it.
#pragma once

#include <cstdint>
#include <string_view>

namespace braxo {

// Thrown by BRXOUT for a non-zero code while runs of a multi-run remain: the run loop catches
// it, finishes the current run and goes on with the next.
struct RunStop {
  int32_t code;
};

// Thrown by WAYOUT for a non-zero code: the process entry catches it, closes every unit and
// ends the process with `exit_status`.
struct ProgramStop {
  int32_t code;
  int exit_status;
};

// Exit status of the process for an end code: 0 normal, 1 error stop (codes 1, -1 and other
// values), 2 run terminated, 3 aborted by the user.
int exit_status_for_code(int32_t code);

// The status the process ends with: 0 until some run ends abnormally, then the most severe
// status seen (3 abort > 2 terminate > 1 error).
int process_exit_status();
void note_run_end(int32_t code);
void reset_process_exit_status();  // for a fresh start of the run loop (tests)

// What an abnormal end stops: the current run (the next run of a multi-run goes on; after the
// last run the program ends) or the whole program at once.
enum class StopScope { run, program };

// The end for a non-zero code (1 error stop, 2 run terminated, 3 aborted by the user; WAYOUT
// also takes -1, an error stop whose closing line is already written): for StopScope::run what
// BRXOUT does, for StopScope::program what WAYOUT does. Never returns.
[[noreturn]] void error_stop(int32_t code, StopScope scope = StopScope::run);

// A normal end (code 0) returns 0; any other code is error_stop's, of a run (BRXOUT) or of the
// program (WAYOUT).
int BRXOUT(int32_t icode);
int WAYOUT(int32_t icode);

// An immediate stop of the program after a message of its own (a settings file that cannot be
// read, say): no closing lines; the process entry closes every unit; exit status 1.
[[noreturn]] void immediate_stop();
// The same with every unit closed before the stop unwinds, so that the last records reach their
// files whoever catches the stop.
[[noreturn]] void immediate_stop_closing_units();

// SIGINT, SIGTERM, SIGHUP and SIGPIPE are the user's abort. When one has arrived: a line to the
// printed output and the screen unit saying at which sweep (or that before the first) the run
// was interrupted and that the previous field files are kept, then the end of the program as
// after the monitor's abort (WAYOUT 3, exit status 3); a field, grid or geometry file being
// written is given up. Called where the run can stop in order: after every slab, between the
// blocks of a file written whole, and by every error stop (a wait for input that the signal
// broke off fails, and the run ends as interrupted).
void poll_interrupt();
// The printed output (RESULT) could not be written (a full disk): the file and the system's
// reason, with the last lines meant for it, go to standard error, and the program ends with an
// error stop. Called after every slab.
void check_printed_output();
// Both checks of the main loop, after every slab.
void poll_stop_requests();
// A file closed by reference did not reach the disk whole (the system's reason): reported on
// standard error, with the last lines of the printed output when it is the printed output, and
// the process ends with an error status however the runs ended.
void report_file_not_written(std::string_view file, std::string_view reason, bool printed_output);

// Process-wide flag of WAYOUT: the normal-stop line has been written.
inline bool normal_stop_line_written = false;

// Whole seconds of clock time of the current run, left by the run summary for BRXOUT.
inline int32_t run_clock_seconds = 0;

}  // namespace braxo
