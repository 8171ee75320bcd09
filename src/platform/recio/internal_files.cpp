// Internal files: strings as records for formatted and list-directed transfers, and the
// text-building conveniences.
#include <algorithm>
#include <type_traits>

#include "platform/recio/format_program.hpp"
#include "platform/recio/record_streams.hpp"
#include "platform/recio/recio.hpp"

namespace braxo::recio {

namespace {

// Fixed-length records: each written record is blank-padded to its string's length.
class StringRecordSink final : public detail::RecordSink {
 public:
  // The limit is the longest of the strings, while put_record tests each text against its own
  // string: with lengths 10 and 6 the limit is 10, yet a text of 8 fits the first record and
  // overflows the second.
  explicit StringRecordSink(std::span<std::string> records) : records_(records) {
    for (const std::string& r : records) limit_ = std::max(limit_, r.size());
  }
  size_t record_limit() const override { return limit_; }
  int put_record(std::string_view text) override {
    // A format that asks for more records than there are strings stops here; strings filled
    // earlier keep their new text.
    if (next_ >= records_.size()) return IO_END_OF_FILE;
    // The string is taken before the length test, so a text that is too long uses up its record
    // but leaves the string's characters as they were.
    std::string& record = records_[next_++];
    if (text.size() > record.size()) return IO_RECORD_OVERFLOW;
    std::copy(text.begin(), text.end(), record.begin());
    // The string keeps its size, which is its record length: "AB" put in a string of 5 leaves "AB"
    // and three blanks, and nothing of the old text.
    std::fill(record.begin() + static_cast<std::ptrdiff_t>(text.size()), record.end(), ' ');
    return IO_OK;
  }

 private:
  std::span<std::string> records_;
  size_t next_ = 0;
  size_t limit_ = 0;
};

// Hands out views of the caller's strings without copying them, so the strings must outlive the
// read.
class StringRecordSource final : public detail::RecordSource {
 public:
  explicit StringRecordSource(std::string_view record) : single_(record), count_(1) {}
  explicit StringRecordSource(std::span<const std::string> records)
      : many_(records), count_(records.size()), use_many_(true) {}
  int next_record(std::string_view& text) override {
    if (next_ >= count_) return IO_END_OF_FILE;
    // The flag decides, not an empty many_, because an empty array of records is a valid argument:
    // its count is 0 and the first call reports the end of the file.
    text = use_many_ ? std::string_view(many_[next_]) : single_;
    ++next_;
    return IO_OK;
  }

 private:
  std::string_view single_;
  std::span<const std::string> many_;
  size_t count_ = 0;
  size_t next_ = 0;
  bool use_many_ = false;
};

// Records joined by line ends, as long as they come.
class JoinedTextSink final : public detail::RecordSink {
 public:
  explicit JoinedTextSink(std::string& text) : text_(text) {}
  int put_record(std::string_view record) override {
    // The line end goes before each record but the first, so none is added after the last: records
    // "A", "" and "B" give "A", an empty line and "B".
    if (count_++ > 0) text_ += '\n';
    text_ += record;
    return IO_OK;
  }
  size_t count() const { return count_; }

 private:
  std::string& text_;
  size_t count_ = 0;
};

int write_records(std::span<std::string> records, std::string_view format,
                  std::span<const OutItem> items) {
  // The local shared pointer keeps the parse alive while format_write works on a reference to it.
  const auto compiled = detail::compiled_format(format);
  if (compiled == nullptr) return IO_BAD_FORMAT;
  detail::OutputRecord record;
  StringRecordSink sink(records);
  return detail::format_write(*compiled, items, record, sink);
}

// Takes a bare pointer so that callers can pass compiled_format(...).get() directly: the temporary
// shared pointer lives to the end of the calling expression, which is after this returns. A format
// that does not parse arrives as nullptr and is refused before a record is taken.
int read_records(StringRecordSource& source, const detail::CompiledFormat* compiled,
                 std::span<const InItem> items,
                 detail::RealReading reals = detail::RealReading::Standard) {
  if (compiled == nullptr) return IO_BAD_FORMAT;
  return detail::format_read(*compiled, items, source, reals);
}

template <class T>
std::span<const T> as_span(std::initializer_list<T> list) {
  // The span points into the list's own array, so it must not be kept beyond the life of that
  // list.
  return std::span<const T>(list.begin(), list.size());
}

}  // namespace

int write_internal(std::string& record, std::string_view format, std::span<const OutItem> items) {
  // One string is an array of one record, so a format that goes on to a second record gives
  // IO_END_OF_FILE.
  return write_records(std::span<std::string>(&record, 1), format, items);
}

int write_internal(std::string& record, std::string_view format, OutList items) {
  return write_internal(record, format, as_span(items));
}

int write_internal(std::span<std::string> records, std::string_view format,
                   std::span<const OutItem> items) {
  return write_records(records, format, items);
}

int write_internal(std::span<std::string> records, std::string_view format, OutList items) {
  return write_records(records, format, as_span(items));
}

int read_internal(std::string_view record, std::string_view format,
                  std::span<const InItem> items) {
  StringRecordSource source(record);
  return read_records(source, detail::compiled_format(format).get(), items);
}

int read_internal(std::string_view record, std::string_view format, InList items) {
  return read_internal(record, format, as_span(items));
}

int read_internal(std::span<const std::string> records, std::string_view format,
                  std::span<const InItem> items) {
  StringRecordSource source(records);
  return read_records(source, detail::compiled_format(format).get(), items);
}

int read_internal(std::span<const std::string> records, std::string_view format, InList items) {
  return read_internal(records, format, as_span(items));
}

int read_internal_as_written(std::string_view record, std::string_view format, InList items) {
  StringRecordSource source(record);
  return read_records(source, detail::compiled_format(format).get(), as_span(items),
                      detail::RealReading::AsWritten);
}

namespace {

// One field as wide as the text: "(Fw.0)" for a real, "(Iw)" for an integer.
template <class Value>
int read_whole_field(std::string_view text, Value& value) {
  // The width comes from the text, so the field covers it exactly: "12.5" is read under "(F4.0)",
  // and "42" for an integer under "(I2)".
  const std::string width = std::to_string(text.size());
  const std::string format =
      std::is_same_v<Value, int32_t> ? "(I" + width + ")" : "(F" + width + ".0)";
  // The item refers to this local and not to the caller's variable, which therefore keeps its old
  // value when the read fails.
  Value read{};
  StringRecordSource source(text);
  const InList items = {read};
  const int status = read_records(source, detail::compiled_format(format).get(),
                                  as_span(items), detail::RealReading::AsWritten);
  if (status == IO_OK) value = read;
  return status;
}

}  // namespace

int read_field_as_written(std::string_view text, float& value) {
  return read_whole_field(text, value);
}
int read_field_as_written(std::string_view text, double& value) {
  return read_whole_field(text, value);
}
int read_field_as_written(std::string_view text, int32_t& value) {
  return read_whole_field(text, value);
}

int read_list_internal(std::string_view record, std::span<const InItem> items) {
  StringRecordSource source(record);
  return detail::list_read(items, source);
}

int read_list_internal(std::string_view record, InList items) {
  return read_list_internal(record, as_span(items));
}

std::string format_text(std::string_view format, std::span<const OutItem> items, int* status) {
  std::string text;
  // This stands when the format does not parse; the text is then empty.
  int result = IO_BAD_FORMAT;
  if (const auto compiled = detail::compiled_format(format)) {
    detail::OutputRecord record;
    JoinedTextSink sink(text);
    result = detail::format_write(*compiled, items, record, sink);
    if (result != IO_OK && !record.view().empty()) {
      // The unfinished record up to the failure.
      result = detail::status_of([&] {
        // The sink's count decides and not the text's length: after one empty record the text is
        // still empty but needs a line end before the next. The lambda returns the first failure's
        // status, so adding the partial record does not hide it.
        if (sink.count() > 0) text += '\n';
        text += record.view();
        return result;
      });
    }
  }
  if (status != nullptr) *status = result;
  return text;
}

std::string format_text(std::string_view format, OutList items, int* status) {
  return format_text(format, as_span(items), status);
}

std::string list_text(std::span<const OutItem> items) {
  std::string text;
  detail::OutputRecord record;
  JoinedTextSink sink(text);
  // The items make a single record, so the sink adds no line end.
  detail::list_write(items, record, sink);  // a text too large to hold stays as far as it got
  return text;
}

std::string list_text(OutList items) { return list_text(as_span(items)); }

}  // namespace braxo::recio
