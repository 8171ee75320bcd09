// The unit table: connecting unit numbers to files and the process's streams, closing them,
// and positioning sequential files (rewind, backspace, endfile).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "platform/recio/recio.hpp"
#include "platform/recio/unit_table.hpp"

namespace braxo::recio {

namespace detail {

namespace {

constexpr size_t FILE_BUFFER_BYTES = size_t{1} << 18;

// Process-wide: units stay connected until closed, across runs.
std::array<std::unique_ptr<Unit>, MAX_UNIT + 1>& unit_table() {
  static std::array<std::unique_ptr<Unit>, MAX_UNIT + 1> table;
  return table;
}

bool valid_unit(int unit) { return unit >= 0 && unit <= MAX_UNIT; }

int status_from_errno(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR: return IO_FILE_NOT_FOUND;
    case EEXIST: return IO_FILE_EXISTS;
    default: return IO_SYSTEM_ERROR;
  }
}

// Other connections of the same file (by device and inode).
void update_sharing(dev_t device, ino_t inode) {
  auto& table = unit_table();
  int count = 0;
  for (const auto& u : table) {
    if (u && !u->standard && u->device == device && u->inode == inode) ++count;
  }
  for (const auto& u : table) {
    if (u && !u->standard && u->device == device && u->inode == inode) u->shared = count > 1;
  }
}

bool connected_elsewhere(dev_t device, ino_t inode) {
  for (const auto& u : unit_table()) {
    if (u && !u->standard && u->device == device && u->inode == inode) return true;
  }
  return false;
}

int connect_stream(int unit, std::FILE* fp, const char* name, FileAction action, FileForm form) {
  auto u = std::make_unique<Unit>();
  u->number = unit;
  u->path = name;
  u->fp = fp;
  u->standard = true;
  u->action = action;
  u->form = form;
  unit_table()[static_cast<size_t>(unit)] = std::move(u);
  return IO_OK;
}

// Backspace over one text record: to the start of the line that ends just before `pos`.
int step_back_text_record(Unit& u, off_t pos, off_t& start) {
  const int fd = fileno(u.fp);
  char chunk[4096];
  off_t end = pos;
  // The line end of the record before the position is not part of the search.
  char last = 0;
  if (pread(fd, &last, 1, end - 1) != 1) return IO_SYSTEM_ERROR;
  if (last == '\n') --end;
  while (end > 0) {
    const off_t from = end > static_cast<off_t>(sizeof(chunk)) ? end - static_cast<off_t>(sizeof(chunk)) : 0;
    const size_t n = static_cast<size_t>(end - from);
    if (pread(fd, chunk, n, from) != static_cast<ssize_t>(n)) return IO_SYSTEM_ERROR;
    for (size_t i = n; i > 0; --i) {
      if (chunk[i - 1] == '\n') {
        start = from + static_cast<off_t>(i);
        return IO_OK;
      }
    }
    end = from;
  }
  start = 0;
  return IO_OK;
}

// Backspace over one unformatted record by its trailing length marker.
int step_back_binary_record(Unit& u, off_t pos, off_t& start) {
  const int fd = fileno(u.fp);
  if (pos < 8) return IO_BAD_RECORD;
  uint32_t trailer = 0;
  if (pread(fd, &trailer, 4, pos - 4) != 4) return IO_SYSTEM_ERROR;
  const off_t len = static_cast<off_t>(trailer);
  if (trailer > 0x7fffffffu || pos - 8 - len < 0) return IO_BAD_RECORD;
  uint32_t header = 0;
  if (pread(fd, &header, 4, pos - 8 - len) != 4) return IO_SYSTEM_ERROR;
  if (header != trailer) return IO_BAD_RECORD;
  start = pos - 8 - len;
  return IO_OK;
}

}  // namespace

// A unit still connected when the table goes away (the process ends without closing it):
// what was written reaches the file, and a scratch file is not left behind.
Unit::~Unit() {
  if (fp != nullptr && !standard) {
    std::fclose(fp);
    if (scratch) ::unlink(path.c_str());
  }
  std::free(line);
}

Unit* find_unit(int unit) {
  if (!valid_unit(unit)) return nullptr;
  return unit_table()[static_cast<size_t>(unit)].get();
}

int check_transfer(const Unit* u, FileForm form, FileAccess access, bool writing) {
  if (u == nullptr) return IO_UNIT_NOT_OPEN;
  if (u->form != form || u->access != access) return IO_WRONG_ACCESS;
  if (writing) {
    if (u->action == FileAction::Read || u->shared) return IO_WRONG_ACCESS;
  } else if (u->action == FileAction::Write) {
    return IO_WRONG_ACCESS;
  }
  return IO_OK;
}

}  // namespace detail

using detail::Unit;
using detail::find_unit;
using detail::unit_table;

int connect_standard(int unit, StandardStream stream) {
  if (!detail::valid_unit(unit)) return IO_BAD_ARGUMENT;
  close_unit(unit);
  switch (stream) {
    case StandardStream::Input:
      return detail::connect_stream(unit, stdin, "/dev/stdin", FileAction::Read,
                                    FileForm::Formatted);
    case StandardStream::Output:
      return detail::connect_stream(unit, stdout, "/dev/stdout", FileAction::Write,
                                    FileForm::Formatted);
    case StandardStream::Error:
      return detail::connect_stream(unit, stderr, "/dev/stderr", FileAction::Write,
                                    FileForm::Formatted);
  }
  return IO_BAD_ARGUMENT;
}

int open_unit(int unit, const OpenOptions& options) {
  if (!detail::valid_unit(unit)) return IO_BAD_ARGUMENT;
  if (options.access == FileAccess::Direct && options.recl <= 0) return IO_BAD_ARGUMENT;
  const bool creates = options.status == FileStatus::New ||
                       options.status == FileStatus::Replace ||
                       options.status == FileStatus::Scratch;
  if (creates && options.action == FileAction::Read) return IO_BAD_ARGUMENT;
  if (options.status != FileStatus::Scratch && options.file.empty()) return IO_BAD_ARGUMENT;

  close_unit(unit);

  if (options.status != FileStatus::Scratch && options.access == FileAccess::Sequential) {
    const FileAction write_only =
        options.action == FileAction::Read ? FileAction::Read : FileAction::Write;
    if (options.file == "/dev/stdout") {
      return detail::connect_stream(unit, stdout, "/dev/stdout", write_only, options.form);
    }
    if (options.file == "/dev/stderr") {
      return detail::connect_stream(unit, stderr, "/dev/stderr", write_only, options.form);
    }
    if (options.file == "/dev/stdin") {
      if (options.action == FileAction::Write) return IO_BAD_ARGUMENT;
      return detail::connect_stream(unit, stdin, "/dev/stdin", FileAction::Read, options.form);
    }
  }

  int access_flags = O_RDWR;
  const char* mode = "r+b";
  if (options.action == FileAction::Read) {
    access_flags = O_RDONLY;
    mode = "rb";
  } else if (options.action == FileAction::Write) {
    access_flags = O_WRONLY;
    mode = "wb";  // fdopen does not truncate
  }
  access_flags |= O_CLOEXEC;

  std::string path;
  int fd = -1;
  bool created = false;
  switch (options.status) {
    case FileStatus::Old:
      path = options.file;
      fd = ::open(path.c_str(), access_flags);
      break;
    case FileStatus::New:
      path = options.file;
      fd = ::open(path.c_str(), access_flags | O_CREAT | O_EXCL, 0666);
      created = true;
      break;
    case FileStatus::Unknown:
      path = options.file;
      fd = ::open(path.c_str(), access_flags);
      if (fd < 0 && errno == ENOENT) {
        fd = ::open(path.c_str(), access_flags | O_CREAT | O_EXCL, 0666);
        created = true;
      }
      break;
    case FileStatus::Replace: {
      path = options.file;
      struct stat existing {};
      if (::stat(path.c_str(), &existing) == 0 &&
          detail::connected_elsewhere(existing.st_dev, existing.st_ino)) {
        return IO_WRONG_ACCESS;  // cutting the file would pull it from under the other unit
      }
      fd = ::open(path.c_str(), access_flags | O_CREAT | O_TRUNC, 0666);
      created = true;
      break;
    }
    case FileStatus::Scratch: {
      std::error_code ec;
      std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
      if (ec) dir = "/tmp";
      std::string name = (dir / "braxo_scratch_XXXXXX").string();
      fd = ::mkstemp(name.data());
      if (fd >= 0) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
      path = name;
      created = true;
      break;
    }
  }
  if (fd < 0) return detail::status_from_errno(errno);

  struct stat info {};
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    ::close(fd);
    return IO_SYSTEM_ERROR;
  }
  std::FILE* fp = ::fdopen(fd, mode);
  if (fp == nullptr) {
    ::close(fd);
    return IO_SYSTEM_ERROR;
  }
  std::setvbuf(fp, nullptr, _IOFBF, detail::FILE_BUFFER_BYTES);

  auto u = std::make_unique<Unit>();
  u->number = unit;
  u->path = path;
  u->form = options.form;
  u->access = options.access;
  u->action = options.action;
  u->recl = options.access == FileAccess::Direct ? options.recl : 0;
  u->fp = fp;
  u->scratch = options.status == FileStatus::Scratch;
  u->seekable = S_ISREG(info.st_mode);
  u->device = info.st_dev;
  u->inode = info.st_ino;
  u->created = created;
  u->file_bytes = static_cast<int64_t>(info.st_size);
  if (options.access == FileAccess::Direct) {
    u->record_bytes.assign(detail::direct_record_size(*u) + 1, 0);
  } else if (options.append && u->seekable) {
    if (::fseeko(fp, 0, SEEK_END) != 0) return IO_SYSTEM_ERROR;
  } else {
    // Positioned at the start of an existing file: a write there makes its record the last one,
    // so a shorter file written over a longer one keeps nothing of the old tail.
    u->data_may_follow = u->seekable && info.st_size > 0;
  }
  const dev_t device = u->device;
  const ino_t inode = u->inode;
  unit_table()[static_cast<size_t>(unit)] = std::move(u);
  detail::update_sharing(device, inode);
  return IO_OK;
}

int close_unit(int unit, CloseDisposal disposal) {
  Unit* u = find_unit(unit);
  if (u == nullptr) return IO_OK;
  int status = IO_OK;
  if (u->standard) {
    if (std::fflush(u->fp) != 0) status = IO_SYSTEM_ERROR;
    unit_table()[static_cast<size_t>(unit)].reset();
    return status;
  }
  if (std::fclose(u->fp) != 0) status = IO_SYSTEM_ERROR;
  u->fp = nullptr;
  const bool remove = disposal == CloseDisposal::Delete ||
                      (disposal == CloseDisposal::Default && u->scratch);
  if (remove && ::unlink(u->path.c_str()) != 0 && status == IO_OK) status = IO_SYSTEM_ERROR;
  const dev_t device = u->device;
  const ino_t inode = u->inode;
  unit_table()[static_cast<size_t>(unit)].reset();
  detail::update_sharing(device, inode);
  return status;
}

void close_all_units() {
  for (int unit = 0; unit <= MAX_UNIT; ++unit) close_unit(unit);
}

bool unit_is_open(int unit) { return find_unit(unit) != nullptr; }

std::string unit_file(int unit) {
  const Unit* u = find_unit(unit);
  return u != nullptr ? u->path : std::string();
}

int flush_unit(int unit) {
  Unit* u = find_unit(unit);
  if (u == nullptr) return IO_UNIT_NOT_OPEN;
  return std::fflush(u->fp) == 0 ? IO_OK : IO_SYSTEM_ERROR;
}

int rewind_unit(int unit) {
  Unit* u = find_unit(unit);
  if (u == nullptr) return IO_UNIT_NOT_OPEN;
  if (u->access != FileAccess::Sequential) return IO_WRONG_ACCESS;
  u->after_endfile = false;
  if (!u->seekable) return IO_OK;
  if (::fseeko(u->fp, 0, SEEK_SET) != 0) return IO_SYSTEM_ERROR;
  u->last = Unit::LastTransfer::None;
  u->data_may_follow = true;
  return IO_OK;
}

int backspace_unit(int unit) {
  Unit* u = find_unit(unit);
  if (u == nullptr) return IO_UNIT_NOT_OPEN;
  if (u->access != FileAccess::Sequential || !u->seekable) return IO_WRONG_ACCESS;
  if (u->after_endfile) {
    // Back before the end of the file: the next read meets it again.
    u->after_endfile = false;
    return IO_OK;
  }
  // Seeking to where the unit stands writes out what is buffered, so the file can be read.
  const off_t pos = ::ftello(u->fp);
  if (pos < 0 || ::fseeko(u->fp, pos, SEEK_SET) != 0) return IO_SYSTEM_ERROR;
  u->last = Unit::LastTransfer::None;
  if (pos == 0) return IO_OK;
  off_t start = 0;
  const int status = u->form == FileForm::Formatted
                         ? detail::step_back_text_record(*u, pos, start)
                         : detail::step_back_binary_record(*u, pos, start);
  if (status != IO_OK) return status;
  if (::fseeko(u->fp, start, SEEK_SET) != 0) return IO_SYSTEM_ERROR;
  u->data_may_follow = true;
  return IO_OK;
}

int endfile_unit(int unit) {
  Unit* u = find_unit(unit);
  if (u == nullptr) return IO_UNIT_NOT_OPEN;
  if (u->access != FileAccess::Sequential) return IO_WRONG_ACCESS;
  if (u->action == FileAction::Read || u->shared) return IO_WRONG_ACCESS;
  if (u->seekable) {
    const off_t pos = ::ftello(u->fp);
    if (pos < 0 || ::fseeko(u->fp, pos, SEEK_SET) != 0 || ::ftruncate(fileno(u->fp), pos) != 0) {
      return IO_SYSTEM_ERROR;
    }
    u->file_bytes = static_cast<int64_t>(pos);
    u->last = Unit::LastTransfer::None;
  }
  u->data_may_follow = false;
  u->after_endfile = true;
  return IO_OK;
}

}  // namespace braxo::recio
