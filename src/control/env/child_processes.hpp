// Starting other programs, directly or through a generated batch file, waiting for them, and
// reading the program's own command line.
//
// A command line is split into words the way the family's programs split theirs: a double quote
// switches the in-quotes state and is never part of a word, a blank outside quotes ends a word, a
// blank inside quotes belongs to it. The first word names the program (a name ending in ".bat" is
// a batch file, run by /bin/sh); the others are its arguments as they stand.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sys/sys.hpp"

namespace braxo {

// ---- The process table (lives for the process) ---------------------------------------------------
inline constexpr int32_t PROCESS_SLOTS = 10;
inline constexpr int32_t PROCESS_STARTED = 32;  // STATUS of a launch that started its process

struct ProcessSlot {
  sys::ChildProcess child;
  int32_t in_use = 0;
};
inline ProcessSlot process_table[PROCESS_SLOTS + 1];  // slots 1..10

// The words of a command line by the split rule above; `limit` characters are looked at.
std::vector<std::string> command_words(std::string_view line, std::size_t limit = std::string::npos);

// ---- Low-level operations --------------------------------------------------------------------------
void PRCCLR();  // all ten slots free
void PRCSWP();  // frees the slots whose process has ended
// Starts command line cmd (show is the window-show code, which nothing here uses) in the first
// free slot; with all ten in use it still starts, unrecorded. Returns the process number, or 0
// after the failure box (the system's text and the command, cut to 200 characters, captioned
// "Error").
long PRCSTA(std::string_view cmd, int32_t show);
// status 32 when the process was started, 0 when not; PRCWAT also waits for it to end.
void PRCRUN(std::string_view cmd, int32_t show, int32_t& status);
void PRCWAT(std::string_view cmd, int32_t show, int32_t& status);
// The program's command line: the number of its arguments (the program name not counted), and
// the n-th one (empty when there are fewer). The line is the program's arguments joined by blanks,
// an argument holding a blank in quotes; 255 characters of it are looked at.
int32_t ARGCNT();
void ARGGET(int32_t n, std::string& text);
// The current directory into buf (len characters of room, blank-padded); len becomes its length,
// which is also the result.
int32_t CWDGET(std::span<char> buf, int32_t& len);
// Copies src to dst, replacing dst; non-zero on success.
int32_t CPYFIL(std::string_view src, std::string_view dst);

// ---- Launching on blank-padded texts ----------------------------------------------------------
void RUNCMD(std::string_view cmd, int32_t show, int32_t& status);
void RUNCM2(std::string_view cmd, int32_t show, int32_t& status);
void RUNWAT(std::string_view cmd, int32_t show, int32_t& status);
// A command naming a batch file (holding ".bat") runs through "exec.bat"; a command whose program
// has no extension and does not start is tried again with ".com", then ".bat", after its first
// word.
void RUNBAT(std::string_view cmd, int32_t& status);
// Appends ".bat" to the name unless it holds ".BAT" in any case (within its length).
void BATSUF(std::string& name);
// prog (its "\" made "/", and with isbat = 1 the ".bat" suffix), a blank and args, through
// RUNBAT; status -1.
void RUNPTH(std::string_view prog, std::string_view args, int32_t isbat, int32_t& status);
void RUNPRG(std::string_view prog, std::string_view args, int32_t& status);
int32_t ARGNUM();
// The n-th argument in the text's length (blank-padded or cut, through an 80-character field).
void ARGTXT(int32_t n, std::string& text);
// As ARGTXT, blank when the program has fewer than n arguments; the count is kept.
void ARGOPT(int32_t n, std::string& text);
inline int32_t argument_count = 0;  // the count ARGOPT found last

}  // namespace braxo
