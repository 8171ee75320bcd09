// System services: clocks, sleeping, files and directories, child processes.
//
// A thin layer over the C++ standard library and POSIX, shaped after what the solver asks of
// its host: elapsed and CPU seconds for the timing tables, the date and time pieces printed in
// banners and run summaries, file existence for the trigger files, a wildcard directory search,
// a folder's claim by one run, and starting another program and polling it until it ends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace braxo::sys {

// ---- Clocks -----------------------------------------------------------------------------------
// Seconds on a monotonic clock since the first call in this process.
double elapsed_seconds();
// Processor time used by this process, in seconds.
double cpu_seconds();

// Wall-clock date and time, local time, down to the millisecond.
struct DateTime {
  int year = 0;          // four digits
  int month = 0;         // 1..12
  int day = 0;           // 1..31
  int hour = 0;          // 0..23
  int minute = 0;        // 0..59
  int second = 0;        // 0..59
  int hundredths = 0;    // 0..99
  int milliseconds = 0;  // 0..999, the same instant to the millisecond (hundredths = this / 10)
};
DateTime now();

// Zero or a negative count returns at once.
void sleep_milliseconds(int milliseconds);

// Uniform pseudo-random numbers in [0, 1). The generator is seeded from the clock on first use
// unless seed_random() was called.
void seed_random(uint32_t seed);
double random_uniform();

// ---- Files and directories -------------------------------------------------------------------
// Results: 0 for success, otherwise a positive number (the system's error code where there is
// one). Nothing here prints. An empty path or one holding a NUL names no entry.
bool file_exists(std::string_view path);       // any kind of entry
bool is_directory(std::string_view path);
// What the entry at `path` is when it is no regular file: "a symbolic link" (only when links are
// not followed), "a folder", "a pipe", "a socket" or "a device". Empty for a regular file, and
// for a name that leads to no entry.
std::string not_a_regular_file(std::string_view path, bool follow_links);
int64_t file_size(std::string_view path);      // -1 when absent, 0 for a directory
int64_t file_modified_time(std::string_view path);  // seconds since the epoch, -1 when absent
// Replaces `to` only once the whole copy is written; a failed copy leaves `to` as it was.
int copy_file(std::string_view from, std::string_view to);
int delete_file(std::string_view path);        // absent file: success; never removes a directory
int rename_file(std::string_view from, std::string_view to);  // replaces an existing file `to`
int make_directory(std::string_view path);
int remove_directory(std::string_view path);
int change_directory(std::string_view path);
std::string current_directory();               // empty when it cannot be read
// The path the current directory had when it has been removed meanwhile (current_directory is
// then empty); empty when it is there or not known.
std::string removed_current_directory();
// The process's limit on its address space (ulimit -v) in bytes; -1 when none is set.
long long address_space_limit();
std::string executable_path();                 // the running program's file; empty when unknown

struct DirectoryEntry {
  std::string name;            // the name within the directory, no path
  bool is_directory = false;
  int64_t size = 0;            // bytes, 0 for directories
  int64_t modified_time = 0;   // seconds since the epoch
};
// Entries of `directory` whose names match `pattern` ('*' any run of characters, '?' one
// character; case-sensitive; a dot is an ordinary character), sorted by name; "." and ".." are
// never listed. A missing or unreadable directory, or an empty name, gives an empty list: pass
// "." for the current directory.
std::vector<DirectoryEntry> list_directory(std::string_view directory, std::string_view pattern);
bool wildcard_match(std::string_view pattern, std::string_view name);
// The directory exists and its entries can be listed.
bool directory_listable(std::string_view directory);

// ---- One run per folder -----------------------------------------------------------------------
// A process claims a folder through a marker file in it, which it holds locked while it lives and
// removes at release_folder. The system drops the lock when the process ends, however it ends, so
// a marker left by a killed process claims nothing: the next claim takes it over. Any user can
// lock the marker (it is made readable by all, and a marker of another user is locked through a
// read-only descriptor). The marker names its holder (process id and start time) for a process
// that finds the folder busy; a holder that has ended meanwhile is not named.
struct FolderHolder {
  long pid = 0;         // 0 when the marker does not say
  std::string started;  // "YYYY-MM-DD hh:mm:ss", local time
};
// A marker that is no regular file of its own (a symbolic link, a pipe, a folder, a file with
// another name as well: a hard link) is refused, neither followed nor written: planted in a
// folder that others may write, it would make the run write wherever it leads.
struct FolderClaim {
  enum Result { Claimed, Busy, NotPossible, NotAFile };
  Result result = NotPossible;
  FolderHolder holder;  // Busy: the process that holds the folder (pid 0 when not known)
  int error = 0;        // NotPossible: the system's error code (the folder takes no new file...)
  std::string what;     // NotAFile: what the marker is ("a symbolic link", "a folder", "a file
                        // with 2 names (a hard link)", ...)
};
// `marker` is the marker file's path. A process holds one claim: a new one releases the old.
FolderClaim claim_folder(std::string_view marker);
// Removes the marker and ends the claim; nothing when none is held.
void release_folder();

// ---- Interrupts -------------------------------------------------------------------------------
// SIGINT, SIGTERM, SIGHUP (the terminal went away) and SIGPIPE (the reader of the output went
// away) become a request to stop instead of ending the process at once: the handler only notes
// the signal, and the program looks at interrupt_signal() where it can stop in order. System
// calls the signal meets are restarted, so a write to a terminal or a pipe never fails of it; a
// wait for input that may never come (a pipe without a writer) polls and looks at
// interrupt_signal() meanwhile. SIGXFSZ is ignored, so a write beyond the file-size limit fails with EFBIG and is
// reported as a full disk is.
void catch_interrupts();
// 0 until one of those signals has arrived; then the number of the first that did.
int interrupt_signal();
// "SIGINT", "SIGTERM", "SIGHUP", "SIGPIPE", or "signal n" for another number.
std::string signal_name(int signal);
// Forgets a noted signal (a fresh start of the program's run, in tests).
void clear_interrupt();

// ---- Child processes -------------------------------------------------------------------------
// A program started by start_process runs alongside the solver; poll_process tells whether it
// has ended. The command line is run by the system shell (/bin/sh -c), so a command the shell
// cannot find ends with 127. A child must be polled until it has ended, or it stays a zombie.
inline constexpr int STILL_ACTIVE = 259;  // poll answer while the child is running

struct ChildProcess {
  long pid = 0;
  bool ended = false;
  int exit_code = 0;
};
// 0 when the process was started; otherwise the system's error code, and `child` is marked ended
// with exit code -1. An empty or all-blank command line is refused (EINVAL).
int start_process(std::string_view command_line, ChildProcess& child);
// Never blocks. STILL_ACTIVE while running, else the exit code (128 + signal number after a
// signal); the ended child is reaped on that poll, and later polls repeat its exit code. A child
// that was never started, or that this process can no longer wait for, answers -1.
int poll_process(ChildProcess& child);
// Waits, polling every `poll_milliseconds` (at least 1), until the child ends; returns its exit
// code as poll_process does.
int wait_process(ChildProcess& child, int poll_milliseconds = 100);

// A program started without the shell: arguments[0] is the program, looked for along PATH when
// it holds no '/', and the rest are its arguments as they stand. 0 when the program was started;
// otherwise the system's error code (ENOENT for a program that is not there), and `child` is
// marked ended with exit code -1.
int start_program(const std::vector<std::string>& arguments, ChildProcess& child);
// Blocks in the system's wait until the child ends; returns its exit code as poll_process does.
int wait_for_exit(ChildProcess& child);

// The system's text of an error code.
std::string error_text(int code);

// ---- The program's own command line ------------------------------------------------------------
// The arguments the process was started with, the program name first (read from the system once;
// a test may set them).
const std::vector<std::string>& program_arguments();
void set_program_arguments(std::vector<std::string> arguments);

}  // namespace braxo::sys
