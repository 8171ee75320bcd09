// Opening files by reference number, and naming a reference's file in messages.
#include "util/files/file_opening.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/message_box.hpp"
#include "platform/recio/file_places.hpp"
#include "platform/recio/recio.hpp"
#include "platform/sys/sys.hpp"
#include "rundata/blocks.hpp"
#include "rundata/file_references.hpp"
#include "rundata/reference_units.hpp"
#include "util/files/file_settings.hpp"
#include "util/files/installation.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/stop.hpp"
#include "util/messages/text_window.hpp"
#include "util/scoped_word.hpp"

namespace braxo {

namespace {

constexpr int32_t MESSAGE_UNIT = 6;
constexpr std::size_t WORK_LENGTH = 200;  // FNDFIL builds its path in this many characters
constexpr std::size_t STOP_PATH_WIDTH = 128;
constexpr std::size_t TRACE_PATH_WIDTH = 16;
constexpr std::size_t WINDOW_PATH_WIDTH = 40;
constexpr std::size_t REPORT_PATH_WIDTH = 24;
constexpr std::string_view PRIVATE_MARK = "PRIVATE/";
constexpr int32_t MAX_OPEN_KIND = 20;  // kinds 1..20; any other opens nothing

using recio::CloseDisposal;
using recio::FileAccess;
using recio::FileForm;
using recio::FileStatus;

std::string padded(std::string_view text, std::size_t width) {
  std::string s(text.substr(0, std::min(text.size(), width)));
  s.resize(width, ' ');
  return s;
}

// How a kind opens its file beyond status and form. Input files are opened for reading only, so
// that a file the user may read but not write (another user's installation, a read-only file or
// file system) can be read. Output files of a reference opened whole are written under a
// temporary name and take their own only when WholeFileWriting::finish has checked them.
struct OpenWay {
  FileAccess access = FileAccess::Sequential;
  int32_t recl = 0;
  recio::FileAction action = recio::FileAction::ReadWrite;
  bool whole = false;
  bool line_buffered = false;
};
constexpr OpenWay READ_ONLY = {.action = recio::FileAction::Read};

using OpenFailure = FailedOpen;
OpenFailure last_open_failure;  // per process

int open_file(int32_t unit, const std::string& path, FileStatus status, FileForm form,
              const OpenWay& way = {}) {
  int result = recio::IO_BAD_ARGUMENT;
  if (unit > 0) {
    recio::OpenOptions o;
    o.file = path;
    o.status = status;
    o.form = form;
    o.access = way.access;
    o.recl = way.recl;
    o.action = way.action;
    o.whole = way.whole;
    o.line_buffered = way.line_buffered;
    result = recio::open_unit(unit, o);
  }
  if (result != recio::IO_OK) {
    last_open_failure = {path, unit > 0 ? recio::failure_reason(result)
                                        : std::string("no unit is configured for the file")};
  }
  return result;
}

OpenWay direct(int32_t recl, const OpenWay& way = {}) {
  OpenWay d = way;
  d.access = FileAccess::Direct;
  d.recl = recl;
  return d;
}

// Closed with delete and opened again as new: the file starts empty. Opened whole, the old file
// stays until the new one is complete.
int open_afresh(int32_t unit, const std::string& path, FileForm form, int32_t recl, bool whole) {
  if (whole) return open_file(unit, path, FileStatus::Unknown, form, direct(recl, {.whole = true}));
  open_file(unit, path, FileStatus::Unknown, form, direct(recl));
  if (unit > 0) recio::close_unit(unit, CloseDisposal::Delete);
  return open_file(unit, path, FileStatus::New, form, direct(recl));
}

// The line naming a file that could not be opened and the system's reason.
std::string failure_line(const OpenFailure& failure) {
  return " " + failure.path + ": " + failure.reason;
}

// A settings file that PREFIX names by a relative path (CONFIG, the reference file) is taken as
// PREFIX and qelm.ini are: from the working directory when it is there, else from the
// installation folder (that of the installation's PREFIX, where that was read), whichever of the
// two PREFIX came from. `name` is its name as PREFIX gives it, "*" and all.
std::string settings_file_path(std::string_view name) {
  const std::string named = [&] {
    // A "*" name through a relative program prefix, not yet put in any folder.
    const ScopedWord<std::string> as_named(settings_folder, std::string());
    return FNDFIL(name);
  }();
  if (named.empty() || named.front() == '/') return named;
  std::error_code ec;
  // Else the folder PREFIX came from, when that was the installation's, or the installation.
  const std::string& home = settings_folder.empty() ? installation_folder() : settings_folder;
  if (std::filesystem::exists(named, ec) || home.empty()) return named;
  // In neither folder, it is named as PREFIX names it.
  const std::string installed = home + named;
  return std::filesystem::exists(installed, ec) ? installed : named;
}

void report_open(int32_t status, bool quiet, const std::string& path, int32_t unit,
                 int32_t kind, int32_t recl) {
  if (status == 0) {
    if (prefix_settings.DBGFIL) {
      recio::write_formatted(
          MESSAGE_UNIT, "(1X,'FILE:',A,' OPENED. ','( LU: ',I3,' ;IOPEN: ',I3,' ;LREC: ',I7,' )')",
          {fit_path(path, TRACE_PATH_WIDTH), unit, kind, recl});
    }
    return;
  }
  if (quiet) return;
  recio::write_formatted(MESSAGE_UNIT, "(1X,'ERROR IN OPENING FILE: ',A)",
                         {fit_path(path, TRACE_PATH_WIDTH)});
  recio::write_formatted(
      MESSAGE_UNIT,
      "(1X,'( LU: ',I3,' ;IOPEN: ',I3,' ;LREC: ',I7,' ;IOSTAT: ',I16,' )')",
      {unit, kind, recl, status});
  WINLIN("Fatal Error while trying to open file", false);
  WINLIN(fit_path(path, WINDOW_PATH_WIDTH), false);
  // The whole path and the system's reason.
  for (const std::string& line : message_lines(failure_line(last_open_failure))) WINLIN(line, true);
  ShowTextLinesBox();
}

// The unformatted direct-access kinds, whose files hold blocks of LENREC values a record.
bool holds_value_records(int32_t kind) { return kind == 6 || kind == 7 || kind == 13 || kind == 18; }

// A record of LREC bytes must be a whole number of 4-byte values and hold LENREC of them; else
// the lines naming the reference, unless the open is quiet.
bool record_length_usable(int32_t ref, const FileReference& entry, bool quiet) {
  constexpr int32_t value_bytes = 4;
  const int32_t lrec = entry.LREC;
  if (lrec > 0 && lrec % value_bytes == 0 && lrec / value_bytes >= LENREC) return true;
  if (quiet) return false;
  WRTX80(" Record length of file reference " + std::to_string(ref) + " (" +
         std::string(entry.name.trimmed()) + "): LREC = " + std::to_string(lrec) + " bytes");
  if (lrec <= 0 || lrec % value_bytes != 0) {
    WRTX80(" is not a whole number of 4-byte values;");
  } else {
    WRTX80(" holds " + std::to_string(lrec / value_bytes) + " values, fewer than LENREC = " +
           std::to_string(LENREC) + ";");
  }
  WRTX80(" give its record length as LENREC*NBYT, with NBYT=4 in CONFIG.");
  return false;
}

}  // namespace

std::string fit_path(std::string_view path, std::size_t width) {
  if (path.size() > width) return "..." + std::string(path.substr(path.size() - (width - 3)));
  return padded(path, width);
}

std::string FNDFIL(std::string_view name, std::size_t pathlen) {
  const std::string_view n = trim_right(name);
  std::string path;
  if (!n.empty() && n.front() == '*') {
    const std::string_view prefix = config_settings.program_prefix.trimmed();
    // The installation's relative program prefix is taken in the installation folder.
    if (!prefix.starts_with('/')) path = settings_folder;
    path += std::string(prefix) + std::string(n.substr(1)) +
            std::string(config_settings.CPOST.trimmed());
  } else if (n.starts_with(PRIVATE_MARK)) {
    path = std::string(config_settings.LPRE.trimmed()) +
           std::string(n.substr(PRIVATE_MARK.size())) +
           std::string(config_settings.LPOST.trimmed());
  } else {
    path = std::string(n);
  }
  path.resize(std::min({path.size(), WORK_LENGTH, pathlen}));
  return std::string(trim_right(path));
}

namespace {

// The reference of REF and the slot of its alternative name (REF above 100: reference REF % 100
// under alternative REF / 100); false with STATUS set, after its lines, when there is none.
bool resolve_reference(int32_t REF, int32_t& r, int32_t& slot, int32_t& STATUS) {
  r = REF;
  slot = 0;
  if (REF <= 100) return true;
  r = REF % 100;
  const int32_t m = REF / 100;
  slot = UNITSL(r, m, false);
  if (slot != -1) return true;
  STATUS = STATUS_NO_ALTERNATIVE;
  recio::write_formatted(MESSAGE_UNIT, "(1X,'ERROR IN CONFIG FILE; REFERENCE ',I2,'.',I2,1X,'MISSING.')",
                         {r, m});
  recio::write_formatted(MESSAGE_UNIT, "(1X,'PLEASE CORRECT CONFIG FILE.')", {});
  return false;
}

// The kinds whose failure stops the program at once, naming the file: the settings files (1),
// the prefix file (20) and the window output (9). False for any other kind.
bool open_settings_kind(int32_t kind, int32_t unit, const std::string& path) {
  switch (kind) {
    case 1:
      if (open_file(unit, path, FileStatus::Old, FileForm::Formatted, READ_ONLY) != 0) {
        const SettingsFileNaming& naming = settings_file_naming;
        settings_stop({" Could not find " + naming.kind + " file " + padded(path, STOP_PATH_WIDTH),
                       failure_line(last_open_failure),
                       " Please check the " + naming.prefix_key + " entry in PREFIX file"});
      }
      return true;
    case 20:
      settings_folder.clear();
      if (open_file(unit, path, FileStatus::Old, FileForm::Formatted, READ_ONLY) != 0) {
        const OpenFailure own = last_open_failure;
        if (open_file(unit, installation_file("prefix"), FileStatus::Old, FileForm::Formatted,
                      READ_ONLY) != 0) {
          settings_stop({" Could not find prefix file " + padded(path, STOP_PATH_WIDTH),
                         failure_line(own), failure_line(last_open_failure)});
        }
        settings_folder = installation_folder();
      }
      return true;
    case 9:
      // The window output: its lines reach a file as they are written.
      if (open_file(unit, path, FileStatus::Unknown, FileForm::Formatted,
                    {.line_buffered = true}) != 0) {
        settings_stop({" VDU WRITE; OPEN ERROR", failure_line(last_open_failure)});
      }
      return true;
    default:
      return false;
  }
}

// Opens the file of a run's reference by its open kind: the status of the open (0: opened, or
// nothing to open); none for a kind there is none of. A scratch kind makes `path` the name it
// tried.
std::optional<int32_t> open_run_kind(int32_t kind, int32_t unit, std::string& path, int32_t recl,
                      const OpenWay& output, bool whole) {
  switch (kind) {
    case 2: case 10: case 11:
      return open_file(unit, path, FileStatus::Old, FileForm::Formatted, READ_ONLY);
    case 3: case 4: case 8:
      return open_file(unit, path, FileStatus::Unknown, FileForm::Formatted, output);
    case 5:
      return open_file(unit, path, FileStatus::Old, FileForm::Formatted, direct(recl, READ_ONLY));
    case 6:
      return open_afresh(unit, path, FileForm::Unformatted, recl, whole);
    case 12:
      return open_afresh(unit, path, FileForm::Formatted, recl, whole);
    case 7:
      if (unit > 0) recio::close_unit(unit, CloseDisposal::Keep);
      return open_file(unit, path, FileStatus::Old, FileForm::Unformatted,
                       direct(recl, READ_ONLY));
    case 13:
    case 16:
      // A scratch file is made in the temporary directory under a name of its own, whatever the
      // reference's name: a failure names the file that was tried.
      path = recio::scratch_file_pattern();
      return open_file(unit, path, FileStatus::Scratch,
                       kind == 13 ? FileForm::Unformatted : FileForm::Formatted, direct(recl));
    case 14:
      return open_file(unit, path, FileStatus::Old, FileForm::Unformatted, READ_ONLY);
    case 15: case 19:
      return 0;
    case 17:
      return open_file(unit, path, FileStatus::New, FileForm::Formatted, output);
    case 18:
      return open_file(unit, path, FileStatus::Old, FileForm::Unformatted,
                       direct(recl, READ_ONLY));
    default:
      return std::nullopt;
  }
}

int open_reference(int32_t REF, int32_t& STATUS, bool whole) {
  const bool quiet = STATUS < 0;
  STATUS = 0;
  int32_t r = 0, slot = 0;
  if (!resolve_reference(REF, r, slot, STATUS)) return 0;
  const FileReference* entry = file_reference(r);
  if (entry == nullptr) {
    STATUS = STATUS_NOT_CONFIGURED;
    return 0;
  }
  CLOSEF(r);
  const std::string_view name = slot > 0 ? ALTNTB[slot].name.view() : entry->name.view();
  std::string path = r == 1 && entry->IOPEN != 20 ? settings_file_path(name) : FNDFIL(name);
  const int32_t recl = entry->LREC;
  const int32_t kind = entry->IOPEN;
  const int32_t unit = written_unit(r);
  if (holds_value_records(kind) && !record_length_usable(r, *entry, quiet)) {
    STATUS = STATUS_BAD_RECORD_LENGTH;
    return 0;
  }
  flag_unit_open(unit, true);
  if (open_settings_kind(kind, unit, path)) return 0;

  // The printed output reaches its file line by line: a run that is killed leaves what it
  // printed.
  const OpenWay output = {.whole = whole, .line_buffered = r == RESULT_REF};
  const std::optional<int32_t> opened = open_run_kind(kind, unit, path, recl, output, whole);
  if (!opened) {
    STATUS = STATUS_NOT_CONFIGURED;
    return 0;
  }
  STATUS = *opened;
  // An open that a stop signal broke off (a pipe without a writer) ends the run as interrupted,
  // without the report of a failed open.
  if (STATUS != 0) poll_interrupt();
  report_open(STATUS, quiet, path, unit, kind, recl);
  return 0;
}

// The lines that say that the reference file does not set up a reference (no open kind): the
// file to mend is the reference file itself, so it is named.
std::vector<std::string> reference_not_set_up(int32_t ref) {
  std::vector<std::string> lines = {recio::format_text(
      "(1X,'File reference',I4,' is not set up in the reference file')", {ref % 100})};
  for (std::string& line :
       message_lines(" " + settings_file_path(prefix_settings.reference_file.view())))
    lines.push_back(std::move(line));
  return lines;
}

// The second line of a failed open: what stands in the file's place (a folder, a link, a file
// that may not be opened) is no missing file.
const char* what_is_there(bool tried, const std::string& path) {
  struct stat named {};
  if (!tried || ::lstat(path.c_str(), &named) != 0) return "Does it exist?";
  if (S_ISDIR(named.st_mode)) return "It is a folder, not a file.";
  if (S_ISLNK(named.st_mode)) return "It is a symbolic link, left as it is.";
  return "It is there, but may not be opened.";
}

int open_required(int32_t REF, bool whole) {
  int32_t status = 0;
  open_reference(REF, status, whole);
  if (status != 0) {
    if (status != STATUS_BAD_RECORD_LENGTH) {
      // An unconfigured reference opened nothing: there is no file and no reason to name.
      const bool tried = status != STATUS_NOT_CONFIGURED;
      const std::string cause = tried ? failure_line(last_open_failure) : std::string();
      const char* const lines[] = {"Unable to open the called-for file",
                                   what_is_there(tried, last_open_failure.path)};
      for (const char* line : lines) WRTX40(line);
      // The file and the system's reason; the window output has them already.
      if (tried && LUPRT != screen_unit()) {
        for (const std::string& line : message_lines(cause)) WRLINE(line);
      }
      // The result file has them too once it is open, also while the printed output is still the
      // window (the run data are opened before the printed output moves to the result file).
      if (const int32_t result = result_unit_apart(); result > 0) {
        for (const char* line : lines) WRUN40(result, line);
        if (tried) recio::write_line(result, cause);
      }
    }
    if (status == STATUS_NOT_CONFIGURED) {
      for (const std::string& line : reference_not_set_up(REF)) WRTX80(line);
    }
    // Without a window output the lines would be seen nowhere.
    if (screen_unit() <= 0 || !recio::unit_is_open(screen_unit())) ShowTextLinesBox();
    error_stop(1, StopScope::program);
  }
  return 0;
}

}  // namespace

int OPENF(int32_t REF, int32_t& STATUS) { return open_reference(REF, STATUS, false); }

void require_whole_writable(int32_t REF, std::string_view what) {
  // Each line whole, however long its path.
  const auto say = [](const std::string& text) {
    for (const std::string& line : message_lines(text)) WRTX80(line);
  };
  const FileReference* entry = file_reference(REF);
  if (entry == nullptr || entry->IOPEN < 1 || entry->IOPEN > MAX_OPEN_KIND) {
    const std::vector<std::string> lines = reference_not_set_up(REF);
    for (const std::string& line : lines) WRTX80(line);
    say(" It is the " + std::string(what) + " of the run, which stops before its first sweep.");
    gui::message_box(message_box_text(lines), "Error");
    error_stop(1);
  }
  const std::string path = FNDFIL(entry->name.view());
  // Nothing but a file of its own takes the fields whole: a pipe would be written in place, and
  // one that nobody reads holds the run at its end; a device would be written over.
  std::string kind = sys::not_a_regular_file(path, true);
  bool refused = false;
  const int status = kind.empty() ? recio::check_whole_writable(path, refused) : recio::IO_OK;
  if (kind.empty() && status == recio::IO_OK) return;
  if (kind.empty() && recio::last_system_error() == EISDIR) kind = "a folder";
  if (!kind.empty()) {
    say(" The " + std::string(what) + " " + path + " is " + kind + ", not a file:");
    say(" the run's fields cannot be written there.");
  } else if (refused) {
    // The file is there and is not the run's to replace: it is left as it is.
    const bool read_only = recio::last_system_error() == EACCES;
    say(" The " + std::string(what) + " " + path +
        (read_only ? " is read-only" : " is another user's, in a folder that keeps it for them") +
        ":");
    say(" the run does not replace it.");
  } else {
    const std::string reason = recio::failure_reason(status);
    std::error_code ec;
    std::string folder = std::filesystem::weakly_canonical(path, ec).parent_path().string();
    if (ec || folder.empty()) folder = ".";
    say(" The " + std::string(what) + " " + path + " cannot be written: its folder");
    say(" " + folder);
    say(" does not take its temporary: " + reason + ".");
  }
  say(" The run stops before its first sweep.");
  error_stop(1);
}

const FailedOpen& last_failed_open() { return last_open_failure; }

int32_t result_unit_apart() {
  const int32_t result = reference_unit(RESULT_REF);
  const bool apart = result > 0 && result != LUPRT && result != screen_unit();
  return apart && recio::unit_is_open(result) ? result : 0;
}

int OPENRQ(int32_t REF) { return open_required(REF, false); }

WholeFileWriting::WholeFileWriting(int32_t REF) : ref_(REF) {
  open_required(REF, true);
  unit_ = reference_unit(REF % 100);
  file_ = recio::unit_file(unit_);
}

WholeFileWriting::~WholeFileWriting() {
  if (finished_ || !recio::unit_is_open(unit_)) return;
  recio::close_unit(unit_);  // not committed: the temporary goes
  flag_unit_open(unit_, false);
}

int WholeFileWriting::finish() {
  finished_ = true;
  const int status = recio::commit_unit(unit_);
  CLOSIF(ref_);
  return status;
}

std::string REFSHO(int32_t REF, std::size_t maxlen) {
  const std::string path = FNDFIL(REFNAM(REF).view());
  if (path.size() > maxlen) return "..." + path.substr(path.size() - (maxlen - 3));
  return path;
}

namespace {

void file_report(std::string_view text, std::size_t width, int32_t ref) {
  if (NULLPR) return;
  const std::string line =
      " " + padded(text, width) + " " + padded(REFSHO(ref, REPORT_PATH_WIDTH), REPORT_PATH_WIDTH);
  if (IGRFON > 0 && LUSCRN == 6) {
    WINLIN(line, true);
  } else {
    recio::write_line(LUSCRN, line);
  }
}

}  // namespace

void FILREP(std::string_view TEXT, int32_t REF) { file_report(TEXT, 40, REF); }
void FILRPS(std::string_view TEXT, int32_t REF) { file_report(TEXT, 24, REF); }

}  // namespace braxo
