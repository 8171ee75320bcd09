// The particle start records in the work array: their locations, and adding, inserting and
// removing records.
//
// Record k (1..NTRACK) occupies F(ILOC+1)..F(ILOC+NWREC), ILOC = (k-1)*NWREC + FRSTF; LASTF is
// the last word in use. Records never pass NFMAX: a routine that would need more room writes
// Fatal Error 307 and the program stops before anything is written. Words are moved unchanged.
#pragma once

#include <cstdint>

namespace braxo {

// ILOC of record k.
int32_t record_location(int32_t k);
// Room for n more records at the end: LASTF += n*NWREC (Fatal Error 307 beyond NFMAX).
void reserve_records(int32_t n);
// Fatal Error 307 unless `words` more words fit above LASTF.
void require_record_room(int32_t words);
// A new record after record k (0: in front): the records behind move up, NTRACK grows by one and
// the new record (a copy of nothing: its words are left as the moved words were) gets the label
// of a new start, -(LSTLAB + 0.1) after LSTLAB += 1. Returns the index of the new record.
int32_t insert_record(int32_t k);
// Removes record k: the records behind move down, NTRACK falls by one.
void remove_record(int32_t k);
// Removes the record of the current start IP; IP falls by one, so that the pass goes on with the
// record that moved into its place.
void remove_current_record();
// Exchanges two records; copies record `from` onto record `to`; makes record `to` the average
// of records i and j (all words but the label).
void exchange_records(int32_t i, int32_t j);
void copy_record(int32_t from, int32_t to);
void average_records(int32_t i, int32_t j, int32_t to);

// The label word of a new start n: -(n + 0.1).
inline float new_start_label(int32_t n) { return -(static_cast<float>(n) + 0.1f); }

}  // namespace braxo
