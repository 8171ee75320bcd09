// Opening files by reference number, and naming a reference's file in messages.
#include "control/env/file_opening.hpp"

#include <string>

#include "control/env/file_references.hpp"
#include "control/env/installation.hpp"
#include "control/env/settings_files.hpp"
#include "control/stop.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "util/messages/messages.hpp"
#include "window/console/graphics_state.hpp"
#include "window/console/text_window.hpp"
#include "window/display/application.hpp"

namespace braxo {

namespace {

// Turns a file reference into a path and opens its unit in the way the entry's open kind selects.
// OPENF finds the entry, closes the unit, has FNDFIL build the path, opens the file and passes
// most results to report_open; OPENRQ wraps it for files the program cannot do without. The shared
// settings_folder ties the calls together: opening kind 20 sets or clears it, and later relative
// settings paths and "*" names are completed from it, so that kind must be opened first. REFSHO,
// FILREP and FILRPS show a reference's path in messages without opening anything.
constexpr int32_t MESSAGE_UNIT = 6;
constexpr std::size_t WORK_LENGTH = 200;  // FNDFIL builds its path in this many characters
constexpr std::size_t STOP_PATH_WIDTH = 128;
constexpr std::size_t TRACE_PATH_WIDTH = 16;
constexpr std::size_t WINDOW_PATH_WIDTH = 40;
constexpr std::size_t REPORT_PATH_WIDTH = 24;
constexpr std::string_view PRIVATE_MARK = "PRIVATE/";

using recio::CloseDisposal;
using recio::FileAccess;
using recio::FileForm;
using recio::FileStatus;

// Gives exactly width characters, keeping the front of a longer text, where fit_path keeps the
// end.
std::string padded(std::string_view text, std::size_t width) {
  std::string s(text.substr(0, std::min(text.size(), width)));
  s.resize(width, ' ');
  return s;
}

int open_file(int32_t unit, const std::string& path, FileStatus status, FileForm form,
              FileAccess access = FileAccess::Sequential, int32_t recl = 0,
              recio::FileAction action = recio::FileAction::ReadWrite) {
  // A reference put out of use carries a negative unit, so its open is refused here before the
  // record layer sees it.
  if (unit <= 0) return recio::IO_BAD_ARGUMENT;
  recio::OpenOptions o;
  o.file = path;
  o.status = status;
  o.form = form;
  o.access = access;
  o.recl = recl;
  o.action = action;
  return recio::open_unit(unit, o);
}

// Closed with delete and opened again as new: the file starts empty.
int open_afresh(int32_t unit, const std::string& path, FileForm form, int32_t recl) {
  // The result is ignored: this open only connects the file so that the close can delete it.
  // Without that, the open as New would meet the old file.
  open_file(unit, path, FileStatus::Unknown, form, FileAccess::Direct, recl);
  if (unit > 0) recio::close_unit(unit, CloseDisposal::Delete);
  return open_file(unit, path, FileStatus::New, form, FileAccess::Direct, recl);
}

// The settings files named by the installation's PREFIX are the installation's.
std::string settings_file_path(std::string path) {
  // The two parts are joined as they are, so settings_folder must end in a separator. Absolute
  // paths pass unchanged.
  if (!settings_folder.empty() && !path.empty() && path.front() != '/') {
    return settings_folder + path;
  }
  return path;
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
  // The quiet request silences failures only; the success trace above depends on DBGFIL alone.
  if (quiet) return;
  recio::write_formatted(MESSAGE_UNIT, "(1X,'ERROR IN OPENING FILE: ',A)",
                         {fit_path(path, TRACE_PATH_WIDTH)});
  recio::write_formatted(
      MESSAGE_UNIT,
      "(1X,'( LU: ',I3,' ;IOPEN: ',I3,' ;LREC: ',I7,' ;IOSTAT: ',I16,' )')",
      {unit, kind, recl, status});
  WINLIN("Fatal Error while trying to open file", false);
  WINLIN(fit_path(path, WINDOW_PATH_WIDTH), true);
  ShowTextLinesBox();
}

}  // namespace

std::string fit_path(std::string_view path, std::size_t width) {
  // The end of a path tells files apart better than its start, so the front is dropped: at width
  // 16 a path of 20 characters becomes "..." and its last 13. width must be at least 3, or the
  // subtraction wraps.
  if (path.size() > width) return "..." + std::string(path.substr(path.size() - (width - 3)));
  return padded(path, width);
}

// Three forms of name are told apart by how they begin. With program_prefix "/p/" and CPOST
// ".txt", "*abc" becomes "/p/abc.txt"; "PRIVATE/abc" becomes LPRE, "abc" and LPOST joined; any
// other name is taken as it stands.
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
  // The path's own size is among the limits so that resize can only shorten. The trim after it
  // removes blanks that a cut may expose.
  path.resize(std::min({path.size(), WORK_LENGTH, pathlen}));
  return std::string(trim_right(path));
}

int OPENF(int32_t REF, int32_t& STATUS) {
  // STATUS is an input as well: a negative value asks for no failure messages. It must be read
  // before it is set to 0.
  const bool quiet = STATUS < 0;
  STATUS = 0;
  int32_t r = REF;
  int32_t slot = 0;
  // A number above 100 holds an alternative and a reference: 312 is alternative 3 of reference 12.
  if (REF > 100) {
    r = REF % 100;
    const int32_t m = REF / 100;
    slot = UNITSL(r, m, false);
    if (slot == -1) {
      STATUS = STATUS_NO_ALTERNATIVE;
      recio::write_formatted(MESSAGE_UNIT, "(1X,'ERROR IN CONFIG FILE; REFERENCE ',I2,'.',I2,1X,'MISSING.')",
                             {r, m});
      recio::write_formatted(MESSAGE_UNIT, "(1X,'PLEASE CORRECT CONFIG FILE.')", {});
      return 0;
    }
  }
  const FileReference* entry = file_reference(r);
  if (entry == nullptr) {
    STATUS = STATUS_NOT_CONFIGURED;
    return 0;
  }
  // The unit may still hold an earlier file. The close also clears the open flag, so
  // flag_unit_open has to come after it.
  CLOSEF(r);
  // An alternative replaces the name only; unit, open kind, close kind and record length stay
  // those of the main entry.
  std::string path = FNDFIL(slot > 0 ? ALTNTB[slot].name.view() : entry->name.view());
  // With reference 1, kinds other than 20 are for CONFIG and the reference file, which follow the
  // copy of PREFIX that was found. PREFIX itself decides the folder and so cannot depend on it.
  if (r == 1 && entry->IOPEN != 20) path = settings_file_path(path);
  const int32_t recl = entry->LREC;
  const int32_t kind = entry->IOPEN;
  const int32_t unit = entry->LU;
  flag_unit_open(unit, true);

  // Kinds 1, 20 and 9 go to settings_stop when they fail and return with STATUS 0, bypassing
  // report_open. The other known kinds put the result in STATUS and fall through to the report.
  switch (kind) {
    case 1:
      if (open_file(unit, path, FileStatus::Old, FileForm::Formatted) != 0) {
        settings_stop({" Could not find config file " + padded(path, STOP_PATH_WIDTH),
                       " Please check the CONFIG entry in PREFIX file"});
      }
      return 0;
    case 20:
      // Cleared first, so that a prefix file opened by its own name leaves no folder from an
      // earlier reading. Only the fallback to the installation's copy sets it.
      settings_folder.clear();
      if (open_file(unit, path, FileStatus::Old, FileForm::Formatted) != 0) {
        if (open_file(unit, installation_file("prefix"), FileStatus::Old, FileForm::Formatted) !=
            0) {
          settings_stop({" Could not find prefix file " + padded(path, STOP_PATH_WIDTH)});
        }
        settings_folder = installation_folder();
      }
      return 0;
    case 9:
      if (open_file(unit, path, FileStatus::Unknown, FileForm::Formatted) != 0) {
        settings_stop({" VDU WRITE; OPEN ERROR"});
      }
      return 0;
    case 2: case 10: case 11:
      STATUS = open_file(unit, path, FileStatus::Old, FileForm::Formatted);
      break;
    case 3: case 4: case 8:
      STATUS = open_file(unit, path, FileStatus::Unknown, FileForm::Formatted);
      break;
    case 5:
      STATUS = open_file(unit, path, FileStatus::Old, FileForm::Formatted, FileAccess::Direct, recl);
      break;
    case 6:
      STATUS = open_afresh(unit, path, FileForm::Unformatted, recl);
      break;
    case 12:
      STATUS = open_afresh(unit, path, FileForm::Formatted, recl);
      break;
    case 7:
      // CLOSEF leaves the unit connected when ICLOSE is 3, so this kind closes it itself, keeping
      // the file, before opening again.
      if (unit > 0) recio::close_unit(unit, CloseDisposal::Keep);
      STATUS = open_file(unit, path, FileStatus::Old, FileForm::Unformatted, FileAccess::Direct,
                         recl);
      break;
    case 13:
      STATUS = open_file(unit, path, FileStatus::Scratch, FileForm::Unformatted,
                         FileAccess::Direct, recl);
      break;
    case 16:
      STATUS = open_file(unit, path, FileStatus::Scratch, FileForm::Formatted, FileAccess::Direct,
                         recl);
      break;
    case 14:
      STATUS = open_file(unit, path, FileStatus::Old, FileForm::Unformatted);
      break;
    case 15: case 19:
      // These kinds open no file here, yet count as a success and can appear in the trace.
      STATUS = 0;
      break;
    case 17:
      STATUS = open_file(unit, path, FileStatus::New, FileForm::Formatted);
      break;
    case 18:
      STATUS = open_file(unit, path, FileStatus::Old, FileForm::Unformatted, FileAccess::Direct,
                         recl, recio::FileAction::Read);
      break;
    default:
      // Returns before report_open; OPENRQ gives this status its own message.
      STATUS = STATUS_NOT_CONFIGURED;
      return 0;
  }
  report_open(STATUS, quiet, path, unit, kind, recl);
  return 0;
}

namespace {

// A reference that the reference file does not set up (no open kind): the file to mend is the
// reference file itself, so it is named.
void report_reference_not_set_up(int32_t ref) {
  WRTX80(recio::format_text("(1X,'File reference',I4,' is not set up in the reference file')",
                            {ref % 100}));
  // The path is built by the same steps as OPENF uses for reference 1, so it names the copy that
  // would be opened.
  WRTX80(" " + settings_file_path(FNDFIL(prefix_settings.reference_file.view())));
}

}  // namespace

int OPENRQ(int32_t REF) {
  // Starting from 0 rather than a negative value lets report_open print its details before the
  // lines below.
  int32_t status = 0;
  OPENF(REF, status);
  if (status != 0) {
    WRTX40("Unable to open the called-for file");
    WRTX40("Does it exist?");
    if (status == STATUS_NOT_CONFIGURED) report_reference_not_set_up(REF);
    // Without a window output the lines would be seen nowhere.
    if (screen_unit() <= 0 || !recio::unit_is_open(screen_unit())) ShowTextLinesBox();
    WAYOUT(1);
  }
  return 0;
}

std::string REFSHO(int32_t REF, std::size_t maxlen) {
  const std::string path = FNDFIL(REFNAM(REF).view());
  // Cut like fit_path, but a short path is not padded. maxlen must be at least 3.
  if (path.size() > maxlen) return "..." + path.substr(path.size() - (maxlen - 3));
  return path;
}

namespace {

void file_report(std::string_view text, std::size_t width, int32_t ref) {
  if (NULLPR) return;
  // The widths fix the columns: FILREP gives 1 + 40 + 1 + 24 = 66 characters, FILRPS 50.
  const std::string line =
      " " + padded(text, width) + " " + padded(REFSHO(ref, REPORT_PATH_WIDTH), REPORT_PATH_WIDTH);
  // With graphics on, output for unit 6 goes to the text window; in other cases it is written to
  // the unit that IDAT[6] holds.
  if (IGRFON > 0 && IDAT[6] == 6) {
    WINLIN(line, true);
  } else {
    recio::write_line(IDAT[6], line);
  }
}

}  // namespace

void FILREP(std::string_view TEXT, int32_t REF) { file_report(TEXT, 40, REF); }
void FILRPS(std::string_view TEXT, int32_t REF) { file_report(TEXT, 24, REF); }

}  // namespace braxo
