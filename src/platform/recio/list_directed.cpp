// List-directed transfers (the "*" format): output in gfortran's layout, input of values
// separated by blanks, commas and line ends.
#include <string>

#include "platform/recio/edit_input.hpp"
#include "platform/recio/edit_output.hpp"
#include "platform/recio/record_streams.hpp"
#include "platform/recio/transfer_items.hpp"

namespace braxo::recio::detail {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
// A quote is not among these, so an apostrophe inside an unquoted text, as in it's, stays part of
// the value.
bool ends_value(char c) { return is_blank(c) || c == ',' || c == '/'; }

// The text is a view into the scanner's current record or its quoted_ buffer: use it before asking
// the scanner for another value.
struct ListValue {
  enum class Kind { Value, Null, End } kind = Kind::Null;
  std::string_view text;
  bool quoted = false;
};

// Splits the input into values across as many records as the items need.
class ListScanner {
 public:
  explicit ListScanner(RecordSource& source) : source_(source) {}

  // Must come before the first next(). It takes a record even when the read turns out to have no
  // items.
  int start() { return source_.next_record(record_); }

  int next(ListValue& out) {
    // Pending repeats come first and touch neither the record nor the position.
    if (repeat_left_ > 0) {
      --repeat_left_;
      out = repeated_;
      return IO_OK;
    }
    if (ended_) {
      out.kind = ListValue::Kind::End;
      return IO_OK;
    }
    for (;;) {
      // Input that runs out before a value gives the source's status: "1,2" read from a single
      // string into three items ends the third with IO_END_OF_FILE.
      const int status = skip_blanks_across_records();
      if (status != IO_OK) return status;
      const char c = record_[pos_];
      if (c == ',') {
        ++pos_;
        // In "1,,2" the first comma is consumed with the 1, so the second one finds the flag set
        // and yields a null value. The flag stays set, and 2 is read next.
        if (comma_seen_) {
          out.kind = ListValue::Kind::Null;
          return IO_OK;
        }
        // Reached when the comma was not in the value's own record: a line "1" followed by a line
        // ",2" gives 1 and 2, with no null between them.
        comma_seen_ = true;  // the separator after the previous value
        continue;
      }
      if (c == '/') {
        // The slash is not stepped over; the flag makes later calls report the end as well.
        ended_ = true;
        out.kind = ListValue::Kind::End;
        return IO_OK;
      }
      break;
    }
    // A value starts here, so a comma found later belongs to it unless consume_separator takes one
    // first.
    comma_seen_ = false;
    // A repeat count: digits and '*'.
    size_t star = pos_;
    while (star < record_.size() && record_[star] >= '0' && record_[star] <= '9') ++star;
    // At least one digit must stand before the star. Otherwise pos_ has not moved, and the same
    // characters are scanned as an ordinary value.
    if (star > pos_ && star < record_.size() && record_[star] == '*') {
      long count = 0;
      for (size_t i = pos_; i < star; ++i) {
        count = count * 10 + (record_[i] - '0');
        // Tested after each digit, so a long run of digits is refused early; 1000000000 itself
        // passes.
        if (count > 1000000000L) return IO_BAD_INPUT;
      }
      if (count < 1) return IO_BAD_INPUT;
      pos_ = star + 1;
      // A bare count repeats a null value: "3*,7" leaves three items unchanged and gives 7 to the
      // fourth.
      if (pos_ >= record_.size() || ends_value(record_[pos_])) {
        repeated_.kind = ListValue::Kind::Null;
      } else {
        const int status = scan_value(repeated_);
        if (status != IO_OK) return status;
      }
      // This call delivers the first copy, so "3*1.5" leaves 2. The text of repeated_ stays valid
      // for those, because no record is taken and no value scanned until they are used up.
      repeat_left_ = count - 1;
      consume_separator();
      out = repeated_;
      return IO_OK;
    }
    const int status = scan_value(out);
    if (status != IO_OK) return status;
    consume_separator();
    return IO_OK;
  }

 private:
  // The end of a record counts as a blank, so empty records are passed over. On success pos_ is at
  // a character that is not blank.
  int skip_blanks_across_records() {
    for (;;) {
      while (pos_ < record_.size() && is_blank(record_[pos_])) ++pos_;
      if (pos_ < record_.size()) return IO_OK;
      const int status = source_.next_record(record_);
      if (status != IO_OK) return status;
      pos_ = 0;
    }
  }

  // Needs pos_ at a character that does not end a value; both callers see to that, so an unquoted
  // value has at least one character.
  int scan_value(ListValue& out) {
    out.kind = ListValue::Kind::Value;
    const char quote = record_[pos_];
    if (quote != '\'' && quote != '"') {
      const size_t begin = pos_;
      while (pos_ < record_.size() && !ends_value(record_[pos_])) ++pos_;
      out.text = record_.substr(begin, pos_ - begin);
      out.quoted = false;
      return IO_OK;
    }
    // A quoted text; a doubled quote stands for one, and it may go on in the next record.
    quoted_.clear();
    ++pos_;
    for (;;) {
      // Nothing is put in at the join: 'ab at the end of one record and cd' at the start of the
      // next give abcd. A quote left open runs on until the source has no more records.
      if (pos_ >= record_.size()) {
        const int status = source_.next_record(record_);
        if (status != IO_OK) return status;
        pos_ = 0;
        continue;
      }
      const char c = record_[pos_++];
      if (c == quote) {
        // The pair must lie in one record: a quote in the last column closes the text even if the
        // next record starts with another.
        if (pos_ < record_.size() && record_[pos_] == quote) {
          quoted_ += quote;
          ++pos_;
          continue;
        }
        break;
      }
      quoted_ += c;
    }
    out.text = quoted_;
    out.quoted = true;
    return IO_OK;
  }

  // The separator after a value, within its own record (the next read starts on the next one).
  void consume_separator() {
    while (pos_ < record_.size() && is_blank(record_[pos_])) ++pos_;
    // Takes one comma at most. A second comma or a slash is left for the next call to interpret.
    if (pos_ < record_.size() && record_[pos_] == ',') {
      ++pos_;
      comma_seen_ = true;
    }
  }

  RecordSource& source_;
  std::string_view record_;
  size_t pos_ = 0;
  bool comma_seen_ = true;  // a comma now would be an empty value
  bool ended_ = false;
  long repeat_left_ = 0;
  ListValue repeated_;
  std::string quoted_;
};

// Quotes are accepted for texts alone: '5' in quotes is IO_BAD_INPUT for a number or a logical.
int assign_value(const ListValue& v, const InTarget& target, ScratchText& scratch) {
  switch (target.type) {
    case TargetType::Text: {
      std::string& variable = target.text();
      if (variable.empty()) {
        variable.assign(v.text);
      } else {
        const size_t len = variable.size();
        const size_t n = v.text.size() < len ? v.text.size() : len;
        // Replaces n characters by n, so the variable keeps its length: with a length of 4, "AB"
        // becomes "AB" and two blanks, and "ABCDEF" becomes "ABCD".
        variable.replace(0, n, v.text.substr(0, n));
        for (size_t i = n; i < len; ++i) variable[i] = ' ';
      }
      return IO_OK;
    }
    case TargetType::Int32: {
      if (v.quoted) return IO_BAD_INPUT;
      return read_integer_field(v.text, false, *static_cast<int32_t*>(target.ptr));
    }
    case TargetType::Logical:
    case TargetType::LogicalWord: {
      if (v.quoted) return IO_BAD_INPUT;
      bool value = false;
      const int status = read_logical_field(v.text, value);
      if (status == IO_OK) target.set_logical(value);
      return status;
    }
    default:
      if (v.quoted) return IO_BAD_INPUT;
      return read_real_field(v.text, 0, 0, false, target, scratch);
  }
}

}  // namespace

int list_write(std::span<const OutItem> items, OutputRecord& record, RecordSink& sink) {
  return status_of([&] {
    record.clear();
    OutValues values(items);
    OutValue v;
    ScratchText scratch;
    // These two flags place the blanks: the texts "A" and "B" followed by an integer give a blank,
    // "AB", a blank and the integer's field.
    bool first = true;
    bool previous_text = false;
    while (values.next(v)) {
      const bool text = v.type == ValueType::Text;
      // The record starts with a blank; a blank goes before every item but between two texts.
      if (first || !(previous_text && text)) record.put(" ");
      switch (v.type) {
        case ValueType::Int32: list_integer(record, v.integer, false); break;
        case ValueType::Int64: list_integer(record, v.integer, true); break;
        case ValueType::Real32: list_real(record, scratch, v.real, false); break;
        case ValueType::Real64: list_real(record, scratch, v.real, true); break;
        case ValueType::Logical: record.put(v.integer != 0 ? "T" : "F"); break;
        case ValueType::Text: record.put(v.text); break;
      }
      first = false;
      previous_text = text;
    }
    // The sink gets the record once, after the last item; with no items it gets an empty one.
    return sink.put_record(record.view());
  });
}

int list_read(std::span<const InItem> items, RecordSource& source) {
  FailedField& failed = failed_field();
  // Cleared first, so that a failure before the first value does not show an item from an earlier
  // read.
  failed.item = 0;
  return status_of([&] {
    ListScanner scanner(source);
    int status = scanner.start();
    if (status != IO_OK) return status;
    InTargets targets(items);
    InTarget target;
    ScratchText scratch;
    int item = 0;
    while (targets.next(target)) {
      ++item;
      ListValue value;
      status = scanner.next(value);
      if (status != IO_OK) {
        failed = {item, 0, 0, {}};
        return status;
      }
      // The slash ends the read successfully, and the items not reached keep their values.
      if (value.kind == ListValue::Kind::End) return IO_OK;
      // A null value still counts as an item: in "1,,x" read into integers, the failure is noted
      // for item 3.
      if (value.kind == ListValue::Kind::Null) continue;
      status = assign_value(value, target, scratch);
      if (status != IO_OK) {
        // Values have no fixed columns here: the value's text is what says where.
        failed = {item, 0, 0, std::string(value.text)};
        return status;
      }
    }
    return IO_OK;
  });
}

}  // namespace braxo::recio::detail
