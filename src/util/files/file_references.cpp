// Unit open flags, alternative names and closing by reference.
#include <string>

#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/file_references.hpp"
#include "rundata/reference_units.hpp"
#include "util/files/file_opening.hpp"
#include "util/files/file_settings.hpp"
#include "util/messages/stop.hpp"

namespace braxo {

namespace {

// The trace of a close: on the screen unit when DBGFIL is set.
void trace_close(int32_t unit, std::string_view what) {
  const int32_t message_unit = screen_unit();
  if (!prefix_settings.DBGFIL || message_unit <= 0) return;
  recio::write_formatted(message_unit, "(1X,'FILE ON LU: ',I3,A)", {unit, what});
}

}  // namespace

bool unit_flagged_open(int32_t unit) {
  // The range test comes first so that a unit such as 0 or 101 never indexes UOPEN.
  return unit >= 1 && unit <= MAXUNIT_FLAGS && UOPEN[unit];
}

void flag_unit_open(int32_t unit, bool open) {
  if (unit >= 1 && unit <= MAXUNIT_FLAGS) UOPEN[unit] = open;
}

int32_t UNITSL(int32_t n, int32_t m, bool enter) {
  if (m == 0) return 0;
  int32_t found = 0;
  for (int32_t slot = 1; slot <= MAXALT; ++slot) {
    if (ALTNTB[slot].ref == n) {
      if (++found == m) return slot;
    } else if (ALTNTB[slot].ref == 0) {
      // With slots holding 5, 7, 0, a search for n = 5 reaches slot 3 with found = 1: m = 2 may
      // take it, m = 3 gets -1 because alternative 2 is missing. Only ref is written here; the
      // slot's name is left as it was.
      if (found < m - 1 || !enter) return -1;
      ALTNTB[slot].ref = n;
      return slot;
    }
  }
  // No free slot and fewer than m entries of n: the table is full, so even `enter` fails.
  return -1;
}

FixedText<48> REFNAM(int32_t ref) {
  // 203 means alternative 2 of reference 3; below 100 the quotient is 0 and UNITSL gives slot 0.
  const int32_t n = ref % 100;
  const int32_t slot = UNITSL(n, ref / 100, false);
  if (slot < 0) return FixedText<48>("NO FILE FOUND");
  if (slot > 0) return ALTNTB[slot].name;
  const FileReference* r = file_reference(n);
  return r != nullptr ? r->name : FixedText<48>();
}

int CLOSEF(int32_t ref) {
  const FileReference* r = file_reference(ref);
  if (r == nullptr) return 0;
  const int32_t unit = written_unit(ref);
  // Cleared before the disposal is looked at, so a unit left connected by ICLOSE 3 also stops
  // counting as open and CLOSIF then passes it over.
  flag_unit_open(unit, false);
  if (r->ICLOSE == 3) {
    trace_close(unit, " NOT CLOSED");
    return 0;
  }
  const bool remove = r->ICLOSE == 2;
  trace_close(unit, remove ? " CLOSED AND DELETED." : " CLOSED AND KEPT.");
  if (unit > 0) {
    // Asked for before the close, while the unit is still connected to its file.
    const std::string file = recio::unit_file(unit);
    const int status =
        recio::close_unit(unit, remove ? recio::CloseDisposal::Delete : recio::CloseDisposal::Keep);
    // A file kept that did not reach the disk whole is not passed over in silence.
    if (status != recio::IO_OK && !remove) {
      report_file_not_written(file, recio::failure_reason(status),
                              unit == LUPRT && unit != screen_unit());
    }
  }
  return 0;
}

int CLOSIF(int32_t ref) {
  const FileReference* r = file_reference(ref % 100);
  const int32_t unit = written_unit(ref % 100);
  // CLOSEF does no modulo of its own, so the number is reduced here.
  if (r != nullptr && unit > 0 && unit_flagged_open(unit)) CLOSEF(ref % 100);
  return 0;
}

}  // namespace braxo
