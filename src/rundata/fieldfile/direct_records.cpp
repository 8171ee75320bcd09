// Record movers of direct-access files: WRTFIX, REDFIX and their flagged forms.
#include "rundata/fieldfile/direct_records.hpp"

#include <algorithm>
#include <span>
#include <string>

#include "util/messages/stop.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/fieldfile/field_file_errors.hpp"
#include "rundata/file_references.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/messages/messages.hpp"
#include "util/messages/read_failures.hpp"
#include "util/misc/vectors.hpp"

namespace braxo {

namespace {

// The unit of the direct-access restart file, besides the one the hint was first written for.
constexpr int32_t RESTART_HINT_UNIT = 9;

// Every record of the direct-access files holds LENREC words: a record length that is not
// positive cannot hold a block.
bool record_length_usable() {
  if (LENREC >= 1) return true;
  WRTX40("Record length of direct-access files");
  WRNI1("LENREC", LENREC);
  WRTX40("must be positive: check the CONFIG file.");
  error_stop(1);
}

[[noreturn]] void read_failed(int32_t unit, int32_t record) {
  WRTX40("Error in an attempt to read quantity");
  WRTX40("from d/a file in subroutine redfix.");
  WRNI2("LU NO.  ", unit, "REC. NO.", record);
  // The test unit > 0 keeps a reference whose LU is 0 from matching unit 0 and bringing up the
  // restart hint.
  if (unit == RESTART_HINT_UNIT || (unit > 0 && unit == FREFTB[DIRECT_RESTART_REF].LU))
    WRTX40("Are you trying a restart without phida ?");
  const std::string place = read_failure_line(unit);
  if (!place.empty()) WRTX80(place);
  error_stop(1);
}

}  // namespace

// LENREC is the divisor here and is not checked, so the movers call record_length_usable first.
int32_t record_blocks(int32_t n) { return ICEILD(n, LENREC); }

void WRTFIX(int32_t unit, int32_t k, int32_t l0, int32_t n) {
  n = std::max(n, 0);
  // Both checks come before the loop: the record count divides by LENREC, and the spans below
  // point straight into F.
  if (!record_length_usable() || !block_in_f(l0, n)) return;
  const int32_t records = record_blocks(n);
  for (int32_t j = 0; j < records; ++j) {
    const int32_t first = j * LENREC;
    // With LENREC = 100 and n = 250, first runs 0, 100, 200 and count 100, 100, 50, in records k+1
    // to k+3.
    const int32_t count = std::min(LENREC, n - first);
    const std::span<const float> values(&F[l0 + 1 + first], static_cast<size_t>(std::max(count, 0)));
    const int status = recio::write_record(unit, k + 1 + j, {values});
    // The first failed write ends the loop; records of the block already written stay in the file.
    if (status != recio::IO_OK) return field_file_write_failed(unit, status);
  }
}

// The block is cut up as in WRTFIX, so k, n and LENREC must match those of the write.
void REDFIX(int32_t unit, int32_t k, int32_t l0, int32_t n) {
  n = std::max(n, 0);
  if (!record_length_usable() || !block_in_f(l0, n)) return;
  const int32_t records = record_blocks(n);
  for (int32_t j = 0; j < records; ++j) {
    const int32_t first = j * LENREC;
    const int32_t count = std::min(LENREC, n - first);
    const std::span<float> values(&F[l0 + 1 + first], static_cast<size_t>(std::max(count, 0)));
    if (recio::read_record(unit, k + 1 + j, {values}) != recio::IO_OK)
      return read_failed(unit, k + 1 + j);
  }
}

// k moves by nrec, not by the number of records written, so an nrec below record_blocks(n) would
// let the next block overwrite this one's tail. With flag 0, k stays put and the block takes no
// room.
void WRTWHF(int32_t flag, int32_t nrec, int32_t unit, int32_t& k, int32_t l0, int32_t n) {
  if (flag == 0) return;
  WRTFIX(unit, k, l0, n);
  k += nrec;
}

// Blocks must be read with the flags, nrec values and order of the write, or k drifts onto another
// block's records.
void REDWHF(int32_t flag, int32_t nrec, int32_t unit, int32_t& k, int32_t l0, int32_t n) {
  if (flag == 0) return;
  REDFIX(unit, k, l0, n);
  k += nrec;
}

}  // namespace braxo
