// Opening files by reference number (stand-in, see the header).
#include "control/env/file_opening.hpp"

#include "control/env/file_references.hpp"
#include "control/stop.hpp"
#include "platform/recio/recio.hpp"
#include "util/messages/messages.hpp"

namespace braxo {

namespace {
constexpr int32_t KIND_NOT_OPENED = -999;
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

  recio::OpenOptions options;
  options.file = FNDFIL(entry.name.view());
  switch (entry.IOPEN) {
    case 1: case 2: case 10: case 11: options.status = recio::FileStatus::Old; break;
    case 3: case 4: case 8: options.status = recio::FileStatus::Unknown; break;
    case 13:
      options.status = recio::FileStatus::Scratch;
      options.form = recio::FileForm::Unformatted;
      options.access = recio::FileAccess::Direct;
      options.recl = entry.LREC;
      break;
    default: status = KIND_NOT_OPENED; return 0;
  }
  if (entry.LU <= 0) {
    status = KIND_NOT_OPENED;
    return 0;
  }
  status = recio::open_unit(entry.LU, options);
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

}  // namespace braxo
