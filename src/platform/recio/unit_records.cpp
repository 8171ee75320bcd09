// Record-level access to a connected unit: text lines of sequential files and the fixed-size
// records of direct-access files.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/recio/unit_table.hpp"

namespace braxo::recio::detail {

namespace {

// Seeking to where the stream stands writes out buffered output and drops buffered input,
// which the C library asks for between reading and writing.
int sync_position(Unit& u, off_t& pos) {
  pos = ::ftello(u.fp);
  if (pos < 0 || ::fseeko(u.fp, pos, SEEK_SET) != 0) return IO_SYSTEM_ERROR;
  return IO_OK;
}

size_t stored_record_size(const Unit& u) {
  return direct_record_size(u) + (u.form == FileForm::Formatted ? 1 : 0);
}

int record_offset(const Unit& u, int64_t record, off_t& offset) {
  if (record < 1) return IO_BAD_ARGUMENT;
  const auto stored = static_cast<int64_t>(stored_record_size(u));
  if (record > std::numeric_limits<int64_t>::max() / stored) return IO_BAD_ARGUMENT;
  offset = static_cast<off_t>((record - 1) * stored);
  return IO_OK;
}

}  // namespace

int begin_sequential_write(Unit& u) {
  if (u.seekable && (u.last == Unit::LastTransfer::Read || u.data_may_follow)) {
    off_t pos = 0;
    if (sync_position(u, pos) != IO_OK) return write_failure(u);
    // The record written becomes the last one of the file.
    if (u.data_may_follow) {
      if (::ftruncate(fileno(u.fp), pos) != 0) return write_failure(u);
      u.file_bytes = static_cast<int64_t>(pos);
    }
  }
  u.data_may_follow = false;
  u.after_endfile = false;
  u.last = Unit::LastTransfer::Write;
  return IO_OK;
}

void begin_sequential_read(Unit& u) {
  if (u.last == Unit::LastTransfer::Write) {
    off_t pos = 0;
    if (u.seekable) {
      sync_position(u, pos);
    } else {
      std::fflush(u.fp);
    }
  }
  u.last = Unit::LastTransfer::Read;
  u.data_may_follow = true;
}

int write_text_record(Unit& u, std::string_view record) {
  if (!record.empty() && std::fwrite(record.data(), 1, record.size(), u.fp) != record.size()) {
    return write_failure(u);
  }
  if (std::putc('\n', u.fp) == EOF) return write_failure(u);
  ++u.record_number;
  if (record_observer != nullptr) record_observer(u.number, record);
  return IO_OK;
}

int read_text_record(Unit& u, std::string_view& record) {
  // Every reader's loop passes here: a stop signal ends it, however long its input goes on
  // (the read fails, and the program's stop follows where the read leaves the record layer).
  if (interrupt_pending()) return system_failure(EINTR);
  if (u.after_endfile) return IO_END_OF_FILE;
  // The line is taken a character at a time up to its line end, and no further than
  // MAX_TEXT_RECORD: a file without line ends (a device, a file of one endless line) is refused
  // after a bounded read instead of being read whole into memory.
  // The line end is not stored: a line of MAX_TEXT_RECORD characters reads with its line end as
  // it does without.
  size_t len = 0;
  int c = 0;
  while ((c = getc_unlocked(u.fp)) != EOF) {
    // Room is made before the line end is looked at, so that an empty line has a buffer too.
    if (len == u.line_capacity && len < MAX_TEXT_RECORD) {
      const size_t capacity = std::max<size_t>(256, std::min(2 * u.line_capacity, MAX_TEXT_RECORD));
      char* grown = static_cast<char*>(std::realloc(u.line, capacity));
      if (grown == nullptr) return system_failure(ENOMEM);
      u.line = grown;
      u.line_capacity = capacity;
    }
    if (c == '\n') break;
    if (len == MAX_TEXT_RECORD) {
      // Counted as the record it is, so that the failure names its line.
      ++u.record_number;
      return IO_RECORD_TOO_LONG;
    }
    u.line[len++] = static_cast<char>(c);
  }
  if (c == EOF) {
    const int error = errno;
    const bool failed = std::ferror(u.fp) != 0;
    std::clearerr(u.fp);
    if (failed) return system_failure(error);
    if (len == 0) {
      u.after_endfile = true;
      return IO_END_OF_FILE;
    }
  }
  u.line_unterminated = c == EOF;
  if (len > 0 && u.line[len - 1] == '\r') --len;
  record = std::string_view(u.line, len);
  ++u.record_number;
  return IO_OK;
}

bool read_last_record(Unit& u) {
  if (u.line_unterminated) return true;
  const int c = std::getc(u.fp);
  if (c == EOF) {
    // The next read meets the end of the file itself.
    std::clearerr(u.fp);
    return true;
  }
  std::ungetc(c, u.fp);
  return false;
}

size_t direct_record_size(const Unit& u) { return static_cast<size_t>(u.recl); }

unsigned char* direct_buffer(Unit& u) { return u.record_bytes.data(); }

int write_direct_buffer(Unit& u, int64_t record, size_t used) {
  off_t offset = 0;
  const int status = record_offset(u, record, offset);
  if (status != IO_OK) return status;
  const size_t size = direct_record_size(u);
  unsigned char* buffer = u.record_bytes.data();
  const bool formatted = u.form == FileForm::Formatted;
  std::memset(buffer + used, formatted ? ' ' : 0, size - used);
  if (formatted) buffer[size] = '\n';
  const size_t stored = stored_record_size(u);
  if (::fseeko(u.fp, offset, SEEK_SET) != 0 || std::fwrite(buffer, 1, stored, u.fp) != stored) {
    return write_failure(u);
  }
  if (u.created) {
    if (u.written.size() < static_cast<size_t>(record)) u.written.resize(static_cast<size_t>(record));
    u.written[static_cast<size_t>(record - 1)] = true;
  }
  const int64_t end = static_cast<int64_t>(offset) + static_cast<int64_t>(stored);
  if (end > u.file_bytes) u.file_bytes = end;
  return IO_OK;
}

int read_direct_buffer(Unit& u, int64_t record) {
  off_t offset = 0;
  const int status = record_offset(u, record, offset);
  if (status != IO_OK) return status;
  const size_t stored = stored_record_size(u);
  const int64_t end = static_cast<int64_t>(offset) + static_cast<int64_t>(stored);
  if (end > u.file_bytes) {
    // Another writer may have made the file longer since this connection looked.
    struct stat info {};
    if (std::fflush(u.fp) == 0 && ::fstat(fileno(u.fp), &info) == 0 &&
        info.st_size > u.file_bytes) {
      u.file_bytes = static_cast<int64_t>(info.st_size);
    }
    if (end > u.file_bytes) return IO_RECORD_NOT_WRITTEN;
  }
  if (u.created && (static_cast<size_t>(record) > u.written.size() ||
                    !u.written[static_cast<size_t>(record - 1)])) {
    return IO_RECORD_NOT_WRITTEN;
  }
  unsigned char* buffer = u.record_bytes.data();
  if (::fseeko(u.fp, offset, SEEK_SET) != 0) return IO_SYSTEM_ERROR;
  if (std::fread(buffer, 1, stored, u.fp) != stored) {
    std::clearerr(u.fp);
    return IO_RECORD_NOT_WRITTEN;
  }
  if (u.form == FileForm::Formatted) {
    const unsigned char end_mark = buffer[direct_record_size(u)];
    if (end_mark == 0) return IO_RECORD_NOT_WRITTEN;  // a hole between written records
    if (end_mark != '\n') return IO_BAD_RECORD;
  }
  return IO_OK;
}

}  // namespace braxo::recio::detail
