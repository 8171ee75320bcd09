// Values moved between memory and consecutive LENREC-value records of a direct-access unit, for
// the geometry file and the grid file. Both return false on a record that cannot be moved (never
// written, beyond the end, a failed write); the caller names the file and what it wanted.
#pragma once

#include <cstdint>
#include <string_view>

namespace braxo {

// to[0..n-1] := the values of records first, first+1, ... (LENREC values each, the last partly).
bool read_values(int32_t unit, int64_t first, float* to, int32_t n);
// The reverse.
bool write_values(int32_t unit, int64_t first, const float* from, int32_t n);

// The message of a file short of records: the file of reference `ref` (or the unit), what was
// read, the record; then an error stop.
[[noreturn]] void records_missing(int32_t ref, int32_t unit, std::string_view what, int64_t record);

}  // namespace braxo
