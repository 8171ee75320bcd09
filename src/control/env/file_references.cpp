// Closing files by reference.
//
// Stand-in: closes the reference's unit by its disposal but writes none of the open/close
// traces and knows no alternative names; the settings-file readers and the open routines replace
// it.
#include "control/env/file_references.hpp"

#include "platform/recio/recio.hpp"

namespace braxo {

bool unit_flagged_open(int32_t unit) {
  return unit >= 1 && unit <= MAXUNIT_FLAGS && UOPEN[unit];
}

void flag_unit_open(int32_t unit, bool open) {
  if (unit >= 1 && unit <= MAXUNIT_FLAGS) UOPEN[unit] = open;
}

int CLOSEF(int32_t ref) {
  if (ref < 1 || ref > MAXREF) return 0;
  const FileReference& r = FREFTB[ref];
  flag_unit_open(r.LU, false);
  if (r.ICLOSE == 3 || r.LU <= 0) return 0;
  recio::close_unit(r.LU, r.ICLOSE == 2 ? recio::CloseDisposal::Delete
                                        : recio::CloseDisposal::Keep);
  return 0;
}

int CLOSIF(int32_t ref) {
  const int32_t r = ref % 100;
  if (r < 1 || r > MAXREF) return 0;
  if (FREFTB[r].LU > 0 && unit_flagged_open(FREFTB[r].LU)) CLOSEF(r);
  return 0;
}

}  // namespace braxo
