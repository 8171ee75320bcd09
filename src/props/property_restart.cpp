// RDRSTH: the materials-property tables of a restart file, read and relocated.
#include "props/property_restart.hpp"

#include <algorithm>
#include <cmath>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "util/messages/stop.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/fieldfile/direct_records.hpp"
#include "rundata/fieldfile/field_file.hpp"
#include "rundata/fieldfile/number_compression.hpp"
#include "rundata/fieldfile/restart_reader.hpp"
#include "rundata/input/materials_table.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/read_failures.hpp"

namespace braxo {

namespace {

[[gnu::cold, noreturn]] void restart_file_unreadable() {
  WRTX40("Error in reading RESTRT file; right one?");
  // Where the file's read failed (nothing when a read succeeded but gave impossible sizes).
  const std::string place = latest_read_failure_line();
  if (!place.empty()) WRTX80(place);
  error_stop(2);
}

[[gnu::cold, noreturn]] void region_does_not_fit(int32_t l0) {
  WRTX40("Restart file: the property tables do not");
  WRTX40("fit in F at their new place.");
  WRNI3("l0", l0, "nprphi", NPRPHI, "nmatst", NMATST);
  error_stop(1);
}

[[gnu::cold, noreturn]] void location_outside(int32_t entry, int32_t word, int64_t location,
                                              int32_t l0) {
  WRTX40("Restart file: a location of the material");
  WRTX40("table lies outside the property tables.");
  WRNI3("entry", entry, "word", word, "l0", l0);
  WRTX80(recio::format_text("(1X,'location',I12,'  nprphi',I11)", {location, NPRPHI}));
  error_stop(1);
}

bool ok(int status) {
  if (status == recio::IO_OK) return true;
  restart_file_unreadable();
}

// The sizes of a further domain from its header (the line or record after the previous
// domain's fields), passing over its grid lines and flags.
bool further_domain(int32_t unit, bool direct, int64_t& record, std::array<int32_t, 3>& sizes) {
  if (direct) {
    if (record + 1 > INT32_MAX) return ok(recio::IO_END_OF_FILE);
    if (!ok(recio::read_record(unit, static_cast<int32_t>(record + 1), {std::span<int32_t>(sizes)})))
      return false;
    if (sizes[0] < 1 || sizes[1] < 1 || sizes[2] < 1) return ok(recio::IO_END_OF_FILE);
    record += phida_domain_header_records(sizes[0], sizes[1], sizes[2]);
    return true;
  }
  if (!ok(recio::read_formatted(unit, PHI_INTEGERS, {std::span<int32_t>(sizes)}))) return false;
  if (sizes[0] < 1 || sizes[1] < 1 || sizes[2] < 1) return ok(recio::IO_END_OF_FILE);
  for (const int32_t n : {sizes[0], sizes[1], sizes[2], sizes[0], sizes[1], sizes[2]})
    RSTRD2(unit, n);
  std::array<int32_t, DOMAIN_GRID_LINES> flags{};
  return ok(recio::read_formatted(unit, PHI_LOGICALS, {recio::InItem::logical_words(flags)}));
}

// Passes over the fields of every domain of the file; PHIDA: `record` is the last record of
// the last domain's fields on return.
bool pass_fields(int32_t unit, bool direct, int64_t& record) {
  const RestartFileHeader& h = restart_header;
  std::array<int32_t, 3> sizes = {h.integers[1], h.integers[2], h.integers[3]};
  // The header's count word holds the domains of a fine-grid run, and the blocks of a multi-block
  // run, whose blocks share one domain: the file holds this run's domains (the header reader
  // checked the word against them).
  const int32_t domains = std::max(NUMDMN, 1);
  record = RECBAS;
  for (int32_t d = 1; d <= domains; ++d) {
    if (d > 1 && !further_domain(unit, direct, record, sizes)) return false;
    const int64_t cells = int64_t{sizes[0]} * sizes[1];
    if (cells > NFDIM) return ok(recio::IO_END_OF_FILE);
    const int64_t arrays = int64_t{NDMPD} * sizes[2];
    if (direct) {
      record += arrays * record_blocks(static_cast<int32_t>(cells));
    } else {
      for (int64_t a = 0; a < arrays; ++a) RSTRD2(unit, static_cast<int32_t>(cells));
    }
  }
  return !direct || record + 1 <= INT32_MAX || ok(recio::IO_END_OF_FILE);
}

// Rewinds the formatted file and reads its header records again, up to the written flags, so
// that the field readers find the file where the header reader left it.
void skip_header(int32_t unit) {
  if (!ok(recio::rewind_unit(unit))) return;
  std::vector<std::string> words(HEADER_WORDS, std::string(4, ' '));
  if (!ok(recio::read_formatted(unit, PHI_WORDS, {std::span<std::string>(words)}))) return;
  std::array<int32_t, HEADER_LOGICALS> logicals{};
  std::array<int32_t, HEADER_INTEGERS> integers{};
  std::array<float, HEADER_REALS> reals{};
  const size_t nl = OLDVER ? OLD_HEADER_LOGICALS : HEADER_LOGICALS;
  const size_t ni = OLDVER ? OLD_HEADER_INTEGERS : HEADER_INTEGERS;
  const size_t nr = OLDVER ? 1 : HEADER_REALS;
  if (!ok(recio::read_formatted(unit, PHI_LOGICALS,
                                {recio::InItem::logical_words(std::span<int32_t>(logicals.data(), nl))})) ||
      !ok(recio::read_formatted(unit, PHI_INTEGERS, {std::span<int32_t>(integers.data(), ni)})) ||
      !ok(recio::read_formatted_as_written(unit, PHI_REALS, {std::span<float>(reals.data(), nr)})))
    return;
  std::vector<std::string> names(static_cast<size_t>(std::max(NPHI, 0)), std::string(4, ' '));
  if (!ok(recio::read_formatted(unit, PHI_WORDS, {std::span<std::string>(names)}))) return;
  for (const int32_t n : {integers[0], integers[1], integers[2], integers[2]}) RSTRD2(unit, n);
  std::vector<int32_t> flags(static_cast<size_t>(std::max(NPHI, 0)));
  ok(recio::read_formatted(unit, PHI_LOGICALS, {recio::InItem::logical_words(std::span<int32_t>(flags))}));
}

// Moves the table's locations by d and checks that each lies in the region F(l0+1 .. l0+NPRPHI).
void relocate(int32_t l0) {
  const int64_t d = int64_t{l0} - NFPRPS;
  if (d != 0) {
    NFPRPS = l0;
    IMAT1 = l0 + 1;
    IMAT2 = l0 + MATERIAL_ENTRY_WORDS * NMATST - 7;
  }
  int32_t entry = 0;
  for (int64_t e = IMAT1; NMATST > 0 && e <= IMAT2; e += MATERIAL_ENTRY_WORDS) {
    ++entry;
    for (int32_t w = 2; w <= MATERIAL_ENTRY_WORDS; ++w) {
      const int64_t at = e + w - 1;
      // The only negative word of an entry is the mark of a column without constants; its bit
      // pattern is a NaN, which the text file does not keep: it comes back as the mark.
      if (std::isnan(F[at])) set_word_int(at, static_cast<int32_t>(UNFILLED_WORD));
      const int32_t location = word_int(at);
      if (location <= 0) continue;
      const int64_t moved = location + d;
      if (moved <= l0 || moved > int64_t{l0} + NPRPHI) return location_outside(entry, w, moved, l0);
      if (d != 0) set_word_int(at, static_cast<int32_t>(moved));
    }
  }
}

}  // namespace

void RDRSTH(int32_t l0, int32_t iunit) {
  if (NPRPHI < 0 || NMATST < 0 || int64_t{MATERIAL_ENTRY_WORDS} * NMATST > NPRPHI ||
      l0 < 0 || int64_t{l0} + NPRPHI > NFMAX)
    return region_does_not_fit(l0);
  const bool direct = iunit > 0;
  const int32_t unit = direct ? iunit : -iunit;
  int64_t record = 0;
  if (!pass_fields(unit, direct, record)) return;
  if (NPRPHI > 0) {
    if (direct) {
      REDFIX(unit, static_cast<int32_t>(record), l0, NPRPHI);
    } else {
      RSTRD1(unit, l0, NPRPHI);
    }
  }
  if (!direct) skip_header(unit);
  relocate(l0);
}

}  // namespace braxo
