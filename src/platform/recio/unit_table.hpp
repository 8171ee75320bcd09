// The connections of unit numbers to files, and the record-level access that the transfers
// share.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/recio/record_streams.hpp"
#include "platform/recio/recio.hpp"

namespace braxo::recio::detail {

struct Unit {
  Unit() = default;
  Unit(const Unit&) = delete;
  Unit& operator=(const Unit&) = delete;
  ~Unit();

  int number = 0;
  std::string path;
  FileForm form = FileForm::Formatted;
  FileAccess access = FileAccess::Sequential;
  FileAction action = FileAction::ReadWrite;
  int recl = 0;
  std::FILE* fp = nullptr;
  bool standard = false;   // one of the process's own streams: flushed, never closed
  bool scratch = false;
  bool seekable = false;   // a regular file: positions, truncation and record checks work
  bool shared = false;     // the file is connected to another unit as well
  dev_t device = 0;
  ino_t inode = 0;
  // Written whole, not yet committed: the temporary being written and the file it is to become,
  // both as absolute paths for the messages, and their names within their folder, which
  // `folder` holds open: the commit and the removal go through it, so that they reach the same
  // files however long the folder's path and whatever the working directory has become.
  std::string temp_path;
  std::string target_path;
  std::string temp_name;
  std::string target_name;
  int folder = -1;
  // A second descriptor of the temporary, whose lock (flock) marks it as being written until it
  // has taken its name or been removed, also past the close of the stream.
  int temp_lock = -1;
  int write_error = 0;     // the system's error number of the first failed write (0: none)

  // Sequential files.
  enum class LastTransfer : uint8_t { None, Read, Write };
  LastTransfer last = LastTransfer::None;
  bool data_may_follow = false;  // a write here cuts off the records after it
  bool after_endfile = false;    // a read met the end of the file
  bool line_unterminated = false;  // the last record read had no line end: the file ended in it
  // The number of the record read or written last, counted from the start of the file (from the
  // start of the connection when it began by appending): where a failed read stopped.
  int64_t record_number = 0;

  // Direct access.
  bool created = false;              // this connection made the file
  std::vector<bool> written;         // records written through this connection
  int64_t file_bytes = 0;            // the file's size as far as this connection knows
  std::vector<unsigned char> record_bytes;

  char* line = nullptr;  // the last record read, at most MAX_TEXT_RECORD characters (malloc)
  size_t line_capacity = 0;
  OutputRecord out;      // the record a formatted write is building
};

// Per process: told of every sequential text record written (observe_written_records).
inline RecordObserver record_observer = nullptr;

// The unit's connection, or nullptr when none (or the number is out of range).
Unit* find_unit(int unit);

// A stop signal is noted and the program's stop for it (set_interrupt_stop) is set and not yet
// under way: a read fails with EINTR before it takes a record.
bool interrupt_pending();
// Where a read or an open leaves the record layer having failed: the program's stop ends the run
// here when interrupt_pending. Returns otherwise. (Inside the transfers only statuses pass.)
void stop_if_interrupted();

// A system call failed with `error`: noted as the latest system error; IO_SYSTEM_ERROR.
int system_failure(int error);
// A write, flush or positioning for a write on `u` failed with errno: noted on the unit as well.
int write_failure(Unit& u);

// IO_OK when the unit is connected in the given form and access and allows the transfer.
int check_transfer(const Unit* u, FileForm form, FileAccess access, bool writing);

// Sequential transfers: call before the records of one statement.
int begin_sequential_write(Unit& u);
void begin_sequential_read(Unit& u);

// Sequential text records.
int write_text_record(Unit& u, std::string_view record);
int read_text_record(Unit& u, std::string_view& record);
// Nothing follows the record read last: the file ends with it. Looks one character ahead, so
// it waits for input on a terminal or pipe.
bool read_last_record(Unit& u);

// A read on `u` failed with `status` in `record`: noted, with the field at which the engine
// stopped (or none, for the transfers that have no fields), as the latest read failure. The
// status, for the caller to return.
int note_read_failure(const Unit& u, int status, int64_t record, bool with_field);
// At the start of every read on a unit: no earlier failure is taken for this read's.
void forget_read_failure();

// Direct-access records (1-based) pass through the unit's record buffer: the record's bytes
// (recl characters or bytes) without the line end of a formatted record.
size_t direct_record_size(const Unit& u);
unsigned char* direct_buffer(Unit& u);
// Writes the buffer as record `record`, its first `used` bytes padded (blanks or zeros).
int write_direct_buffer(Unit& u, int64_t record, size_t used);
// Reads record `record` into the buffer; IO_RECORD_NOT_WRITTEN for a record never written.
int read_direct_buffer(Unit& u, int64_t record);

}  // namespace braxo::recio::detail
