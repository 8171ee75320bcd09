// Lines that say where a read failed, or why a file could not be opened: each follows a read
// error's own message, which stays as it is, so that the user finds the place without guessing.
//
//   " File brxdat, line 3, columns 11-20 (IDAT(2) NY): "1O" does not convert."
//   " File phi, line 57, columns 27-39: the file ends in "1.00"."
//   " File magf, line 4, value 7: "1.2x" does not convert."
//   " File phi ends after line 56."
//   " File phida, record 12: record not written."
//   " File magf could not be opened: No such file or directory."
//   " File brxdat, line 6, column 51 (IDAT(27) LSWEEP): a tab instead of blanks."
//
// A line is a message line: a blank, then at most 79 characters. A long file name gives way to
// its last component, then the columns go (the value's name and text still find the field), then
// the value's name; a long field text is cut.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace braxo {

// Where the latest read on `unit` failed (the record layer's last_read_failure), with
// `field_name` naming the value when the caller knows it (a setting, a patch word; the failure's
// `item` says which value it was); an empty text when the latest failed read was not on `unit`.
std::string read_failure_line(int32_t unit, std::string_view field_name = {});
// The same for the latest failed read on any unit: for a reader that knows that its last read
// failed but not on which unit; empty when the latest read on a unit succeeded.
std::string latest_read_failure_line();
// A line of a text file that was read but is not what it should be (`what`): the file, the line
// that `unit` read last, and `what`.
std::string text_line_place(int32_t unit, std::string_view what);
// A character of that line that the reader refuses where it stands: the line's place as above,
// the column, the value whose field holds it (when the caller names one) and `what`:
//   " File brxdat, line 6, column 51 (IDAT(27) LSWEEP): a tab instead of blanks."
std::string column_place(int32_t unit, int column, std::string_view field_name,
                         std::string_view what);

// A field that was read but whose value the system cannot take (`what`), by its place:
//   " File brxdat, line 23, columns 14-26 (RDAT(8) ENUL): -1.000000E-02 is negative."
std::string field_place(std::string_view file, int64_t line, int first_column, int last_column,
                        std::string_view field_name, std::string_view what);

// A file that could not be opened: its name and the system's reason.
std::string open_failure_line(std::string_view file, std::string_view reason);

}  // namespace braxo
