// System services: clocks, sleeping, files and directories, child processes.
//
// A thin layer over the C++ standard library and POSIX, shaped after what the solver asks of
// its host: elapsed and CPU seconds for the timing tables, the date and time pieces printed in
// banners and run summaries, file existence for the trigger files, a wildcard directory search,
// and starting another program and polling it until it ends.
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

// Wall-clock date and time, local time, down to hundredths of a second.
struct DateTime {
  int year = 0;      // four digits
  int month = 0;     // 1..12
  int day = 0;       // 1..31
  int hour = 0;      // 0..23
  int minute = 0;
  int second = 0;
  int hundredths = 0;
};
DateTime now();

void sleep_milliseconds(int milliseconds);

// Uniform pseudo-random numbers in [0, 1). The generator is seeded from the clock on first use
// unless seed_random() was called.
void seed_random(uint32_t seed);
double random_uniform();

// ---- Files and directories -------------------------------------------------------------------
// Results: 0 for success, otherwise a positive number (the system's error code where there is
// one). Nothing here prints.
bool file_exists(std::string_view path);       // any kind of entry
bool is_directory(std::string_view path);
int64_t file_size(std::string_view path);      // -1 when absent
int64_t file_modified_time(std::string_view path);  // seconds since the epoch, -1 when absent
int copy_file(std::string_view from, std::string_view to);  // replaces `to`
int delete_file(std::string_view path);        // absent file: success
int rename_file(std::string_view from, std::string_view to);
int make_directory(std::string_view path);
int remove_directory(std::string_view path);
int change_directory(std::string_view path);
std::string current_directory();

struct DirectoryEntry {
  std::string name;            // the name within the directory, no path
  bool is_directory = false;
  int64_t size = 0;            // bytes, 0 for directories
  int64_t modified_time = 0;   // seconds since the epoch
};
// Entries of `directory` whose names match `pattern` ('*' any run of characters, '?' one
// character; case-sensitive), sorted by name; "." and ".." are never listed.
std::vector<DirectoryEntry> list_directory(std::string_view directory, std::string_view pattern);
bool wildcard_match(std::string_view pattern, std::string_view name);

// ---- Child processes -------------------------------------------------------------------------
// A program started by start_process runs alongside the solver; poll_process tells whether it
// has ended. The command line is run by the system shell.
inline constexpr int STILL_ACTIVE = 259;  // poll answer while the child is running

struct ChildProcess {
  long pid = 0;
  bool ended = false;
  int exit_code = 0;
};
// 0 when the process was started.
int start_process(std::string_view command_line, ChildProcess& child);
// STILL_ACTIVE while running, else the exit code (128 + signal number after a signal).
int poll_process(ChildProcess& child);
// Waits, polling every `poll_milliseconds`, until the child ends; returns its exit code.
int wait_process(ChildProcess& child, int poll_milliseconds = 100);

}  // namespace braxo::sys
