// Failures of the field, grid and scratch files that the record layer reports by status: the file
// is named and the run stops, so a file that could not be written whole never passes unnoticed.
#pragma once

#include <cstdint>

namespace braxo {

// A write on `unit` failed with the record layer's `status`: three message lines (what failed,
// the file, the reason), then an error stop.
void field_file_write_failed(int32_t unit, int status);
// A read on `unit` failed: the same three lines for the read, then an error stop.
void field_file_read_failed(int32_t unit, int status);

}  // namespace braxo
