// Child processes, batch files and the program's command line.
#include "control/env/child_processes.hpp"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "platform/gui/message_box.hpp"
#include "platform/recio/recio.hpp"
#include "util/word_types.hpp"
#include "util/misc/text_words.hpp"
#include "window/dialogs/path_routines.hpp"

namespace braxo {

namespace {

// RUNBAT holds its command in a field of this length, so RUNPTH, RUNPRG and the retries with a
// suffix cut their joined texts to the same length.
constexpr std::size_t COMMAND_LENGTH = 129;
constexpr std::size_t MESSAGE_LENGTH = 200;
constexpr std::size_t COMMAND_LINE_LOOKED_AT = 255;
constexpr int32_t BATCH_UNIT = 11;
constexpr std::string_view BATCH_FILE = "exec.bat";

// Launches beyond the ten slots: not recorded in the table, but reaped when they end so that no
// ended process is left behind.
std::vector<sys::ChildProcess> unrecorded;

// Only the last four characters count, in any case: "run.BAT" matches, "run.bat x" does not. The
// cast to unsigned char is needed because tolower is undefined for negative values.
bool ends_with_bat(std::string_view word) {
  if (word.size() < 4) return false;
  std::string tail(word.substr(word.size() - 4));
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".bat";
}

std::string cut(std::string_view text, std::size_t length) {
  return std::string(text.substr(0, std::min(text.size(), length)));
}

// The program's command line as one text: the arguments joined by blanks, one holding a blank in
// quotes, so that the split rule gives them back.
std::string joined_command_line() {
  std::string line;
  for (const std::string& a : sys::program_arguments()) {
    if (!line.empty()) line += ' ';
    line += a.find(' ') != std::string::npos ? "\"" + a + "\"" : a;
  }
  return line;
}

// Starts a split command line, a batch file through the shell.
int start_words(std::vector<std::string> words, sys::ChildProcess& child) {
  // With the shell put in front, the batch file becomes its first argument: {"a.bat", "x"} turns
  // into {"/bin/sh", "a.bat", "x"}.
  if (!words.empty() && ends_with_bat(words.front())) words.insert(words.begin(), "/bin/sh");
  return sys::start_program(words, child);
}

}  // namespace

// in_word is kept apart from the word's text so that an empty pair of quotes still yields a word.
// The line a "b c"d "" gives three words: a, then b cd, then an empty one.
std::vector<std::string> command_words(std::string_view line, std::size_t limit) {
  line = line.substr(0, std::min(line.size(), limit));
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  bool quoted = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      in_word = true;
    } else if (c == ' ' && !quoted) {
      if (in_word) words.push_back(word);
      word.clear();
      in_word = false;
    } else {
      word += c;
      in_word = true;
    }
  }
  // The last word has no blank after it to end it. An unclosed quote also ends here, with the rest
  // of the line in one word.
  if (in_word) words.push_back(word);
  return words;
}

// ---- Low-level operations ----------------------------------------------------------------------

void PRCCLR() {
  for (int32_t k = 1; k <= PROCESS_SLOTS; ++k) process_table[k].in_use = 0;
}

void PRCSWP() {
  for (int32_t k = 1; k <= PROCESS_SLOTS; ++k) {
    ProcessSlot& s = process_table[k];
    // The in_use test comes first because a freed slot still holds the record of its old process,
    // which must not be polled again.
    if (s.in_use == 1 && sys::poll_process(s.child) != sys::STILL_ACTIVE) s.in_use = 0;
  }
  std::erase_if(unrecorded, [](sys::ChildProcess& c) {
    return sys::poll_process(c) != sys::STILL_ACTIVE;
  });
}

long PRCSTA(std::string_view cmd, int32_t /*show*/) {
  // Sweeping before the launch gives back the slots of ended processes, so the search below can
  // reuse them.
  PRCSWP();
  sys::ChildProcess child;
  const int error = start_words(command_words(cmd), child);
  if (error != 0) {
    // The system's text comes first and the whole is cut again, so a long text leaves less room
    // for the command: 50 characters and the line break leave 149 of the 200.
    gui::message_box(cut(cut(sys::error_text(error), MESSAGE_LENGTH) + "\n" + std::string(cmd),
                         MESSAGE_LENGTH),
                     "Error");
    return 0;
  }
  for (int32_t k = 1; k <= PROCESS_SLOTS; ++k) {
    if (process_table[k].in_use == 0) {
      process_table[k] = {child, 1};
      return child.pid;
    }
  }
  unrecorded.push_back(child);
  return child.pid;
}

void PRCRUN(std::string_view cmd, int32_t show, int32_t& status) {
  status = PRCSTA(cmd, show) != 0 ? PROCESS_STARTED : 0;
}

void PRCWAT(std::string_view cmd, int32_t show, int32_t& status) {
  const long pid = PRCSTA(cmd, show);
  // Taken from the launch alone; how the process ends does not change it.
  status = pid != 0 ? PROCESS_STARTED : 0;
  if (pid == 0) return;
  for (int32_t k = 1; k <= PROCESS_SLOTS; ++k) {
    // A process number can be reused by the system, so a free slot with an old record must not
    // match. The slot stays marked after the wait, until a later PRCSWP.
    if (process_table[k].in_use == 1 && process_table[k].child.pid == pid) {
      sys::wait_for_exit(process_table[k].child);
      return;
    }
  }
  for (sys::ChildProcess& c : unrecorded) {
    if (c.pid == pid) sys::wait_for_exit(c);
  }
}

int32_t ARGCNT() {
  const std::vector<std::string> words = command_words(joined_command_line(), COMMAND_LINE_LOOKED_AT);
  // The first word is the program's name, so three words mean two arguments; an empty line gives
  // 0, not -1.
  return words.empty() ? 0 : static_cast<int32_t>(words.size()) - 1;
}

void ARGGET(int32_t n, std::string& text) {
  const std::vector<std::string> words = command_words(joined_command_line(), COMMAND_LINE_LOOKED_AT);
  // Word 0 is the program's name and is not handed out: n below 1 gives an empty text, as does n
  // beyond the last argument.
  text = n >= 1 && static_cast<std::size_t>(n) < words.size() ? words[static_cast<std::size_t>(n)]
                                                               : std::string();
}

int32_t CWDGET(std::span<char> buf, int32_t& len) {
  const std::string dir = sys::current_directory();
  std::fill(buf.begin(), buf.end(), ' ');
  std::copy_n(dir.begin(), std::min(dir.size(), buf.size()), buf.begin());
  // The full length is reported even when buf is shorter: a directory of 80 characters in a buffer
  // of 60 gives 60 characters and len 80, which tells the caller that it was cut.
  len = static_cast<int32_t>(dir.size());
  return len;
}

int32_t CPYFIL(std::string_view src, std::string_view dst) {
  // copy_file reports success as 0, so the result is turned round here.
  return sys::copy_file(src, dst) == 0 ? 1 : 0;
}

// ---- Launching on blank-padded texts ----------------------------------------------------------

void RUNCMD(std::string_view cmd, int32_t show, int32_t& status) {
  PRCRUN(trim_right(cmd), show, status);
}

void RUNCM2(std::string_view cmd, int32_t show, int32_t& status) { RUNCMD(cmd, show, status); }

void RUNWAT(std::string_view cmd, int32_t show, int32_t& status) {
  PRCWAT(trim_right(cmd), show, status);
}

void RUNBAT(std::string_view cmd_text, int32_t& status) {
  const std::string cmd = FixedText<COMMAND_LENGTH>(cmd_text).str();
  // The test is case-sensitive and looks at the whole command, arguments included.
  if (cmd.find(".bat") != std::string::npos) {
    recio::OpenOptions options;
    options.file = std::string(BATCH_FILE);
    options.status = recio::FileStatus::Replace;
    recio::open_unit(BATCH_UNIT, options);
    recio::write_line(BATCH_UNIT, "@echo off");
    recio::write_line(BATCH_UNIT, "call /vortanex/d_utils/d_windf/windf");
    recio::write_line(BATCH_UNIT, cmd);
    // The unit is closed before the launch so that the shell finds the complete file.
    recio::close_unit(BATCH_UNIT);
    RUNCMD(BATCH_FILE, 1, status);
  } else {
    RUNCMD(cmd, 1, status);
  }
  if (status >= PROCESS_STARTED || trim_right(cmd).empty()) return;

  // The program did not start: a first word without an extension may name a .com or .bat
  // program. The whole word is kept, however long.
  WordPlace places[2];
  const int32_t found = find_words(cmd, static_cast<int32_t>(cmd.size()), places);
  if (found < 1) return;
  const std::string first = cmd.substr(static_cast<std::size_t>(places[0].start),
                                       static_cast<std::size_t>(places[0].length));
  const std::size_t separator = first.find_last_of("/\\");
  // Only a dot after the last separator counts as an extension. In "../tools/run" the search
  // starts at "run" and finds none, so "../tools/run.com" is tried next.
  if (first.find('.', separator == std::string::npos ? 0 : separator + 1) != std::string::npos) {
    return;
  }
  const std::string rest =
      found > 1 ? " " + std::string(trim_right(cmd.substr(static_cast<std::size_t>(places[1].start))))
                : std::string();
  // Each failed launch puts up PRCSTA's box, so one call can show up to three. If both suffixes
  // fail, status stays 0.
  for (std::string_view suffix : {".com", ".bat"}) {
    RUNCMD(cut(first + std::string(suffix) + rest, COMMAND_LENGTH), 1, status);
    if (status >= PROCESS_STARTED) return;
  }
}

void BATSUF(std::string& name) {
  std::string upper = name;
  UPCASE(upper, static_cast<int32_t>(upper.size()));
  if (upper.find(".BAT") != std::string::npos) return;
  const std::size_t width = name.size();
  name = std::string(trim_right(name)) + ".bat";
  // The blank-padded width is kept, growing only when the suffix needs it: "run" in 60 characters
  // stays 60 wide, while a full "abcde" becomes 9.
  if (width > 0) name.resize(std::max(width, name.size()), ' ');
}

void RUNPTH(std::string_view prog, std::string_view args, int32_t isbat, int32_t& status) {
  std::string program = FixedText<60>(prog).str();
  SLSHBK(program);
  if (isbat == 1) BATSUF(program);
  int32_t started = 0;
  RUNBAT(cut(std::string(trim_right(program)) + " " + std::string(trim_right(args)), COMMAND_LENGTH),
         started);
  // The launch's own result stays in started; the caller gets -1 whether or not the program ran.
  status = -1;
}

// Unlike RUNPTH, this takes prog as it stands, with no 60-character field, slash change or suffix.
void RUNPRG(std::string_view prog, std::string_view args, int32_t& status) {
  int32_t started = 0;
  RUNBAT(cut(std::string(trim_right(prog)) + " " + std::string(trim_right(args)), COMMAND_LENGTH),
         started);
  status = -1;
}

int32_t ARGNUM() { return ARGCNT(); }

void ARGTXT(int32_t n, std::string& text) {
  std::string argument;
  ARGGET(n, argument);
  const FixedText<80> work(argument);
  // The incoming size of text is its field width, so the caller must size it first; an empty text
  // receives nothing. A width of 100 gets at most 80 characters and 20 blanks.
  const std::size_t width = text.size();
  text.assign(width, ' ');
  std::copy_n(work.c, std::min<std::size_t>(width, 80), text.begin());
}

void ARGOPT(int32_t n, std::string& text) {
  argument_count = ARGCNT();
  if (argument_count < n) {
    text.assign(text.size(), ' ');
  } else {
    ARGTXT(n, text);
  }
}

}  // namespace braxo
