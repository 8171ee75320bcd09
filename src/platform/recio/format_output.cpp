// Formatted output: pairs each value with its edit descriptor and builds the records.
#include "platform/recio/edit_output.hpp"
#include "platform/recio/record_streams.hpp"
#include "platform/recio/transfer_items.hpp"

namespace braxo::recio::detail {

namespace {

// Builds records in the caller's OutputRecord and passes each finished one to the sink. For each
// value, format_write lets the FormatCursor run the literals, moves and record ends before the
// next data descriptor through this handler, then write_value checks the type and edits the value
// into the same record. A failure stops the run without sending the record in progress, though
// records already sent stay with the sink.
struct OutputHandler {
  OutputRecord& record;
  RecordSink& sink;

  int literal(std::string_view text) {
    record.put(text);
    return record.overflowed() ? IO_RECORD_OVERFLOW : IO_OK;
  }
  void skip_right(int n) { record.skip_right(static_cast<size_t>(n)); }
  void skip_left(int n) { record.skip_left(static_cast<size_t>(n)); }
  void tab(int column) { record.tab(static_cast<size_t>(column)); }
  int next_record() {
    const int status = sink.put_record(record.view());
    // Comes after put_record, which reads the record's own text through the view, and happens even
    // when the sink fails.
    record.clear();
    return status;
  }
};

bool is_integer(ValueType t) { return t == ValueType::Int32 || t == ValueType::Int64; }
bool is_real(ValueType t) { return t == ValueType::Real32 || t == ValueType::Real64; }

int write_value(const FormatOp& op, const OutValue& v, const EditModes& modes,
                OutputRecord& record, ScratchText& scratch) {
  switch (op.edit) {
    case EditKind::A:
      if (v.type != ValueType::Text) return IO_ITEM_MISMATCH;
      edit_text(record, v.text, op);
      return IO_OK;
    case EditKind::I:
      if (!is_integer(v.type)) return IO_ITEM_MISMATCH;
      edit_integer(record, scratch, v.integer, op, modes);
      return IO_OK;
    case EditKind::L:
      if (v.type != ValueType::Logical) return IO_ITEM_MISMATCH;
      // A logical travels in the integer member; any nonzero value is true.
      edit_logical(record, v.integer != 0, op.w);
      return IO_OK;
    case EditKind::G:
      // G suits every type: integers as Iw, logicals as Lw, texts as Aw.
      if (is_integer(v.type)) {
        // Changed in a copy, because the descriptor belongs to a compiled format that later
        // transfers may share. G10.3 thus writes an integer as I10, without a minimum digit count.
        FormatOp as_integer = op;
        as_integer.edit = EditKind::I;
        as_integer.has_min_digits = false;
        edit_integer(record, scratch, v.integer, as_integer, modes);
        return IO_OK;
      }
      if (v.type == ValueType::Logical) {
        edit_logical(record, v.integer != 0, op.w);
        return IO_OK;
      }
      if (v.type == ValueType::Text) {
        edit_text(record, v.text, op);
        return IO_OK;
      }
      edit_real(record, scratch, v.real, op, modes);
      return IO_OK;
    default:
      if (!is_real(v.type)) return IO_ITEM_MISMATCH;
      edit_real(record, scratch, v.real, op, modes);
      return IO_OK;
  }
}

}  // namespace

int format_write(const CompiledFormat& format, std::span<const OutItem> items,
                 OutputRecord& record, RecordSink& sink) {
  return status_of([&] {
    // The record comes from the caller and may still hold text; the limit is the sink's and is set
    // before anything is put.
    record.clear();
    record.set_limit(sink.record_limit());
    OutputHandler handler{record, sink};
    FormatCursor cursor(format);
    OutValues values(items);
    OutValue value;
    ScratchText scratch;
    int status = IO_OK;
    while (values.next(value)) {
      const FormatOp* op = cursor.next_data(handler, status);
      if (op == nullptr) return status;
      status = write_value(*op, value, cursor.modes(), record, scratch);
      if (status != IO_OK) return status;
      // The edit functions return nothing, so an overflow shows only in the record and is asked
      // for after each value.
      if (record.overflowed()) return IO_RECORD_OVERFLOW;
    }
    // Runs before the last record is sent, so that closing literals still get into it.
    status = cursor.finish(handler);
    if (status != IO_OK) return status;
    // Sends the last record even when it is empty, as with no items and no literals.
    return handler.next_record();
  });
}

}  // namespace braxo::recio::detail
