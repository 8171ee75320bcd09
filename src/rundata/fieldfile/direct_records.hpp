// Blocks of consecutive F words on direct-access files of LENREC-word records.
//
// A block of n values F(l0+1 .. l0+n) takes blocks(n) = ICEILD(n, LENREC) records (at least one,
// the last one possibly short) and is addressed by the record number k just before it: its records
// are k+1 .. k+blocks(n). The field file PHIDA, the grid files, the property tables and the
// scratch files of the out-of-core slab stores are all made of such blocks.
#pragma once

#include <cstdint>

namespace braxo {

// Records of a block of n values.
int32_t record_blocks(int32_t n);

// Writes F(l0+1 .. l0+n) from record k+1 on, one write per record; n = 0 writes one empty
// record. A failed write names the file and stops the run.
void WRTFIX(int32_t unit, int32_t k, int32_t l0, int32_t n);
// Reads the block back. A record that cannot be read (never written, beyond the end of the file)
// is reported with the unit and the record number and ends the run with code 2.
void REDFIX(int32_t unit, int32_t k, int32_t l0, int32_t n);

// When the store flag (a pointer word) is non-zero: write (read) the block and advance k by nrec.
void WRTWHF(int32_t flag, int32_t nrec, int32_t unit, int32_t& k, int32_t l0, int32_t n);
void REDWHF(int32_t flag, int32_t nrec, int32_t unit, int32_t& k, int32_t l0, int32_t n);

}  // namespace braxo
