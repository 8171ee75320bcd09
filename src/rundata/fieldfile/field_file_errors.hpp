// Failures of the field, grid and scratch files that the record layer reports by status: the file
// is named and the run stops, so a file that could not be written whole never passes unnoticed.
#pragma once

#include <cstdint>
#include <string_view>

namespace braxo {

// A write on `unit` failed with the record layer's `status`: the unit is closed (a file written
// whole is given up: the old file stays), three message lines (what failed, the file, the
// system's reason), then an error stop.
[[noreturn]] void field_file_write_failed(int32_t unit, int status);
// A file written whole could not be put in place (WholeFileWriting::finish gave `status`; the
// old file stays): the lines of a failed write, then an error stop.
[[noreturn]] void field_file_not_written(std::string_view file, int status);
// A read on `unit` failed: the same three lines for the read, then an error stop.
[[noreturn]] void field_file_read_failed(int32_t unit, int status);
// Everything written to `unit` has reached the file; otherwise the write failure is reported.
// Called before a written file is closed, so that data kept in buffers cannot be lost unseen.
bool field_file_flushed(int32_t unit);
// A file could not be opened: the file and the reason, then an error stop.
[[noreturn]] void field_file_open_failed(std::string_view file, int status);
// F(l0+1 .. l0+n) lies within the work array; otherwise the store is reported and the run
// stops, so no transfer reads or writes outside F.
bool block_in_f(int64_t l0, int64_t n);

}  // namespace braxo
