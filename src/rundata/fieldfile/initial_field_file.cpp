// VF-DATA initial-field files and the letter-case converter of their names.
#include "rundata/fieldfile/initial_field_file.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "util/files/file_opening.hpp"
#include "util/messages/stop.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/file_references.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/trace.hpp"
#include "util/misc/system_routines.hpp"
#include "util/scoped_word.hpp"

namespace braxo {

namespace {

constexpr int32_t KEYS_PER_LINE = 20;
constexpr std::string_view READ_ERROR = "ERROR OCCURRED READING VF-DATA FILE";

void failure(std::string_view what) {
  WRTX40(READ_ERROR);
  WRTX40(what);
}

struct Header {
  std::string name = std::string(4, ' ');
  int32_t nx = 0, ny = 0, nz = 0, nc = 0;
  float unused = 0.0f;
};

// The seven lines of a header that does not fit the run.
void mismatch(const Header& h, std::string_view need) {
  WRTX40(READ_ERROR);
  WRTX40("MISMATCH BETWEEN HEADER DATA AND MODEL");
  WRTX40(" var is        " + h.name + " need " + std::string(need) + std::string(11, ' '));
  WRNI2("NXVF is ", h.nx, "  need  ", NX);
  WRNI2("NYVF is ", h.ny, "  need  ", NY);
  WRNI2("NZVF is ", h.nz, "  need  ", NZ);
  WRNI2("NCVF is ", h.nc, "  need  ", MAX_VF_VALUES);
  WRBLNK();
}

// Reads the file on `unit` up to slab IZ and fills that slab; false after writing its failure.
bool read_slab(int32_t unit, int32_t n) {
  Header h;
  // The file comes from another program or a user: its reals read as written.
  if (recio::read_formatted_as_written(unit, "(A4,4I8,1PE10.3)",
                            {h.name, h.nx, h.ny, h.nz, h.nc, h.unused}) != recio::IO_OK) {
    failure("FAILED TO READ HEADER DATA FROM VF FILE");
    return false;
  }
  const std::string_view need = NAME[n].view();
  if (h.nc > MAX_VF_VALUES || h.nz != NZ || h.ny != NY || h.nx != NX || h.name != need) {
    mismatch(h, need);
    return false;
  }
  std::vector<float> table(static_cast<std::size_t>(std::max(h.nc, 0)));
  if (!table.empty() && recio::read_formatted_as_written(unit, "(1P8E10.3)", {table}) != recio::IO_OK) {
    failure("FAILED TO READ PHI-VALUE DATA");
    return false;
  }
  const int32_t lines_per_slab = (NXNY - 1) / KEYS_PER_LINE + 1;
  for (int64_t k = 0; k < static_cast<int64_t>(IZ - 1) * lines_per_slab; ++k) {
    std::string skipped;
    if (recio::read_line(unit, skipped) != recio::IO_OK) {
      failure("FAILED ON SKIPPING KEY-DATA");
      return false;
    }
  }
  // A slab store outside the work array would take no value at all.
  if (!words_in_work_array(MVAR, NXNY)) {
    failure("FAILED TO READ KEY-DATA");
    return false;
  }
  std::array<int32_t, KEYS_PER_LINE> keys{};
  for (int32_t first = 1; first <= NXNY; first += KEYS_PER_LINE) {
    const int32_t count = std::min(KEYS_PER_LINE, NXNY - first + 1);
    const std::span<int32_t> line(keys.data(), static_cast<std::size_t>(count));
    if (recio::read_formatted(unit, "(20I4)", {line}) != recio::IO_OK) {
      failure("FAILED TO READ KEY-DATA");
      return false;
    }
    for (int32_t j = 0; j < count; ++j) {
      // A key names an entry of the table; any other number has no value to give.
      if (keys[static_cast<std::size_t>(j)] < 1 || keys[static_cast<std::size_t>(j)] > h.nc) {
        failure("FAILED TO READ KEY-DATA");
        return false;
      }
      F[static_cast<int64_t>(MVAR) + first + j] =
          table[static_cast<std::size_t>(keys[static_cast<std::size_t>(j)] - 1)];
    }
  }
  return true;
}

}  // namespace

void CASETB(std::span<char> text, int32_t n) { CASEUL(text, -n); }

void VFDATA(int32_t n, int32_t ref, bool& fail) {
  if (FLAG) BANNER(1, "vfdata", 0);
  FileReference* r = ref >= 1 && ref <= MAXREF ? &FREFTB[ref] : nullptr;
  if (!fail && (r == nullptr || n < 1 || n > MAX_NPHI)) {
    failure("FAILED TO READ HEADER DATA FROM VF FILE");
    fail = true;
  }
  if (!fail) {
    std::string lower(NAME[n].view());
    CASETB(lower, 4);
    // The reference names the variable's file for this call only, also when the run stops.
    ScopedWord kept_name(r->name, FixedText<48>("vf" + lower));
    OPENRQ(ref);
    fail = !read_slab(r->LU, n);
    CLOSIF(ref);
    if (fail) WRTXU6("ERROR OCCURRED READING VF... SEE RESULT");
  }
  if (fail) error_stop(1);
  if (FLAG) BANNER(2, "VFDATA", 0);
}

}  // namespace braxo
