// What the formatted and list-directed engines read from and write to: records handed to a
// sink or taken from a source, so the same engines serve files, strings and texts.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/recio/format_program.hpp"
#include "platform/recio/recio.hpp"

namespace braxo::recio::detail {

// How far X and T may move the position of a record that has no length of its own (sequential
// files, texts): no record of the system comes near it.
inline constexpr size_t MAX_RECORD_POSITION = size_t{1} << 20;

class RecordSink {
 public:
  virtual int put_record(std::string_view record) = 0;
  // The furthest position that a move may reach before something is written there.
  virtual size_t record_limit() const { return MAX_RECORD_POSITION; }

 protected:
  ~RecordSink() = default;
};

enum class WholeFields : uint8_t { none, numbers, all };

class RecordSource {
 public:
  // IO_OK with the next record, IO_END_OF_FILE, or an error.
  virtual int next_record(std::string_view& record) = 0;
  // Which fields of the record given last must lie inside it (a read that refuses a file cut
  // inside a record, LastRecord::Whole): in the file's last line, every number and logical (a
  // text may have lost its trailing blanks); in a last line without its line end, every field.
  virtual WholeFields whole_fields() { return WholeFields::none; }

 protected:
  ~RecordSource() = default;
};

// The record being built by a formatted write: characters are placed at a position that
// X, T, TL and TR move; a gap left by a move to the right is blank when something is written
// after it, and nothing after the last character written belongs to the record. A move may go
// beyond the record's limit as long as nothing is written there; writing there overflows the
// record (the characters go to a scratch area and `overflowed` is set), so a large move never
// makes the record itself large.
class OutputRecord {
 public:
  void clear() {
    text_.clear();
    pos_ = 0;
    overflowed_ = false;
  }
  void set_limit(size_t limit) { limit_ = limit; }
  bool overflowed() const { return overflowed_; }
  std::string_view view() const { return text_; }
  std::string& text() { return text_; }

  // The next `width` characters of the record, for the caller to fill all of them.
  char* claim(size_t width) {
    if (pos_ > text_.size()) {
      if (pos_ > limit_ || width > limit_ - pos_) {
        overflowed_ = true;
        discard_.resize(width);
        pos_ += width;
        return discard_.data();
      }
      text_.append(pos_ - text_.size(), ' ');
    }
    if (pos_ + width > text_.size()) text_.resize(pos_ + width);
    char* p = text_.data() + pos_;
    pos_ += width;
    return p;
  }
  void put(std::string_view s) {
    if (!s.empty()) std::memcpy(claim(s.size()), s.data(), s.size());
  }
  void skip_right(size_t n) { pos_ += n; }
  void skip_left(size_t n) { pos_ = n > pos_ ? 0 : pos_ - n; }
  void tab(size_t column) { pos_ = column - 1; }

 private:
  std::string text_;
  size_t pos_ = 0;
  size_t limit_ = MAX_RECORD_POSITION;
  bool overflowed_ = false;
  std::string discard_;
};

// The record being read by a formatted read. A field reaching past the end of the record
// is shorter than asked: the rest counts as blanks, unless the record must be whole, when the
// read notes that the file was cut inside it.
struct InputRecord {
  std::string_view text;
  size_t pos = 0;
  WholeFields whole = WholeFields::none;
  bool cut = false;

  std::string_view field(size_t width, bool is_text = false) {
    std::string_view f;
    if (pos < text.size()) f = text.substr(pos, width);
    if (width > text.size() - std::min(pos, text.size()) &&
        (whole == WholeFields::all || (whole == WholeFields::numbers && !is_text))) {
      cut = true;
    }
    pos += width;
    return f;
  }
  std::string_view rest() {
    std::string_view f;
    if (pos < text.size()) f = text.substr(pos);
    pos = text.size();
    return f;
  }
};

// Working text for one edit: on the stack for ordinary widths.
class ScratchText {
 public:
  char* get(size_t n) {
    if (n <= sizeof(small_)) return small_;
    big_.resize(n);
    return big_.data();
  }

 private:
  char small_[512];
  std::string big_;
};

// A transfer that runs out of memory (a record or a text too large to hold) ends with a status
// like every other failure: nothing but a status leaves the record layer.
template <class Transfer>
int status_of(Transfer&& transfer) noexcept {
  try {
    return transfer();
  } catch (const std::bad_alloc&) {
    return IO_RECORD_OVERFLOW;
  } catch (const std::length_error&) {
    return IO_RECORD_OVERFLOW;
  } catch (const std::exception&) {
    return IO_SYSTEM_ERROR;
  }
}

// The value at which the latest formatted or list-directed read stopped (the engines note it;
// the transfers on units hand it on in last_read_failure): its number over the read's values,
// the 0-based columns [first, end) of its field in the record (both 0 when it has no fixed
// field) and the field's text. A read that succeeds leaves item 0.
struct FailedField {
  int item = 0;
  size_t first = 0, end = 0;
  std::string text;
};
FailedField& failed_field();

// The engines. `record` is the caller's buffer (kept between statements so that writing does
// not allocate); after a failure it holds the unfinished record.
int format_write(const CompiledFormat& format, std::span<const OutItem> items,
                 OutputRecord& record, RecordSink& sink);
// How the real edits (F, E, ES, D, G) read a field. Standard: the letter of the standard, where a
// field without a point takes d implied decimals and one without an exponent is divided by 10^k
// under kP. AsWritten: every real is the number written, d and kP aside; a field with a point
// and an exponent, the only form the system writes, reads the same either way.
enum class RealReading : uint8_t { Standard, AsWritten };
int format_read(const CompiledFormat& format, std::span<const InItem> items,
                RecordSource& source, RealReading reals = RealReading::Standard);
int list_write(std::span<const OutItem> items, OutputRecord& record, RecordSink& sink);
int list_read(std::span<const InItem> items, RecordSource& source);

}  // namespace braxo::recio::detail
