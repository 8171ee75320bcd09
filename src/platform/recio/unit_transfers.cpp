// Formatted, list-directed and line transfers on connected units.
#include <cstring>

#include "platform/recio/format_program.hpp"
#include "platform/recio/record_streams.hpp"
#include "platform/recio/recio.hpp"
#include "platform/recio/unit_table.hpp"

namespace braxo::recio {

namespace {

using detail::Unit;

// Connects the format and list engines to units by exchanging one record at a time. A public call
// finds and checks its unit, prepares a sequential one, then hands a sink or source to the engine,
// which calls put_record or next_record as it goes. Sequential adapters work at the unit's current
// position, while direct ones count record numbers upward. Reads forget the previous failure at
// the start and note a new one when the engine or the line read fails. Adapters hold only a
// reference to the Unit and live for one call.
class SequentialSink final : public detail::RecordSink {
 public:
  explicit SequentialSink(Unit& u) : unit_(u) {}
  int put_record(std::string_view record) override {
    return detail::write_text_record(unit_, record);
  }

 private:
  Unit& unit_;
};

// Feeds a read from the unit's current position. The view it hands out points into the unit's line
// buffer, so it holds only until the next record is read. check_ keeps the address of the caller's
// object, which must outlive the source.
class SequentialSource final : public detail::RecordSource {
 public:
  explicit SequentialSource(Unit& u, LastRecord last = LastRecord::Padded,
                            const RecordCheck* check = nullptr)
      : unit_(u), last_(last), check_(check) {}
  int next_record(std::string_view& record) override {
    const int status = detail::read_text_record(unit_, record);
    if (status != IO_OK || check_ == nullptr || !*check_) return status;
    // The check gets each record with its index within this statement, counted from 0, and its
    // status becomes the result. The record is already counted by then, so a refusal is noted
    // under that record's own number.
    return (*check_)(record, taken_++);
  }
  // The unterminated case must come first, since read_last_record is true for it too and `all`
  // would turn into `numbers`. read_last_record may wait for input on a pipe, so it is called only
  // for LastRecord::Whole.
  detail::WholeFields whole_fields() override {
    if (last_ != LastRecord::Whole) return detail::WholeFields::none;
    if (unit_.line_unterminated) return detail::WholeFields::all;
    return detail::read_last_record(unit_) ? detail::WholeFields::numbers
                                           : detail::WholeFields::none;
  }

 private:
  Unit& unit_;
  LastRecord last_;
  const RecordCheck* check_;
  int taken_ = 0;
};

// Formatted direct access: a '/' goes on to the next record number.
class DirectSink final : public detail::RecordSink {
 public:
  DirectSink(Unit& u, int64_t record) : unit_(u), record_(record) {}
  size_t record_limit() const override { return detail::direct_record_size(unit_); }
  // Records go out one by one, so when the third of a statement is too long, the first two are
  // already in the file. Starting at record 5, a format with one '/' writes records 5 and 6, each
  // padded with blanks to recl.
  int put_record(std::string_view text) override {
    if (text.size() > detail::direct_record_size(unit_)) return IO_RECORD_OVERFLOW;
    if (!text.empty()) std::memcpy(detail::direct_buffer(unit_), text.data(), text.size());
    return detail::write_direct_buffer(unit_, record_++, text.size());
  }

 private:
  Unit& unit_;
  int64_t record_;
};

class DirectSource final : public detail::RecordSource {
 public:
  DirectSource(Unit& u, int64_t record) : unit_(u), record_(record) {}
  // The record taken last (the one being read when a read fails).
  int64_t record_read() const { return record_ - 1; }
  int next_record(std::string_view& text) override {
    // The number advances even when the read fails, which record_read relies on: if record 3
    // fails, record_ is 4 and record_read gives 3.
    const int status = detail::read_direct_buffer(unit_, record_++);
    if (status != IO_OK) return status;
    text = std::string_view(reinterpret_cast<const char*>(detail::direct_buffer(unit_)),
                            detail::direct_record_size(unit_));
    return IO_OK;
  }

 private:
  Unit& unit_;
  int64_t record_;
};

// The unit for a sequential formatted transfer; nullptr with `status` set.
Unit* sequential_unit(int unit, bool writing, int& status) {
  Unit* u = detail::find_unit(unit);
  // A number without a connection arrives here as nullptr and becomes an error status, so callers
  // need to test only the returned pointer.
  status = detail::check_transfer(u, FileForm::Formatted, FileAccess::Sequential, writing);
  return status == IO_OK ? u : nullptr;
}

// Makes the unit ready for the records of one statement.
int begin(Unit& u, bool writing) {
  // Called once per statement, not per record: after a read, this can cut off the records that
  // follow the current position.
  if (writing) return detail::begin_sequential_write(u);
  detail::begin_sequential_read(u);
  return IO_OK;
}

// A formatted read of the next records of a sequential unit; `compiled` is nullptr for a format
// that does not parse.
int read_sequential(int unit, const detail::CompiledFormat* compiled,
                    std::span<const InItem> items, LastRecord last, const RecordCheck& check,
                    detail::RealReading reals = detail::RealReading::Standard) {
  int status = IO_OK;
  Unit* u = sequential_unit(unit, false, status);
  if (u == nullptr) return status;
  if (compiled == nullptr) return IO_BAD_FORMAT;
  begin(*u, false);
  SequentialSource source(*u, last, &check);
  status = detail::format_read(*compiled, items, source, reals);
  if (status == IO_OK) return status;
  // Once a line has been taken, record_number is that line's number; at the end of the file it is
  // still the last record read. The failure is noted first because stop_if_interrupted may not
  // return.
  detail::note_read_failure(*u, status, u->record_number, true);
  detail::stop_if_interrupted();
  return status;
}

}  // namespace

int write_formatted(int unit, std::string_view format, std::span<const OutItem> items) {
  const auto compiled = detail::compiled_format(format);
  int status = IO_OK;
  Unit* u = sequential_unit(unit, true, status);
  if (u == nullptr) return status;
  // Tested before begin, which can truncate the file, so a format that does not parse costs no
  // existing records.
  if (compiled == nullptr) return IO_BAD_FORMAT;
  status = begin(*u, true);
  if (status != IO_OK) return status;
  SequentialSink sink(*u);
  return detail::format_write(*compiled, items, u->out, sink);
}

int write_formatted(int unit, std::string_view format, OutList items) {
  return write_formatted(unit, format, std::span<const OutItem>(items.begin(), items.size()));
}

int read_formatted(int unit, std::string_view format, std::span<const InItem> items,
                   LastRecord last, const RecordCheck& check) {
  detail::forget_read_failure();
  // The temporary behind this pointer lives until the full expression ends, so the compiled format
  // stays valid for the whole read; nothing may rely on the pointer afterwards.
  return read_sequential(unit, detail::compiled_format(format).get(), items, last, check);
}

// Takes the same path as read_formatted, except that format_read receives RealReading::AsWritten
// instead of the default Standard.
int read_formatted_as_written(int unit, std::string_view format, std::span<const InItem> items,
                              LastRecord last, const RecordCheck& check) {
  detail::forget_read_failure();
  return read_sequential(unit, detail::compiled_format(format).get(), items, last, check,
                         detail::RealReading::AsWritten);
}

int read_formatted_as_written(int unit, std::string_view format, InList items) {
  return read_formatted_as_written(unit, format,
                                   std::span<const InItem>(items.begin(), items.size()),
                                   LastRecord::Padded, RecordCheck());
}

int read_formatted(int unit, std::string_view format, std::span<const InItem> items,
                   LastRecord last) {
  return read_formatted(unit, format, items, last, RecordCheck());
}

int read_formatted(int unit, std::string_view format, InList items, LastRecord last) {
  return read_formatted(unit, format, std::span<const InItem>(items.begin(), items.size()), last);
}

int read_formatted(int unit, std::string_view format, std::span<const InItem> items) {
  return read_formatted(unit, format, items, LastRecord::Padded);
}

int read_formatted(int unit, std::string_view format, InList items) {
  return read_formatted(unit, format, std::span<const InItem>(items.begin(), items.size()),
                        LastRecord::Padded);
}

int write_formatted_record(int unit, int record, std::string_view format,
                           std::span<const OutItem> items) {
  Unit* u = detail::find_unit(unit);
  const int status = detail::check_transfer(u, FileForm::Formatted, FileAccess::Direct, true);
  if (status != IO_OK) return status;
  if (record < 1) return IO_BAD_ARGUMENT;
  const auto compiled = detail::compiled_format(format);
  if (compiled == nullptr) return IO_BAD_FORMAT;
  DirectSink sink(*u, record);
  return detail::format_write(*compiled, items, u->out, sink);
}

int write_formatted_record(int unit, int record, std::string_view format, OutList items) {
  return write_formatted_record(unit, record, format,
                                std::span<const OutItem>(items.begin(), items.size()));
}

int read_formatted_record(int unit, int record, std::string_view format,
                          std::span<const InItem> items) {
  detail::forget_read_failure();
  Unit* u = detail::find_unit(unit);
  const int status = detail::check_transfer(u, FileForm::Formatted, FileAccess::Direct, false);
  if (status != IO_OK) return status;
  if (record < 1) return IO_BAD_ARGUMENT;
  const auto compiled = detail::compiled_format(format);
  if (compiled == nullptr) return IO_BAD_FORMAT;
  DirectSource source(*u, record);
  const int read = detail::format_read(*compiled, items, source);
  if (read == IO_OK) return read;
  // The number comes from the source because a '/' may have moved past `record`: a read begun at 3
  // that fails on its second record is noted as 4.
  return detail::note_read_failure(*u, read, source.record_read(), true);
}

int read_formatted_record(int unit, int record, std::string_view format, InList items) {
  return read_formatted_record(unit, record, format,
                               std::span<const InItem>(items.begin(), items.size()));
}

int write_line(int unit, std::string_view text) {
  int status = IO_OK;
  Unit* u = sequential_unit(unit, true, status);
  if (u == nullptr) return status;
  status = begin(*u, true);
  if (status != IO_OK) return status;
  return detail::write_text_record(*u, text);
}

int read_line(int unit, std::string& text) {
  detail::forget_read_failure();
  int status = IO_OK;
  Unit* u = sequential_unit(unit, false, status);
  if (u == nullptr) return status;
  begin(*u, false);
  std::string_view record;
  status = detail::read_text_record(*u, record);
  if (status == IO_OK) {
    // Copied because the view points into the unit's line buffer, which the next read reuses. On
    // failure `text` keeps its former content.
    text.assign(record);
    return status;
  }
  detail::note_read_failure(*u, status, u->record_number, false);
  detail::stop_if_interrupted();
  return status;
}

// Gives the 1-based column of the first control character, or 0 when there is none: for "ab"
// followed by a byte of value 1 it is 3. Tab, carriage return and form feed pass, and so do bytes
// from 0x80 up, such as those of UTF-8 text.
size_t non_text_column(std::string_view line) {
  for (size_t k = 0; k < line.size(); ++k) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and would count
    // as below 0x20.
    const auto c = static_cast<unsigned char>(line[k]);
    if ((c < 0x20 && c != '\t' && c != '\r' && c != '\f') || c == 0x7f) return k + 1;
  }
  return 0;
}

int write_list(int unit, std::span<const OutItem> items) {
  int status = IO_OK;
  Unit* u = sequential_unit(unit, true, status);
  if (u == nullptr) return status;
  status = begin(*u, true);
  if (status != IO_OK) return status;
  SequentialSink sink(*u);
  return detail::list_write(items, u->out, sink);
}

int write_list(int unit, OutList items) {
  return write_list(unit, std::span<const OutItem>(items.begin(), items.size()));
}

int read_list(int unit, std::span<const InItem> items) {
  detail::forget_read_failure();
  int status = IO_OK;
  Unit* u = sequential_unit(unit, false, status);
  if (u == nullptr) return status;
  begin(*u, false);
  // Built with the defaults: no check is run, and whole_fields answers none without looking ahead
  // in the file.
  SequentialSource source(*u);
  status = detail::list_read(items, source);
  if (status == IO_OK) return status;
  detail::note_read_failure(*u, status, u->record_number, true);
  detail::stop_if_interrupted();
  return status;
}

int read_list(int unit, InList items) {
  return read_list(unit, std::span<const InItem>(items.begin(), items.size()));
}

}  // namespace braxo::recio
