// Stand-in for the file opener until it is built: the reference's file is opened as named, as
// an old formatted sequential file on the reference's unit; name markers, alternative names,
// open kinds and traces come with the open routines.
#include "control/env/file_opening.hpp"

#include "control/env/file_references.hpp"
#include "platform/recio/recio.hpp"

namespace braxo {

int OPENF(int32_t REF, int32_t& ISTAT) {
  ISTAT = 1;
  if (REF < 1 || REF > MAXREF) return 0;
  CLOSEF(REF);
  const FileReference& r = FREFTB[REF];
  if (r.LU <= 0 || r.name.is_blank()) return 0;
  recio::OpenOptions options;
  options.file = std::string(r.name.trimmed());
  options.status = recio::FileStatus::Old;
  ISTAT = recio::open_unit(r.LU, options);
  flag_unit_open(r.LU, ISTAT == 0);
  return 0;
}

}  // namespace braxo
