// The text databases of the deposition module (SPCIDAT, TRANSDAT, THERMDAT, CHEMIDAT), read a
// record at a time on a unit of their own. The file is opened with status old for reading and
// is closed again when the reader goes, also when a stop unwinds through it. Fields are decoded
// from each record with a format; a record shorter than its fields reads as if padded with
// blanks, and a field that cannot be decoded is reported with the file's name and the record's
// number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/recio/recio.hpp"

namespace braxo::cvd {

class DatabaseFile {
 public:
  // `name` is the file's name in its blank-padded field.
  DatabaseFile(int32_t unit, std::string_view name);
  DatabaseFile(const DatabaseFile&) = delete;
  DatabaseFile& operator=(const DatabaseFile&) = delete;
  ~DatabaseFile();

  // Opens the file; false when it cannot be opened.
  bool open();
  // Opens the file; when it cannot be opened, the two lines "Unable to access file <name>:
  // please " and "check that it is in the local directory" and the error stop of the run.
  bool open_or_stop();
  // Hands the records to visit(record), at most `limit` of them, until the end of the file:
  // false after a record that cannot be read or that visit refuses (false).
  template <class Visit>
  bool each_record(int32_t limit, Visit visit) {
    std::string record;
    for (int32_t r = 1; r <= limit; ++r) {
      const Next n = next(record);
      if (n == Next::End) return true;
      if (n == Next::Error || !visit(record)) return false;
    }
    return true;
  }
  // Back to the first record.
  void rewind();
  // The next record (without its line end): Record, or End at the end of the file, or Error when
  // the file cannot be read on (reported).
  enum class Next { Record, End, Error };
  Next next(std::string& record);
  // Decodes `record` with `format` into `items`, its reals as written; false, with the failure
  // reported, when a field cannot be decoded.
  bool decode(std::string_view record, std::string_view format, recio::InList items);

  const std::string& name() const { return name_; }
  int32_t record_number() const { return record_; }
  // The line that names a record of the file that cannot be read.
  std::string unreadable_line() const;
  // The line that says the file ends after the records read.
  std::string end_line() const;
  // Where the failures are reported: the printed output unless a unit is given.
  void report_to(int32_t unit) { message_unit_ = unit; }
  void report(std::string_view line) const;

 private:
  int32_t unit_;
  std::string name_;
  int32_t record_ = 0;
  int32_t message_unit_ = 0;
  bool open_ = false;
};

// Stops the run when a table of `size` entries (entry 0 unused) has no room for entries 1..n.
void require_table_room(std::string_view routine, int32_t n, std::size_t size);

}  // namespace braxo::cvd
