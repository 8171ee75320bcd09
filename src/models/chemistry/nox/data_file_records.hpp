// The record layer of GXCRK0: reading a record of the NOx data file, reading its fields, the
// echo to the print unit and the rejection of a file the reader cannot take.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/recio/recio.hpp"
#include "util/per_run.hpp"

namespace braxo::nox_file {

inline constexpr int32_t RECORD_LENGTH = 80;

// The file being read: its units, the number of the record last read and the section it is in.
struct DataFile {
  int32_t in = 0;
  int32_t out = 0;
  int32_t record = 0;
  std::string_view section = "before the sections";
};
inline DataFile file;
inline const PerRun data_file_records_per_run{file};

// The message lines naming the file, section and record, then the error stop. Always false, so
// that a reader can `return reject(...)`.
bool reject(std::string_view reason);
// The next record, blank-padded to 80 columns; false (after the rejection) at the end of the
// file or when it cannot be read. `what` names what the record should have held.
bool next_record(std::string& text, std::string_view what);
// The fields of `text` by `format`, its reals as written; false (after the rejection naming
// `fields`) when one does not read or a real is not a finite number.
bool read_fields(const std::string& text, std::string_view format, recio::InList items,
                 std::string_view fields);
// One echo record to the print unit.
void echo(std::string_view format, recio::OutList items);

// Columns 1-4 of a record are blank.
inline bool blank_start(const std::string& text) {
  return text.substr(0, 4).find_first_not_of(' ') == std::string::npos;
}

}  // namespace braxo::nox_file
