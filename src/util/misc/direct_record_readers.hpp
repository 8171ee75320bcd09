// Two readers of direct-access units: the digit texts of 80-character records, and a record of
// packed four-character codes.
//
// Both return the status of the record layer (0 when every record was read).
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace braxo {

// Reads records 1..nrec (80 characters each) of the formatted direct-access unit and collects the
// texts made of the digits 0123456789: each run of digits is one text, and a record's end ends a
// run. n is the number of texts found; the first items.size() of them are stored in items, so a
// caller whose items are too few sees n above their number. The scan ends at a record that
// cannot be read, with that record's status.
int RDINTS(int32_t unit, int32_t nrec, std::span<std::string> items, int32_t& n);

// Reads record irec of the unformatted direct-access unit as n words, each holding four
// characters (the word's bytes in file order), and unpacks each with TXT2I into i1[k], i2[k].
// Nothing is unpacked when the record cannot be read; n <= 0 reads nothing.
int RDIDAT(int32_t unit, int32_t irec, int32_t n, int32_t* i1, int32_t* i2);

}  // namespace braxo
