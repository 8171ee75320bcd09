// Record-oriented files by unit number.
//
// The solver reads and writes its files the way the original run-time library did: a file is
// connected to a unit number with a status (old, new, unknown, scratch), a form (formatted or
// unformatted) and an access (sequential or direct, with a record length), and is then read and
// written a record at a time, formatted records under the control of a Fortran-style format
// string such as "(1P6E13.6)" or "(1X,A8,'=',I8)".
//
// Every call returns a status: 0 for success, a negative value for end of file or end of record,
// a positive value for an error. Callers decide what a failure means; nothing here stops the
// program or prints.
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <ranges>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace braxo::recio {

// ---- Status codes -------------------------------------------------------------------------
inline constexpr int IO_OK = 0;
inline constexpr int IO_END_OF_FILE = -1;      // sequential read past the last record
inline constexpr int IO_END_OF_RECORD = -2;    // a read wanted more characters/words than the record holds
inline constexpr int IO_BAD_FORMAT = 1;        // the format string does not parse
inline constexpr int IO_BAD_INPUT = 2;         // an input field is not a valid value for its edit
inline constexpr int IO_INPUT_OVERFLOW = 3;    // an input value does not fit its item (e.g. integer range)
inline constexpr int IO_FILE_NOT_FOUND = 4;    // status old, and no such file
inline constexpr int IO_FILE_EXISTS = 5;       // status new, and the file is there
inline constexpr int IO_UNIT_NOT_OPEN = 6;     // read or write on a unit with no file connected
inline constexpr int IO_RECORD_NOT_WRITTEN = 7;  // direct read of a record that was never written
inline constexpr int IO_RECORD_OVERFLOW = 8;   // output longer than the record length
inline constexpr int IO_WRONG_ACCESS = 9;      // e.g. formatted transfer on an unformatted unit
inline constexpr int IO_ITEM_MISMATCH = 10;    // edit descriptor does not suit the item's type
inline constexpr int IO_BAD_ARGUMENT = 11;     // invalid unit number, record number, record length
inline constexpr int IO_SYSTEM_ERROR = 12;     // the operating system refused an open, read or write
inline constexpr int IO_BAD_RECORD = 13;       // an unformatted record's length markers are missing or
                                               // disagree (truncated or corrupted file)
inline constexpr int IO_RECORD_TOO_LONG = 14;  // a text line longer than MAX_TEXT_RECORD characters

// The longest line a formatted sequential read takes: a longer one (a file without line ends, a
// device that never ends a line) is refused after reading this much of it, not read whole.
inline constexpr size_t MAX_TEXT_RECORD = size_t{1} << 20;

// A short text naming a status, for messages.
const char* status_text(int status);

// ---- Stop signals ---------------------------------------------------------------------------
// The program's stop for a noted stop signal (sys::interrupt_signal): called by a sequential
// read before each record it takes, and when a wait for input (a pipe, a terminal, a device) or
// for the reader of a pipe to be written ends at the signal. It ends the run and does not return
// while a signal is noted. Without one set (nullptr, the default) such a read or open fails with
// the system's EINTR. Input, and room for output, that is no regular file is waited for in polls
// that look at the signal: a stop signal ends a run whose input never comes (or never ends), or
// whose pipe nobody reads (the write fails with EINTR, which the unit's write status tells).
using InterruptStop = void (*)();
void set_interrupt_stop(InterruptStop stop);

// The system's error number of the latest open, write, flush, close or rename that failed in this
// layer; 0 while none has.
int last_system_error();
// Why a call failed, for messages; ask right after the failure. A status that came from the system
// (a failed open, IO_SYSTEM_ERROR) gives the system's own text ("Permission denied", "No such
// file or directory", "Read-only file system", "No space left on device"); others status_text.
std::string failure_reason(int status);

// Where the latest read on a unit that failed stopped, for messages that say where; ask right
// after the failure, as failure_reason. Reads of internal files leave it alone.
struct ReadFailure {
  int unit = 0;          // 0: no read on a unit has failed
  int status = IO_OK;
  std::string file;      // the unit's file as it was connected (it may be closed since)
  bool lines = false;    // a formatted sequential file: its records are lines of text
  // The record the read stopped in: its number in the file, counted from 1 (a text file's line;
  // a sequential connection that began by appending counts from there). At the end of the file
  // it is the last record there was (0 for an empty file), and `first_column` is 0.
  int64_t record = 0;
  // The value being read, counted from 1 over the elements of the read's items (0: the read
  // failed before its first value).
  int item = 0;
  // The columns of that value's field in the record, 1-based (0 when the read failed between
  // fields or the value has no fixed field, as in list-directed input), and the field's text as
  // far as the record holds it.
  int first_column = 0;
  int last_column = 0;
  std::string text;
};
const ReadFailure& last_read_failure();
// The number of the record read or written last on a unit, counted as ReadFailure::record
// counts (0 when the unit is not connected or nothing was transferred yet).
int64_t unit_record(int unit);

// ---- Connecting units ---------------------------------------------------------------------
enum class FileStatus { Old, New, Unknown, Scratch, Replace };
enum class FileForm { Formatted, Unformatted };
enum class FileAccess { Sequential, Direct };
enum class FileAction { ReadWrite, Read, Write };
// Default: keep. A scratch file is never kept: it has no name from its opening on.
enum class CloseDisposal { Default, Keep, Delete };

struct OpenOptions {
  std::string file;                       // ignored for scratch files
  FileStatus status = FileStatus::Unknown;
  FileForm form = FileForm::Formatted;
  FileAccess access = FileAccess::Sequential;
  // Direct access only: record length, in bytes for unformatted files and in characters for
  // formatted ones (a record of n single-precision values takes 4n bytes).
  int recl = 0;
  FileAction action = FileAction::ReadWrite;
  bool append = false;                    // sequential: position after the last record
  // Written whole: the writes go to a temporary file of this connection's own beside the named
  // one (the file's name, a dot, six letters or digits and WHOLE_FILE_SUFFIX), which takes the
  // file's name only in commit_unit, after a complete, flushed and checked write. Until then the
  // named file stays as it was; a close without commit_unit, a failed write at the commit,
  // close_all_units and the end of the process remove the temporary (file_places.hpp: one that is
  // complete but cannot take its name is kept). Status Unknown or Replace (the file is written
  // afresh either way), or New (the file must not exist yet). Connections that write one file at
  // once (two processes whose names lead to the same file) each write their own temporary, and
  // the file is the complete file of the last commit. The temporary is held locked while it is
  // written: temporaries of the same file that nothing holds (left by a process that was killed)
  // are removed. The file a symbolic link leads to is replaced, not the link; a name of something
  // else than a regular file (a device such as /dev/null, a pipe) and the standard streams are
  // written as they stand.
  bool whole = false;
  // Every record reaches the file or pipe as it is written, not when a buffer fills (the screen
  // unit). A unit on standard output is always line-buffered.
  bool line_buffered = false;
};
inline constexpr const char* WHOLE_FILE_SUFFIX = ".partial";

inline constexpr int MAX_UNIT = 999;      // valid units are 0..MAX_UNIT

// Opening a unit that is connected closes the old connection first (its file is kept, unless
// it is a scratch file). Status Unknown creates a missing file; Replace empties an existing
// one; Scratch makes a new file in the system's temporary directory ($TMPDIR, else /tmp) and
// removes its name at once, so that it vanishes with the process however that ends (the unit
// keeps the name for its messages). The names /dev/stdin,
// /dev/stdout and /dev/stderr connect the process's own streams, as connect_standard does.
// Direct access needs recl > 0; recl is ignored for sequential files. A file written in place is
// never one a symbolic link names (file_places.hpp).
//
// A file may be connected to several units at once, for reading: every unit has its own
// position, and a write on any of them is IO_WRONG_ACCESS while the file is shared. Opening a
// shared file with status Replace is IO_WRONG_ACCESS too (it would cut the other unit's data).
// Action Read or Write refuses the other kind of transfer with IO_WRONG_ACCESS.
int open_unit(int unit, const OpenOptions& options);
// Closing a unit that is not connected does nothing and succeeds. The status says whether
// everything written through the connection reached the file: IO_SYSTEM_ERROR after a write,
// flush or close that failed (a full disk), with the reason in last_system_error. A connection
// that writes whole and was not committed is given up: its temporary is removed and the named
// file stays as it was (status IO_OK).
int close_unit(int unit, CloseDisposal disposal = CloseDisposal::Default);
// The name a scratch file is made under, its last six characters still the XXXXXX that its
// opening replaces: the file a message names when the opening fails.
std::string scratch_file_pattern();
// Ends a connection that writes whole: what was written is flushed and synced to the file
// system, the unit is closed and the temporary takes the file's name and permissions. A failure
// (also of an earlier write) leaves the named file as it was and gives the status; the temporary
// is removed, unless it is complete and only its renaming failed (file_places.hpp).
// Any other connection is closed with Keep, with close_unit's status.
int commit_unit(int unit);
// Closes every connected unit, flushing what was written (an immediate stop of the program does
// this); connections that write whole and were not committed are given up.
void close_all_units();
// Standard streams: connects a unit to the process's standard input, output or error. Closing
// such a unit flushes the stream and leaves it open for the process.
enum class StandardStream { Input, Output, Error };
int connect_standard(int unit, StandardStream stream);

bool unit_is_open(int unit);
std::string unit_file(int unit);          // path of the connected file; empty when not connected
// The folder where scratch files are made: $TMPDIR when set, else /tmp.
std::string scratch_folder();
// The temporary a connection that writes whole is writing (absolute); empty for any other unit.
std::string unit_temporary(int unit);
// Whether `file` could be written whole now: its temporary can be made beside the file it would
// replace (the folder takes a new file), and the name is not that of a folder. IO_OK, or the
// failure's status with the system's reason in last_system_error (EISDIR for a folder). Nothing
// is left behind.
int check_whole_writable(const std::string& file);
int flush_unit(int unit);
// The system's error number of the first write, flush or positioning for a write on the unit
// that failed; 0 while all have succeeded (or the unit is not connected).
int unit_write_error(int unit);
int rewind_unit(int unit);
int backspace_unit(int unit);             // sequential files: step back over the last record
int endfile_unit(int unit);               // truncate a sequential file at the current position
// A sequential write that is not at the end of the file (after an open without append, a read,
// a rewind or a backspace) makes the record written the last one: what followed it is cut off.

// ---- Transfer items -------------------------------------------------------------------------
namespace detail {
// Element types that an array item may hold.
template <class T>
concept OutArrayElement = std::same_as<T, int32_t> || std::same_as<T, float> ||
                          std::same_as<T, double> || std::same_as<T, bool> ||
                          std::same_as<T, std::string>;
template <class T>
concept InArrayElement = std::same_as<T, int32_t> || std::same_as<T, float> ||
                         std::same_as<T, double> || std::same_as<T, std::string>;
template <class R>
concept OutArray = std::ranges::contiguous_range<R> && std::ranges::sized_range<R> &&
                   OutArrayElement<std::ranges::range_value_t<R>>;
// A writable contiguous array (a std::vector, std::array, C array or std::span of non-const).
template <class R>
concept InArray = std::ranges::contiguous_range<R> && std::ranges::sized_range<R> &&
                  InArrayElement<std::ranges::range_value_t<R>> &&
                  !std::is_const_v<std::remove_reference_t<std::ranges::range_reference_t<R>>>;
}  // namespace detail

// Values given to a write. Arrays (spans, vectors, std::arrays) expand to one item per element.
// A logical kept in an integer word (true = -1, tested on bit 0) is given with logical_word().
// The item only refers to the caller's data: it must not outlive the call it is passed to.
class OutItem {
 public:
  enum class Kind { Int32, Int64, Real32, Real64, Logical, Text, Int32Array, Real32Array,
                    Real64Array, LogicalArray, LogicalWordArray, TextArray };
  OutItem(int v) : kind_(Kind::Int32), i64_(v) {}
  OutItem(long v) : kind_(Kind::Int64), i64_(v) {}
  OutItem(long long v) : kind_(Kind::Int64), i64_(v) {}
  OutItem(float v) : kind_(Kind::Real32), i64_(std::bit_cast<uint32_t>(v)), f64_(v) {}
  OutItem(double v) : kind_(Kind::Real64), f64_(v) {}
  OutItem(bool v) : kind_(Kind::Logical), i64_(v ? 1 : 0) {}
  OutItem(const char* s) : kind_(Kind::Text), text_(s) {}
  OutItem(std::string_view s) : kind_(Kind::Text), text_(s) {}
  OutItem(const std::string& s) : kind_(Kind::Text), text_(s) {}
  OutItem(std::span<const int32_t> a) : kind_(Kind::Int32Array), ptr_(a.data()), count_(a.size()) {}
  OutItem(std::span<const float> a) : kind_(Kind::Real32Array), ptr_(a.data()), count_(a.size()) {}
  OutItem(std::span<const double> a) : kind_(Kind::Real64Array), ptr_(a.data()), count_(a.size()) {}
  OutItem(std::span<const bool> a) : kind_(Kind::LogicalArray), ptr_(a.data()), count_(a.size()) {}
  OutItem(std::span<const std::string> a) : kind_(Kind::TextArray), ptr_(a.data()), count_(a.size()) {}
  // Any other contiguous array of the element types above (std::vector<float>, std::span<int32_t>...).
  template <detail::OutArray R>
  OutItem(R&& a)  // NOLINT(google-explicit-constructor): items are built from braced lists
      : OutItem(std::span<const std::ranges::range_value_t<R>>(std::ranges::data(a),
                                                               std::ranges::size(a))) {}
  static OutItem logical_word(int32_t w) { return OutItem((w & 1) != 0); }
  static OutItem logical_words(std::span<const int32_t> a) {
    OutItem item(a);
    item.kind_ = Kind::LogicalWordArray;
    return item;
  }

  Kind kind() const { return kind_; }
  int64_t int_value() const { return i64_; }
  double real_value() const { return f64_; }
  // A REAL(4) value's own bits: an unformatted write keeps them exactly (a signalling NaN
  // would not survive the trip through double).
  uint32_t real32_bits() const { return static_cast<uint32_t>(i64_); }
  std::string_view text() const { return text_; }
  const void* data() const { return ptr_; }
  size_t count() const { return count_; }

 private:
  Kind kind_;
  int64_t i64_ = 0;
  double f64_ = 0.0;
  std::string_view text_;
  const void* ptr_ = nullptr;
  size_t count_ = 0;
};

// Variables filled by a read. A text item is a fixed-length character variable: its length is
// the string's size on entry (it is blank-padded or cut as the edit rules say); an empty string
// takes the field as it stands. A logical kept in an integer word is read with logical_word(),
// which stores -1 for true and 0 for false.
class InItem {
 public:
  enum class Kind { Int32, Real32, Real64, Logical, LogicalWord, Text, Int32Array, Real32Array,
                    Real64Array, LogicalWordArray, TextArray };
  InItem(int32_t& v) : kind_(Kind::Int32), ptr_(&v), count_(1) {}
  InItem(float& v) : kind_(Kind::Real32), ptr_(&v), count_(1) {}
  InItem(double& v) : kind_(Kind::Real64), ptr_(&v), count_(1) {}
  InItem(bool& v) : kind_(Kind::Logical), ptr_(&v), count_(1) {}
  InItem(std::string& s) : kind_(Kind::Text), ptr_(&s), count_(1) {}
  InItem(std::span<int32_t> a) : kind_(Kind::Int32Array), ptr_(a.data()), count_(a.size()) {}
  InItem(std::span<float> a) : kind_(Kind::Real32Array), ptr_(a.data()), count_(a.size()) {}
  InItem(std::span<double> a) : kind_(Kind::Real64Array), ptr_(a.data()), count_(a.size()) {}
  InItem(std::span<std::string> a) : kind_(Kind::TextArray), ptr_(a.data()), count_(a.size()) {}
  // Any other writable contiguous array of these types (std::vector<float>&, std::array...).
  template <detail::InArray R>
  InItem(R&& a)  // NOLINT(google-explicit-constructor)
      : InItem(std::span<std::ranges::range_value_t<R>>(std::ranges::data(a),
                                                        std::ranges::size(a))) {}
  static InItem logical_word(int32_t& w) { return InItem(Kind::LogicalWord, &w, 1); }
  static InItem logical_words(std::span<int32_t> a) {
    return InItem(Kind::LogicalWordArray, a.data(), a.size());
  }

  Kind kind() const { return kind_; }
  void* data() const { return ptr_; }
  size_t count() const { return count_; }

 private:
  InItem(Kind k, void* p, size_t n) : kind_(k), ptr_(p), count_(n) {}
  Kind kind_;
  void* ptr_;
  size_t count_;
};

using OutList = std::initializer_list<OutItem>;
using InList = std::initializer_list<InItem>;

// ---- Formatted sequential and direct transfers --------------------------------------------
// The format is parsed once and cached by its text. An empty item list with a format of
// literals only writes those literals. A write always ends its last record; a read takes one
// record at its start and one more for every '/' (a record shorter than the fields asked of it
// reads as if padded with blanks). Items left over when the format ends start a new record at
// the last top-level group (format reversion); a format without any data descriptor there and
// items left is IO_BAD_FORMAT. An edit descriptor that does not suit its item's type is
// IO_ITEM_MISMATCH (G suits every type; A suits texts only).
//
// Input: an all-blank numeric field reads as 0; a real that overflows its item is
// IO_INPUT_OVERFLOW, one that underflows reads as zero; Inf, Infinity and NaN are accepted.
// Output of a value too wide for its field gives asterisks, as do exponents too wide for Ee.
int write_formatted(int unit, std::string_view format, OutList items);
int write_formatted(int unit, std::string_view format, std::span<const OutItem> items);
int read_formatted(int unit, std::string_view format, InList items);
int read_formatted(int unit, std::string_view format, std::span<const InItem> items);
// A file that ends inside a record: its last line holds fewer characters than the fields that a
// read asks of it. Padded reads it as every short record, blank-padded (files that people edit
// lose trailing blanks and last line ends). Whole is for files whose writer fills every field
// and ends every line: the read fails with IO_END_OF_FILE when a number or logical reaches past
// the end of the file's last line, or any field past the end of a last line without its line
// end (texts are written without their trailing blanks, so a short text line is whole when its
// line end is there).
enum class LastRecord { Padded, Whole };
int read_formatted(int unit, std::string_view format, InList items, LastRecord last);
int read_formatted(int unit, std::string_view format, std::span<const InItem> items,
                   LastRecord last);
// A reader's own look at each record that a read takes, before any field of it is read: the
// record's text and its place among the records of this read (0 for the first). IO_OK reads on;
// any other status ends the read with that status, and the failure notes the record and the
// value whose field would have come next, without columns: the reader says what it refused.
using RecordCheck = std::function<int(std::string_view record, int index)>;
int read_formatted(int unit, std::string_view format, std::span<const InItem> items,
                   LastRecord last, const RecordCheck& check);
// Formatted direct access: `record` is 1-based; a '/' in the format goes on to the next record.
// Each record is stored as recl characters and a line end; output longer than recl is
// IO_RECORD_OVERFLOW, shorter is blank-padded.
int write_formatted_record(int unit, int record, std::string_view format, OutList items);
int write_formatted_record(int unit, int record, std::string_view format,
                           std::span<const OutItem> items);
int read_formatted_record(int unit, int record, std::string_view format, InList items);
int read_formatted_record(int unit, int record, std::string_view format,
                          std::span<const InItem> items);

// One record of text as it stands ("(A)" without a declared length): the record without its
// line end (a carriage return before the line end is dropped too). The text read is not padded.
int write_line(int unit, std::string_view text);
int read_line(int unit, std::string& text);
// The first column (1-based) of the line that holds a byte that is no text: a control character
// other than a tab, a carriage return or a form feed. 0 when the line is text. A reader that
// searches its file for a key stops at such a line: a device or a binary file in the place of
// a text file would otherwise be searched for ever.
size_t non_text_column(std::string_view line);

// List-directed transfers (the "*" format). Output is one record, as gfortran writes it: a
// blank, then each item in its field (integers 11 wide, 20 for 64-bit ones; REAL(4) as 1PG16.9E2
// and REAL(8) as 1PG25.17E3 with the exponent's room kept blank in the F form; logicals T or F;
// texts as they stand), a blank before every item except between two texts. No line splitting.
// Input: values separated by blanks, commas or line ends, r*v repeats, r* and empty values
// leave their items unchanged, '/' ends the read, texts quoted or not; a read takes as many
// records as its items need and leaves the rest of the last one.
int write_list(int unit, OutList items);
int write_list(int unit, std::span<const OutItem> items);
int read_list(int unit, InList items);
int read_list(int unit, std::span<const InItem> items);

// ---- Internal files -------------------------------------------------------------------------
// A character variable as a one-record file: the record length is the string's size; output is
// blank-padded to it, and output longer than it is IO_RECORD_OVERFLOW. Several records: pass an
// array of equal-length strings. Going on past the last record is IO_END_OF_FILE; records not
// reached are left as they were.
int write_internal(std::string& record, std::string_view format, OutList items);
int write_internal(std::string& record, std::string_view format, std::span<const OutItem> items);
int write_internal(std::span<std::string> records, std::string_view format, OutList items);
int write_internal(std::span<std::string> records, std::string_view format,
                   std::span<const OutItem> items);
int read_internal(std::string_view record, std::string_view format, InList items);
int read_internal(std::string_view record, std::string_view format, std::span<const InItem> items);
int read_internal(std::span<const std::string> records, std::string_view format, InList items);
int read_internal(std::span<const std::string> records, std::string_view format,
                  std::span<const InItem> items);
int read_list_internal(std::string_view record, InList items);
int read_list_internal(std::string_view record, std::span<const InItem> items);
// Convenience for building texts: the formatted records, joined by '\n', no padding. A format
// or item error gives the text up to the failure and sets *status when given.
std::string format_text(std::string_view format, OutList items, int* status = nullptr);
std::string format_text(std::string_view format, std::span<const OutItem> items,
                        int* status = nullptr);
std::string list_text(OutList items);
std::string list_text(std::span<const OutItem> items);

// ---- Reals as written ------------------------------------------------------------------------
// A file that people write holds each real as it was typed. Read by the letter of the standard, a
// real field without an exponent is divided by 10^k under a scale factor kP, and one without a
// point takes d implied decimals from its edit: "1.0" in a 1PE13.6 field reads as 0.1 and "1" as
// 1E-7. The readers of such files read through the calls below, which take every real as the
// number written; a field with a point and an exponent, the only form the system writes, reads
// the same either way. The calls take every field of a real edit (F, E, ES, D, G) that way;
// integers, texts and logicals read as read_internal and read_formatted read them, through the
// same parse of the format and the same cache.
int read_internal_as_written(std::string_view record, std::string_view format, InList items);
int read_formatted_as_written(int unit, std::string_view format, InList items);
int read_formatted_as_written(int unit, std::string_view format, std::span<const InItem> items,
                              LastRecord last, const RecordCheck& check);
// The whole text read as one field of its own width, "(Fw.0)" or "(Iw)": a status as
// read_internal gives it; the value is set only when the text reads. An empty text does not read.
int read_field_as_written(std::string_view text, float& value);
int read_field_as_written(std::string_view text, double& value);
int read_field_as_written(std::string_view text, int32_t& value);

// ---- Unformatted transfers ------------------------------------------------------------------
// Sequential: each write is one record framed by its 4-byte little-endian length before and
// after. Reals are IEEE little-endian, integers 4 bytes (64-bit ones 8), logicals 4 bytes (-1/0;
// read back by bit 0), texts their characters. A read takes its items from the front of the next
// record and passes over the rest; asking for more than the record holds is IO_END_OF_RECORD
// (the unit is then after that record); an empty text item takes the rest of the record. A
// record whose markers are cut off or disagree is IO_BAD_RECORD.
int write_unformatted(int unit, OutList items);
int write_unformatted(int unit, std::span<const OutItem> items);
int read_unformatted(int unit, InList items);
int read_unformatted(int unit, std::span<const InItem> items);
// Direct: record `record` (1-based) of recl bytes. A short write pads with zeros, a
// longer one is IO_RECORD_OVERFLOW. Reading a record that was never written is
// IO_RECORD_NOT_WRITTEN: one beyond the end of the file, or, in a file that this connection
// created, one that this connection has not written.
int write_record(int unit, int record, OutList items);
int write_record(int unit, int record, std::span<const OutItem> items);
int read_record(int unit, int record, InList items);
int read_record(int unit, int record, std::span<const InItem> items);

// ---- Records written, as they are written ----------------------------------------------------
// A routine told of every record written to a sequential formatted unit (the unit and the record
// without its line end), after it reached the unit; nullptr for none. Whoever must know what
// went to a file, by whatever call it was written, watches here. The watcher it replaces.
using RecordObserver = void (*)(int unit, std::string_view record);
RecordObserver observe_written_records(RecordObserver observer);

// ---- Format strings -------------------------------------------------------------------------
// Checks that a format string parses (cached like every format used in a transfer): IO_OK or
// IO_BAD_FORMAT. The text is the parenthesised list (what follows its closing parenthesis is
// ignored); descriptors are case-insensitive and blanks outside literals do not count. Commas
// between items may be left out wherever the items still read unambiguously ("1PE13.6",
// "(1X'A'I5)"); empty items (",,", "(,", ",)") are errors. Widths of 0 are output-only (I0, F0.d).
int check_format(std::string_view format);

}  // namespace braxo::recio
