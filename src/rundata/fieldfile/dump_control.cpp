// Dump control DMPCTL and DMPNOW, and the field save FLDSAV.
#include "rundata/fieldfile/dump_control.hpp"

#include <algorithm>
#include <optional>
#include <span>
#include <string>

#include "platform/recio/recio.hpp"
#include "rundata/absent_hooks.hpp"
#include "rundata/blocks.hpp"
#include "rundata/fieldfile/field_file.hpp"
#include "rundata/fieldfile/field_file_errors.hpp"
#include "rundata/fieldfile/field_file_hooks.hpp"
#include "rundata/file_references.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/messages/messages.hpp"
#include "util/scoped_word.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo {

namespace {

constexpr int32_t GRID_DIRECT_REF = 15;
constexpr int32_t GRID_SEQUENTIAL_REF = 24;
constexpr int32_t DUMP_NUMBER_LIMIT = 100000;
constexpr int32_t FLDVAR_UNIT = 99;
constexpr std::string_view FLDVAR_FILE = "fldvar";

using ReferenceName = FixedText<48>;

bool blank_first(std::string_view text) { return text.empty() || text.front() == ' '; }

// NUM in exactly as many digits as it has, left in a 5-character text.
std::string number_text(int32_t num) {
  const char* format = num >= 10000 ? "(I5)" : num >= 1000 ? "(I4)" : num >= 100 ? "(I3)"
                       : num >= 10  ? "(I2)" : "(I1)";
  return FixedText<5>(recio::format_text(format, {num})).str();
}

// The reference's name for one dump, "DA" after it for the direct-access files. The kept name
// comes back when the dump is over, also after a stop.
void rename_for_dump(std::optional<ScopedWord<ReferenceName>>& keep, int32_t ref,
                     std::string_view file, bool direct_access) {
  if (FREFTB[ref].LU == 0) return;
  std::string name(trim_right(file));
  if (direct_access) name += "DA";
  keep.emplace(FREFTB[ref].name, ReferenceName(name));
}
void rename_for_dump(std::optional<ScopedWord<ReferenceName>>& keep, int32_t ref, char letter,
                     const std::string& number, bool direct_access) {
  rename_for_dump(keep, ref, std::string(1, letter) + number, direct_access);
}

void write_fields() {
  if (parallel_run) {
    MPDUMP();
  } else {
    DUMP();
  }
}

// The numbered dump itself, whatever decided its number.
void numbered_dump(std::string_view name1, std::string_view name2, int32_t num) {
  if (num >= DUMP_NUMBER_LIMIT) {
    WRTX40("Field dumping cancelled at 100000 sweeps");
    WRTXU6("Field dumping cancelled at 100000 sweeps");
    return;
  }
  const std::string number = number_text(num);
  {
    std::optional<ScopedWord<ReferenceName>> phi, phida;
    rename_for_dump(phi, PHI_WRITE_REF, name1.front(), number, false);
    rename_for_dump(phida, PHIDA_WRITE_REF, name1.front(), number, true);
    write_fields();
  }
  if (blank_first(name2)) return;
  std::optional<ScopedWord<ReferenceName>> direct, sequential;
  rename_for_dump(direct, GRID_DIRECT_REF, name2.front(), number, true);
  rename_for_dump(sequential, GRID_SEQUENTIAL_REF, name2.front(), number, false);
  if (parallel_run) {
    MPGRSV();
  } else {
    take_hook(field_file_hooks.save_grid);
  }
}

// Variables left out of a selective dump get a negative SOLUTN word, which DUMP does not write;
// the words are made positive again when the dump is over, also after a stop.
class LeftOutOfDump {
 public:
  LeftOutOfDump() {
    for (int32_t n = 1; n <= NPHI; ++n) {
      left_out_[n] = LSTORD(n) && !LODUMP(n) && ISLN[n] > 0;
      if (left_out_[n]) ISLN[n] = -ISLN[n];
    }
  }
  ~LeftOutOfDump() {
    for (int32_t n = 1; n <= NPHI; ++n)
      if (left_out_[n] && ISLN[n] < 0) ISLN[n] = -ISLN[n];
  }
  LeftOutOfDump(const LeftOutOfDump&) = delete;
  LeftOutOfDump& operator=(const LeftOutOfDump&) = delete;

 private:
  bool left_out_[MAX_NPHI + 1] = {};
};

}  // namespace

void dump_fields_as(std::string_view file) {
  std::optional<ScopedWord<ReferenceName>> phi, phida;
  rename_for_dump(phi, PHI_WRITE_REF, file, false);
  rename_for_dump(phida, PHIDA_WRITE_REF, file, true);
  write_fields();
}

void DMPCTL(std::string_view name1, std::string_view name2, int32_t num, int32_t interval,
            int32_t first, int32_t last) {
  if (blank_first(name1)) return;
  int32_t f1 = first, l1 = last;
  if (!STEADY) {
    f1 = std::max(f1, FSTEP);
    if (l1 == 0) l1 = LSTEP;
  } else {
    f1 = std::max(f1, FSWEEP);
    if (l1 == 0) l1 = LSWEEP;
  }
  if (interval == 0 || num % interval != 0 || num < f1 || num > l1) return;
  numbered_dump(name1, name2, num);
}

void DMPNOW() {
  int32_t k = 0;
  if (IDISPB > 0 && IDISPD > 0) {
    const int32_t n = PARAB ? IZSTEP : ISTEP;
    if (IDISPB <= n && n <= IDISPC && (n - IDISPB) % IDISPD == 0) k = (n - IDISPB) / IDISPD + 1;
  }
  if (k < 1) return;
  const LeftOutOfDump selective;
  // The ordinal k numbers the dump; it is not a step number, so the step bounds do not apply.
  numbered_dump("P", "X", k);
}

void FLDSAV(int32_t mode) {
  const int32_t n = std::max(IREWR, 0);
  if (int64_t{IREWR} <= int64_t{NFMAX} - NFTOT) {
    const int32_t from = mode == 1 ? NFTOTQ : NFTOT, to = mode == 1 ? NFTOT : NFTOTQ;
    if (n > 0) COPYN(to, from, n);
    return;
  }
  if (!block_in_f(NFTOTQ, n)) return;
  recio::OpenOptions o;
  o.file = std::string(FLDVAR_FILE);
  o.form = recio::FileForm::Unformatted;
  o.status = mode == 1 ? recio::FileStatus::Unknown : recio::FileStatus::Old;
  if (mode != 1) o.action = recio::FileAction::Read;
  const int opened = recio::open_unit(FLDVAR_UNIT, o);
  if (opened != recio::IO_OK) return field_file_open_failed(FLDVAR_FILE, opened);
  const std::span<float> block(&F[NFTOTQ + 1], static_cast<size_t>(n));
  if (mode == 1) {
    const int status = recio::write_unformatted(FLDVAR_UNIT, {std::span<const float>(block)});
    if (status != recio::IO_OK) return field_file_write_failed(FLDVAR_UNIT, status);
  } else {
    const int status = recio::read_unformatted(FLDVAR_UNIT, {block});
    if (status != recio::IO_OK) return field_file_read_failed(FLDVAR_UNIT, status);
  }
  recio::close_unit(FLDVAR_UNIT);
}

}  // namespace braxo
