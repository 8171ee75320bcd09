// Formatted input: takes one record at the start and one per '/', and fills each variable from
// the field of its edit descriptor.
#include <algorithm>

#include "platform/recio/edit_input.hpp"
#include "platform/recio/record_streams.hpp"
#include "platform/recio/transfer_items.hpp"

namespace braxo::recio::detail {

namespace {

// Fills variables from records: format_read hands each target to the FormatCursor, which applies
// the moves, literals and record ends before the next data descriptor to this handler and returns
// that descriptor. read_value then checks descriptor against target type and reads a field of the
// same record. All steps share record.pos, so each one starts where the last left it. The first
// failure ends the read and is noted in the FailedField.
struct InputHandler {
  RecordSource& source;
  InputRecord record;

  // A literal in an input format passes over as many characters.
  int literal(std::string_view text) {
    record.pos += text.size();
    return IO_OK;
  }
  void skip_right(int n) { record.pos += static_cast<size_t>(n); }
  void skip_left(int n) {
    const size_t k = static_cast<size_t>(n);
    // Stops at the first column, since the subtraction is unsigned: going left 5 from position 3
    // gives 0, not a huge position.
    record.pos = k > record.pos ? 0 : record.pos - k;
  }
  // Columns count from 1 and positions from 0, so T1 gives 0. The parser refuses T0, which would
  // wrap here.
  void tab(int column) { record.pos = static_cast<size_t>(column) - 1; }
  int next_record() {
    std::string_view text;
    const int status = source.next_record(text);
    // On failure the old record and its position stay as they were.
    if (status != IO_OK) return status;
    record.text = text;
    record.pos = 0;
    record.whole = source.whole_fields();
    // A cut belongs to one record; left set, it would turn good fields of this record into
    // IO_END_OF_FILE.
    record.cut = false;
    return IO_OK;
  }
};

int read_text(const FormatOp& op, const InTarget& target, InputRecord& record) {
  std::string& variable = target.text();
  // A without a width takes the variable's present length, so a text of 5 characters reads 5
  // columns; an empty one has no length to go by and takes the rest of the record.
  if (!op.has_width && variable.empty()) {
    variable.assign(record.rest());
    return IO_OK;
  }
  const size_t width = op.has_width ? static_cast<size_t>(op.w) : variable.size();
  read_text_field(record.field(width, true), width, variable);
  return IO_OK;
}

int read_number(const FormatOp& op, const InTarget& target, InputRecord& record,
                const EditModes& modes, RealReading reals, ScratchText& scratch) {
  if (op.w == 0) return IO_BAD_FORMAT;  // I0 and F0.d are for output only
  const std::string_view field = record.field(static_cast<size_t>(op.w));
  if (target.type == TargetType::Int32) {
    return read_integer_field(field, modes.blank_zero, *static_cast<int32_t*>(target.ptr));
  }
  // Neither the descriptor's d nor the P scale reaches the reader here; blank_zero still applies.
  if (reals == RealReading::AsWritten) {
    return read_real_field(field, 0, 0, modes.blank_zero, target, scratch);
  }
  return read_real_field(field, op.d, modes.scale, modes.blank_zero, target, scratch);
}

int read_logical(const FormatOp& op, const InTarget& target, InputRecord& record) {
  bool value = false;
  const int status = read_logical_field(record.field(static_cast<size_t>(op.w)), value);
  // A field that fails leaves the variable unchanged.
  if (status == IO_OK) target.set_logical(value);
  return status;
}

// The field of value `item`, from column `first` to where the read left the record.
void note_field(FailedField& failed, int item, const InputRecord& record, size_t first) {
  const size_t size = record.text.size();
  // Moves can put the field beyond the record's end, where substr would throw, so both ends are
  // clamped for the text only. With 10 characters, first 8 and pos 13, the text is the last 2
  // characters while end stays 13.
  const size_t from = std::min(first, size);
  const size_t to = std::min(std::max(record.pos, first), size);
  failed.item = item;
  failed.first = first;
  failed.end = std::max(record.pos, first);
  failed.text.assign(record.text.substr(from, to - from));
}

bool is_real(TargetType t) { return t == TargetType::Real32 || t == TargetType::Real64; }
bool is_logical(TargetType t) {
  return t == TargetType::Logical || t == TargetType::LogicalWord;
}

int read_value(const FormatOp& op, const InTarget& target, InputRecord& record,
               const EditModes& modes, RealReading reals, ScratchText& scratch) {
  switch (op.edit) {
    case EditKind::A:
      if (target.type != TargetType::Text) return IO_ITEM_MISMATCH;
      return read_text(op, target, record);
    case EditKind::I:
      if (target.type != TargetType::Int32) return IO_ITEM_MISMATCH;
      return read_number(op, target, record, modes, reals, scratch);
    case EditKind::L:
      if (!is_logical(target.type)) return IO_ITEM_MISMATCH;
      return read_logical(op, target, record);
    case EditKind::G:
      if (is_logical(target.type)) return read_logical(op, target, record);
      if (target.type == TargetType::Text) return read_text(op, target, record);
      return read_number(op, target, record, modes, reals, scratch);
    // F, E, ES and D come here and take reals only.
    default:
      if (!is_real(target.type)) return IO_ITEM_MISMATCH;
      return read_number(op, target, record, modes, reals, scratch);
  }
}

}  // namespace

int format_read(const CompiledFormat& format, std::span<const InItem> items,
                RecordSource& source, RealReading reals) {
  FailedField& failed = failed_field();
  failed.item = 0;
  return status_of([&] {
    InputHandler handler{source, {}};
    // Taken before any item is looked at, so a read with no items still uses up a record.
    int status = handler.next_record();
    if (status != IO_OK) return status;
    FormatCursor cursor(format);
    InTargets targets(items);
    InTarget target;
    ScratchText scratch;
    int item = 0;
    while (targets.next(target)) {
      ++item;
      const FormatOp* op = cursor.next_data(handler, status);
      if (op == nullptr) {
        // No field was reached, so only the item's number, counted from 1, is noted.
        failed = {item, 0, 0, {}};
        return status;
      }
      // Must follow next_data, which may move the position or take a new record, and precede the
      // read, which moves it on.
      const size_t first = handler.record.pos;
      status = read_value(*op, target, handler.record, cursor.modes(), reals, scratch);
      // The field ran past the end of a file cut inside its record.
      if (status == IO_OK && handler.record.cut) status = IO_END_OF_FILE;
      if (status != IO_OK) {
        note_field(failed, item, handler.record, first);
        // Items read before this one keep their new values.
        return status;
      }
    }
    return cursor.finish(handler);
  });
}

}  // namespace braxo::recio::detail
