// The record routines of the particle starts.
#include "models/particles/start_records.hpp"

#include <cstring>

#include "control/storage_requests.hpp"
#include "models/particles/tracker_common.hpp"
#include "models/particles/tracker_messages.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/work_array.hpp"
#include "util/slab/slab_words.hpp"

namespace braxo {
namespace {

float* record(int32_t k) { return F + record_location(k); }

// to[1..n] := from[1..n] as a block: the records behind a gap overlap their new place.
void shift_words(float* to, const float* from, int32_t n) {
  if (n > 0) std::memmove(to + 1, from + 1, static_cast<std::size_t>(n) * sizeof(float));
}

}  // namespace

int32_t record_location(int32_t k) { return (k - 1) * TRKCOM.NWREC + TRKCOM.FRSTF; }

void require_record_room(int32_t words) {
  const int64_t end = int64_t{TRKCOM.LASTF} + words;
  if (end <= NFMAX && end <= NFDIM) return;
  tracker_fatal(307, {" F-Array too small for particle data.    ",
                      recio::format_text("(A,I7,A)", {" Current size: ", NFMAX, " Increase ! "}),
                      work_array_need_line(end)});
}

void reserve_records(int32_t n) {
  const int32_t words = n * TRKCOM.NWREC;
  require_record_room(words);
  TRKCOM.LASTF += words;
}

int32_t insert_record(int32_t k) {
  TrackerCommon& t = TRKCOM;
  require_record_room(t.NWREC);
  const int32_t behind = (t.NTRACK - k) * t.NWREC;
  float* at = record(k + 1);
  shift_words(at + t.NWREC, at, behind);
  t.LASTF += t.NWREC;
  t.NTRACK += 1;
  // Labels are numbered from LSTLAB: a label taken from the record count could repeat the label
  // of a live start once a record has been removed.
  t.LSTLAB += 1;
  at[REC_LABEL] = new_start_label(t.LSTLAB);
  return k + 1;
}

void remove_record(int32_t k) {
  TrackerCommon& t = TRKCOM;
  if (k < 1 || k > t.NTRACK) return;
  const int32_t behind = (t.NTRACK - k) * t.NWREC;
  float* at = record(k);
  shift_words(at, at + t.NWREC, behind);
  t.LASTF -= t.NWREC;
  t.NTRACK -= 1;
}

void remove_current_record() {
  remove_record(TRKCOM.IP);
  TRKCOM.IP -= 1;
}

void exchange_records(int32_t i, int32_t j) {
  float* a = record(i);
  float* b = record(j);
  for (int32_t w = 1; w <= TRKCOM.NWREC; ++w) {
    float keep;
    slab::move_word(&keep, a + w);
    slab::move_word(a + w, b + w);
    slab::move_word(b + w, &keep);
  }
}

void copy_record(int32_t from, int32_t to) {
  if (from != to) shift_words(record(to), record(from), TRKCOM.NWREC);
}

void average_records(int32_t i, int32_t j, int32_t to) {
  const float* a = record(i);
  const float* b = record(j);
  float* c = record(to);
  for (int32_t w = REC_LABEL + 1; w <= TRKCOM.NWREC; ++w) c[w] = 0.5f * (a[w] + b[w]);
}

}  // namespace braxo
