// Opening files by reference number (stand-in, see the header).
#include "control/env/file_opening.hpp"

#include "control/env/file_references.hpp"
#include "control/stop.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "util/messages/messages.hpp"
#include "window/console/text_window.hpp"

namespace braxo {

namespace {
constexpr int32_t KIND_NOT_OPENED = -999;

using recio::FileAccess;
using recio::FileForm;
using recio::FileStatus;

recio::OpenOptions options_of(FileStatus status, FileForm form, FileAccess access, int recl) {
  recio::OpenOptions o;
  o.status = status;
  o.form = form;
  o.access = access;
  o.recl = access == FileAccess::Direct ? recl : 0;
  return o;
}

}  // namespace

std::string FNDFIL(std::string_view name) {
  const std::string_view trimmed = trim_right(name);
  if (!trimmed.empty() && trimmed.front() == '*')
    return std::string(trim_right(program_prefix)) + std::string(trimmed.substr(1));
  return std::string(trimmed);
}

int OPENF(int32_t ref, int32_t& status) {
  status = 0;
  if (ref < 1 || ref > MAXREF) {
    status = KIND_NOT_OPENED;
    return 0;
  }
  CLOSEF(ref);
  const FileReference& entry = FREFTB[ref];
  flag_unit_open(entry.LU, true);
  if (entry.IOPEN < 1 || entry.IOPEN > 20 || entry.LU <= 0) {
    status = KIND_NOT_OPENED;
    return 0;
  }
  const int recl = entry.LREC;
  recio::OpenOptions o;
  switch (entry.IOPEN) {
    case 1: case 2: case 10: case 11: case 20:
      o = options_of(FileStatus::Old, FileForm::Formatted, FileAccess::Sequential, 0);
      break;
    case 3: case 4: case 8: case 9:
      o = options_of(FileStatus::Unknown, FileForm::Formatted, FileAccess::Sequential, 0);
      break;
    case 5: o = options_of(FileStatus::Old, FileForm::Formatted, FileAccess::Direct, recl); break;
    case 6: case 12: {
      // A new file in place of whatever the name held.
      const FileForm form = entry.IOPEN == 6 ? FileForm::Unformatted : FileForm::Formatted;
      o = options_of(FileStatus::Unknown, form, FileAccess::Direct, recl);
      o.file = FNDFIL(entry.name.view());
      status = recio::open_unit(entry.LU, o);
      if (status != 0) return 0;
      recio::close_unit(entry.LU, recio::CloseDisposal::Delete);
      o.status = FileStatus::New;
      break;
    }
    case 7:
      recio::close_unit(entry.LU, recio::CloseDisposal::Keep);
      o = options_of(FileStatus::Old, FileForm::Unformatted, FileAccess::Direct, recl);
      break;
    case 13: o = options_of(FileStatus::Scratch, FileForm::Unformatted, FileAccess::Direct, recl); break;
    case 14: o = options_of(FileStatus::Old, FileForm::Unformatted, FileAccess::Sequential, 0); break;
    case 15: case 19: return 0;  // nothing opened; the unit only counts as open
    case 16: o = options_of(FileStatus::Scratch, FileForm::Formatted, FileAccess::Direct, recl); break;
    case 17: o = options_of(FileStatus::New, FileForm::Formatted, FileAccess::Sequential, 0); break;
    case 18:
      o = options_of(FileStatus::Old, FileForm::Unformatted, FileAccess::Direct, recl);
      o.action = recio::FileAction::Read;
      break;
    default: status = KIND_NOT_OPENED; return 0;
  }
  o.file = FNDFIL(entry.name.view());
  status = recio::open_unit(entry.LU, o);
  return 0;
}

int OPENRQ(int32_t ref) {
  int32_t status = 0;
  OPENF(ref, status);
  if (status != 0) {
    WRTX40("Unable to open the called-for file");
    WRTX40("Does it exist?");
    WAYOUT(1);
  }
  return 0;
}

std::string REFSHO(int32_t ref, int32_t width) {
  const int32_t r = ref % 100;
  const std::string path = r >= 1 && r <= MAXREF ? FNDFIL(FREFTB[r].name.view()) : std::string();
  if (static_cast<int32_t>(path.size()) <= width) return path;
  return "..." + path.substr(path.size() - static_cast<size_t>(width - 3));
}

namespace {

int report_file(std::string_view text, int32_t ref) {
  if (NULLPR) return 0;
  const std::string line = " " + std::string(text) + " " + FixedText<24>(REFSHO(ref, 24)).str();
  const int32_t unit = IDAT[6];
  if (unit == screen_unit()) {
    WINLIN(line, true);
  } else {
    recio::write_line(unit, trim_right(line));
  }
  return 0;
}

}  // namespace

int FILREP(std::string_view text, int32_t ref) { return report_file(FixedText<40>(text).view(), ref); }

int FILRPS(std::string_view text, int32_t ref) { return report_file(FixedText<24>(text).view(), ref); }

}  // namespace braxo
