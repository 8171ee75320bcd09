// The record reader of the deposition module's text databases: opened for reading, closed when the
// reader goes, fields decoded with a format.
#include "models/cvd/database_files.hpp"

#include "control/env/file_references.hpp"
#include "util/messages/stop.hpp"
#include "rundata/blocks.hpp"
#include "util/messages/messages.hpp"
#include "util/word_types.hpp"
#include "util/messages/text_window.hpp"

namespace braxo::cvd {

namespace {

void report_missing_database(std::string_view name) {
  WRTX40(recio::format_text("('Unable to access file ',A,': please ')", {trim_right(name)}));
  WRTX40("check that it is in the local directory");
}

}  // namespace

// The padding is removed once here, so that opening and all messages use the same trimmed name.
DatabaseFile::DatabaseFile(int32_t unit, std::string_view name)
    : unit_(unit), name_(trim_right(name)) {}

DatabaseFile::~DatabaseFile() {
  // Closes only what open() has opened; after a failed open the unit is left alone.
  if (open_) recio::close_unit(unit_);
}

bool DatabaseFile::open() {
  recio::OpenOptions options;
  options.file = name_;
  // Status old makes a missing file an error instead of creating an empty one.
  options.status = recio::FileStatus::Old;
  options.action = recio::FileAction::Read;
  open_ = recio::open_unit(unit_, options) == recio::IO_OK;
  record_ = 0;
  return open_;
}

bool DatabaseFile::open_or_stop() {
  if (open()) return true;
  report_missing_database(name_);
  // error_stop does not return, so the only value a caller can receive is true.
  error_stop(1);
}

void DatabaseFile::rewind() {
  recio::rewind_unit(unit_);
  record_ = 0;
}

DatabaseFile::Next DatabaseFile::next(std::string& record) {
  const int status = recio::read_line(unit_, record);
  if (status == recio::IO_END_OF_FILE) return Next::End;
  // Counted after the end test: reaching the end after 12 records leaves 12 for end_line, while a
  // failure on the next read is reported as record 13.
  ++record_;
  if (status != recio::IO_OK) {
    report(unreadable_line());
    return Next::Error;
  }
  return Next::Record;
}

bool DatabaseFile::decode(std::string_view record, std::string_view format, recio::InList items) {
  if (recio::read_internal_as_written(record, format, items) == recio::IO_OK)
    return true;
  // The message names the record last read by next(), so a record should be decoded before the
  // following one is fetched.
  report(unreadable_line());
  return false;
}

std::string DatabaseFile::unreadable_line() const {
  return recio::format_text("(' Unreadable field in record ',I6,' of ',A)", {record_, name_});
}

std::string DatabaseFile::end_line() const {
  return recio::format_text("(' File ',A,' ends after record ',I6)", {name_, record_});
}

void DatabaseFile::report(std::string_view line) const {
  // Unit 0, the initial value, stands for the printed output, as does LUPRT itself.
  if (message_unit_ <= 0 || message_unit_ == LUPRT) {
    print_record(line);  // a record of the printed output may be longer than a message line
  } else if (message_unit_ == screen_unit()) {
    WINLIN(line, true);
  } else {
    recio::write_line(message_unit_, line);
  }
}

void require_table_room(std::string_view routine, int32_t n, std::size_t size) {
  // Entry 0 is unused, so a table of size 51 holds 50 species: n = 50 passes and n = 51 stops. A
  // negative n needs no room and must be tested first, because the cast would turn it into a huge
  // number.
  if (n < 0 || static_cast<std::size_t>(n) < size) return;
  WRLINE(recio::format_text("(1X,A,': tables hold ',I4,' species, not ',I6)",
                            {routine, static_cast<int32_t>(size) - 1, n}));
  error_stop(1);
}


}  // namespace braxo::cvd
