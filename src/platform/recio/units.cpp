// The unit table: connecting unit numbers to files and the process's streams, closing them,
// and positioning sequential files (rewind, backspace, endfile).
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "platform/recio/recio.hpp"
#include "platform/recio/file_places.hpp"
#include "platform/recio/unit_table.hpp"
#include "platform/sys/sys.hpp"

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

// Per-process: the error number of the latest failed system call of this layer.
int latest_system_error = 0;

// Per process: the temporary that the latest commit kept whole, as it could not take its name.
std::string kept_whole_temporary;

int status_from_errno(int error) {
  system_failure(error);
  switch (error) {
    case ENOENT:
    case ENOTDIR: return IO_FILE_NOT_FOUND;
    case EEXIST: return IO_FILE_EXISTS;
    default: return IO_SYSTEM_ERROR;
  }
}

std::string absolute_path(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::absolute(path, ec);
  return ec ? path : p.string();
}

// The file that a connection writing whole is to become: the named file, or the file its
// symbolic link leads to. Empty when the name is that of something else than a regular file (a
// device such as /dev/null, a pipe): that is written as it stands, there is nothing to replace.
std::string whole_target(const std::string& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) return file;
  if (!S_ISREG(info.st_mode)) return {};
  char* real = ::realpath(file.c_str(), nullptr);
  if (real == nullptr) return file;
  std::string target(real);
  std::free(real);
  return target;
}

// ---- Temporaries of files written whole ----
// Temporaries made in turn while another process takes each for a stale one.
constexpr int TEMPORARY_NAME_TRIES = 100;
constexpr size_t TEMPORARY_MARK_LENGTH = 6;

// The permissions of a file that open creates with mode 0666: those the process's mask leaves.
// Read from the process's status, so the mask is never changed, not even for an instant.
mode_t created_file_mode() {
  static const mode_t mode = [] {
    unsigned mask = 022;
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
      char line[256];
      while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::sscanf(line, "Umask: %o", &mask) == 1) break;
      }
      std::fclose(status);
    }
    return static_cast<mode_t>(0666 & ~mask);
  }();
  return mode;
}

// Creates target.XXXXXX.partial afresh (six letters or digits), open for reading and writing,
// with the permissions of a file created by open. The descriptor, or -1 with errno set.
int create_temporary(const std::string& target, std::string& temp) {
  temp = target + "." + std::string(TEMPORARY_MARK_LENGTH, 'X') + WHOLE_FILE_SUFFIX;
  const int fd = ::mkostemps(temp.data(), static_cast<int>(std::strlen(WHOLE_FILE_SUFFIX)),
                             O_CLOEXEC);
  // (A file system without permissions refuses the change; the file is written all the same.)
  if (fd >= 0) ::fchmod(fd, created_file_mode());
  return fd;
}

// A name of a temporary of the file named `base` (in the same folder): base.XXXXXX.partial, or
// base.partial as earlier versions named it.
bool is_temporary_of(const std::string& base, const std::string& name) {
  const std::string suffix = WHOLE_FILE_SUFFIX;
  if (name == base + suffix) return true;
  if (name.size() != base.size() + 1 + TEMPORARY_MARK_LENGTH + suffix.size()) return false;
  if (!name.starts_with(base + ".") || !name.ends_with(suffix)) return false;
  const std::string mark = name.substr(base.size() + 1, TEMPORARY_MARK_LENGTH);
  return std::all_of(mark.begin(), mark.end(),
                     [](unsigned char c) { return std::isalnum(c) != 0; });
}

// The descriptor still names the file at `path` (nobody removed or replaced it meanwhile).
bool still_named(int fd, const std::string& path) {
  struct stat open_file {}, named {};
  return ::fstat(fd, &open_file) == 0 && ::lstat(path.c_str(), &named) == 0 &&
         open_file.st_dev == named.st_dev && open_file.st_ino == named.st_ino;
}

// Takes the writer's lock of a temporary: false when another process holds it. Where the file
// system has no such locks, every temporary counts as held, so none is taken for a stale one.
bool lock_temporary(int fd) {
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
  return errno != EWOULDBLOCK;
}

// Temporaries of the same file that no process holds were left by a writer that was killed:
// removed, whoever made them (as far as the folder lets us).
void remove_stale_temporaries(const std::string& target, const std::string& own) {
  const std::filesystem::path t(target);
  const std::string base = t.filename().string();
  std::error_code ec;
  std::filesystem::directory_iterator it(t.parent_path(), ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string path = it->path().string();
    if (path == own || !is_temporary_of(base, it->path().filename().string())) continue;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        still_named(fd, path)) {
      ::unlink(path.c_str());
    }
    ::close(fd);
  }
}

// The file of a connection that writes whole: a temporary of its own beside the target, created
// afresh and locked (`lock` a second descriptor that holds the lock). The descriptor, or -1 with
// errno set.
int open_whole_temporary(const OpenOptions& options, const std::string& target, std::string& temp,
                         int& lock) {
  if (options.status == FileStatus::New) {
    struct stat existing {};
    if (::lstat(options.file.c_str(), &existing) == 0) {
      errno = EEXIST;
      return -1;
    }
  }
  for (int attempt = 0; attempt < TEMPORARY_NAME_TRIES; ++attempt) {
    const int fd = create_temporary(target, temp);
    if (fd < 0) return -1;
    // Another process clearing stale temporaries may have taken this one in the instant
    // before it was locked: then it makes another.
    if (!lock_temporary(fd) || !still_named(fd, temp)) {
      ::close(fd);
      continue;
    }
    lock = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (lock < 0) {
      const int error = errno;
      ::close(fd);
      ::unlink(temp.c_str());
      errno = error;
      return -1;
    }
    remove_stale_temporaries(target, temp);
    return fd;
  }
  errno = EEXIST;
  return -1;
}

// The temporary's lock and folder released (the temporary itself stays as it is).
void release_temporary(Unit& u) {
  u.temp_path.clear();
  if (u.temp_lock >= 0) ::close(u.temp_lock);
  u.temp_lock = -1;
  if (u.folder >= 0) ::close(u.folder);
  u.folder = -1;
}

// Why the regular file `target` may not be replaced by a run that can make files beside it: EACCES
// when it is read-only for this process (the system would not let it write the file: the
// superuser may write any), EPERM when a sticky folder keeps it for its owner; 0 when it may be
// replaced, or is not there.
int replacing_refused(const std::string& target) {
  struct stat file {};
  if (::stat(target.c_str(), &file) != 0 || !S_ISREG(file.st_mode)) return 0;
  if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return EACCES;
  const std::filesystem::path path(target);
  const std::string folder = path.has_parent_path() ? path.parent_path().string() : ".";
  struct stat dir {};
  const uid_t user = ::geteuid();
  // (The superuser may replace anyone's file.)
  if (::stat(folder.c_str(), &dir) == 0 && (dir.st_mode & S_ISVTX) != 0 && user != 0 &&
      file.st_uid != user && dir.st_uid != user) {
    return EPERM;
  }
  return 0;
}

// A temporary given up: removed, then its lock released.
void discard_temporary(Unit& u) {
  if (!u.temp_path.empty()) {
    if (u.folder >= 0) {
      ::unlinkat(u.folder, u.temp_name.c_str(), 0);
    } else {
      ::unlink(u.temp_path.c_str());
    }
  }
  release_temporary(u);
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

// ---- Input that may never come ----
// How long a wait for input or for the reader of a pipe goes before it looks at the stop
// signals again.
constexpr int WAIT_POLL_MS = 100;

// Per process: the program's stop for a noted stop signal.
InterruptStop interrupt_stop = nullptr;

int descriptor_of(void* cookie) { return static_cast<int>(reinterpret_cast<intptr_t>(cookie)); }

// Reads of a stream that is no regular file: each waits in polls until input is there (or its
// writers are gone), looking at the stop signals in between, so a pipe that nobody writes or a
// device that never ends does not hold the run past a stop signal. A noted signal fails the read
// with EINTR; the record layer then stops the run (stop_if_interrupted).
ssize_t read_when_ready(void* cookie, char* buffer, size_t size) {
  const int fd = descriptor_of(cookie);
  for (;;) {
    if (sys::interrupt_signal() != 0) {
      errno = EINTR;
      return -1;
    }
    pollfd wanted{fd, POLLIN, 0};
    const int ready = ::poll(&wanted, 1, WAIT_POLL_MS);
    if (ready < 0 && errno != EINTR) return -1;
    if (ready <= 0) continue;
    const ssize_t got = ::read(fd, buffer, size);
    if (got >= 0 || (errno != EINTR && errno != EAGAIN)) return got;
  }
}

// Writes of a stream that is no regular file: a pipe that nobody reads takes no more once it is
// full, and a blocked write would hold the run past every stop signal. The descriptor does not
// block (waiting_stream); a write that cannot go on waits in polls, looking at the stop signals
// in between. A noted signal fails the write with EINTR; the run then stops as interrupted.
ssize_t write_all(void* cookie, const char* data, size_t size) {
  const int fd = descriptor_of(cookie);
  size_t done = 0;
  while (done < size) {
    const ssize_t put = ::write(fd, data + done, size - done);
    if (put >= 0) {
      done += static_cast<size_t>(put);
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return done > 0 ? static_cast<ssize_t>(done) : -1;
    if (sys::interrupt_signal() != 0) {
      errno = EINTR;
      return -1;
    }
    pollfd wanted{fd, POLLOUT, 0};
    ::poll(&wanted, 1, WAIT_POLL_MS);
  }
  return static_cast<ssize_t>(done);
}

int close_descriptor(void* cookie) { return ::close(descriptor_of(cookie)); }

// The stream of a descriptor that is no regular file, for sequential reading and writing: its
// reads wait as read_when_ready does, its writes as write_all does, neither in the system.
// nullptr with errno set when none can be made.
std::FILE* waiting_stream(int fd, const char* mode) {
  const int kept = ::fcntl(fd, F_GETFL);
  if (kept == -1 || ::fcntl(fd, F_SETFL, kept | O_NONBLOCK) == -1) return nullptr;
  const cookie_io_functions_t functions{read_when_ready, write_all, nullptr, close_descriptor};
  return ::fopencookie(reinterpret_cast<void*>(static_cast<intptr_t>(fd)), mode, functions);
}

// Opens `path` without waiting in the system: a pipe without a writer opens at once (its reads
// wait as read_when_ready does), and the open for writing of a pipe without a reader is tried
// again until a reader comes or a stop signal is noted. The descriptor then blocks as usual.
int open_without_waiting(const std::string& path, int flags, mode_t mode = 0) {
  for (;;) {
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK, mode);
    if (fd >= 0) {
      const int kept = ::fcntl(fd, F_GETFL);
      if (kept != -1) ::fcntl(fd, F_SETFL, kept & ~O_NONBLOCK);
      return fd;
    }
    struct stat info {};
    if (errno != ENXIO || (flags & O_ACCMODE) != O_WRONLY || ::stat(path.c_str(), &info) != 0 ||
        !S_ISFIFO(info.st_mode)) {
      return -1;
    }
    if (sys::interrupt_signal() != 0) {
      stop_if_interrupted();
      errno = EINTR;
      return -1;
    }
    ::poll(nullptr, 0, WAIT_POLL_MS);
  }
}

int connect_stream(int unit, std::FILE* fp, const char* name, FileAction action, FileForm form) {
  // Lines to standard output reach a file or pipe as they are written, so that a run that is
  // killed has shown what it wrote. Changing the mode of a stream in use is safe here: only the
  // flag is set, the buffer stays.
  if (fp == stdout) std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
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
// what was written reaches the file, and neither a scratch file nor the temporary of a file
// written whole is left behind.
Unit::~Unit() {
  if (fp != nullptr && !standard) {
    std::fclose(fp);
  }
  discard_temporary(*this);
  std::free(line);
}

Unit* find_unit(int unit) {
  if (!valid_unit(unit)) return nullptr;
  return unit_table()[static_cast<size_t>(unit)].get();
}

namespace {
// Per process: the program's stop is under way; its own reads and writes go on as usual.
bool stop_under_way = false;
}  // namespace

bool interrupt_pending() {
  return interrupt_stop != nullptr && !stop_under_way && sys::interrupt_signal() != 0;
}

void stop_if_interrupted() {
  if (!interrupt_pending()) return;
  struct UnderWay {
    UnderWay() { stop_under_way = true; }
    ~UnderWay() { stop_under_way = false; }
  } under_way;
  interrupt_stop();
}

int system_failure(int error) {
  latest_system_error = error != 0 ? error : EIO;
  return IO_SYSTEM_ERROR;
}

int write_failure(Unit& u) {
  const int error = errno != 0 ? errno : EIO;
  if (u.write_error == 0) u.write_error = error;
  return system_failure(error);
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

void set_interrupt_stop(InterruptStop stop) { detail::interrupt_stop = stop; }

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

namespace detail {

namespace {

// The options that no connection takes: IO_BAD_ARGUMENT, else IO_OK.
int check_open_options(const OpenOptions& options) {
  if (options.access == FileAccess::Direct && options.recl <= 0) return IO_BAD_ARGUMENT;
  const bool creates = options.status == FileStatus::New ||
                       options.status == FileStatus::Replace ||
                       options.status == FileStatus::Scratch;
  if (creates && options.action == FileAction::Read) return IO_BAD_ARGUMENT;
  if (options.status != FileStatus::Scratch && options.file.empty()) return IO_BAD_ARGUMENT;
  if (options.whole && (options.status == FileStatus::Old ||
                        options.status == FileStatus::Scratch ||
                        options.action == FileAction::Read)) {
    return IO_BAD_ARGUMENT;
  }
  return IO_OK;
}

// A sequential file named as one of the process's streams is connected to that stream (its
// status), and false is returned when the name is no such stream's.
bool connect_named_stream(int unit, const OpenOptions& options, int& status) {
  if (options.status == FileStatus::Scratch || options.access != FileAccess::Sequential) {
    return false;
  }
  const FileAction write_only =
      options.action == FileAction::Read ? FileAction::Read : FileAction::Write;
  // (A standard stream is never written whole: there is no file to put in its place.)
  if (options.file == "/dev/stdout") {
    status = connect_stream(unit, stdout, "/dev/stdout", write_only, options.form);
  } else if (options.file == "/dev/stderr") {
    status = connect_stream(unit, stderr, "/dev/stderr", write_only, options.form);
  } else if (options.file == "/dev/stdin") {
    status = options.action == FileAction::Write
                 ? IO_BAD_ARGUMENT
                 : connect_stream(unit, stdin, "/dev/stdin", FileAction::Read, options.form);
  } else {
    return false;
  }
  return true;
}

// The open flags and stream mode of a connection's action.
struct AccessMode {
  int flags;
  const char* mode;
};

AccessMode access_mode(FileAction action) {
  switch (action) {
    case FileAction::Read: return {O_RDONLY | O_CLOEXEC, "rb"};
    case FileAction::Write: return {O_WRONLY | O_CLOEXEC, "wb"};  // fdopen does not truncate
    default: return {O_RDWR | O_CLOEXEC, "r+b"};
  }
}

// A file opened for a connection, before the unit owns it.
struct OpenedFile {
  int fd = -1;
  std::string path;    // the name the unit reports
  std::string target;  // a file written whole: the file it is to become
  std::string temp;    // ... and the temporary written meanwhile, with its lock
  int temp_lock = -1;
  bool created = false;

  // Given up before the unit owns it: closed, and a temporary removed again.
  int give_up(int error) {
    ::close(fd);
    if (!temp.empty()) ::unlink(temp.c_str());
    if (temp_lock >= 0) ::close(temp_lock);
    return system_failure(error);
  }
};

// The scratch file: it has no name once it is open, so whatever ends the process its space goes
// with the descriptor and nothing is left behind. The name stays for the messages.
int open_scratch(OpenedFile& f) {
  std::string name = scratch_file_pattern();
  const int fd = ::mkstemp(name.data());
  if (fd >= 0) {
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    ::unlink(name.c_str());
  }
  f.path = name;
  f.created = true;
  return fd;
}

// Opens the named file as the status asks (a scratch file made afresh). IO_OK, or the status of
// the failure.
int open_by_status(const OpenOptions& options, int flags, OpenedFile& f) {
  f.path = options.file;
  switch (options.status) {
    case FileStatus::Old:
      f.fd = open_without_waiting(f.path, flags);
      break;
    case FileStatus::New:
      f.fd = ::open(f.path.c_str(), flags | O_CREAT | O_EXCL, 0666);
      f.created = true;
      break;
    case FileStatus::Unknown:
      f.fd = open_without_waiting(f.path, flags);
      if (f.fd < 0 && errno == ENOENT) {
        f.fd = ::open(f.path.c_str(), flags | O_CREAT | O_EXCL, 0666);
        f.created = true;
      }
      break;
    case FileStatus::Replace: {
      struct stat existing {};
      if (::stat(f.path.c_str(), &existing) == 0 &&
          connected_elsewhere(existing.st_dev, existing.st_ino)) {
        return IO_WRONG_ACCESS;  // cutting the file would pull it from under the other unit
      }
      f.fd = open_without_waiting(f.path, flags | O_CREAT | O_TRUNC, 0666);
      f.created = true;
      break;
    }
    case FileStatus::Scratch:
      f.fd = open_scratch(f);
      break;
  }
  return f.fd < 0 ? status_from_errno(errno) : IO_OK;
}

// A connection that may make or change the named file itself (not a temporary, not a scratch
// file, not a file only read).
bool writes_in_place(const OpenOptions& options) {
  return !options.whole && options.action != FileAction::Read &&
         (options.status == FileStatus::Unknown || options.status == FileStatus::Replace ||
          options.status == FileStatus::New);
}

// Opens the file of a connection: a temporary beside it when it is written whole, else the file
// as its status asks. IO_OK, or the status of the failure.
int open_connection_file(const OpenOptions& options, int flags, OpenedFile& f) {
  f.target = options.whole ? whole_target(options.file) : std::string();
  if (f.target.empty()) return open_by_status(options, flags, f);
  f.path = options.file;
  f.fd = open_whole_temporary(options, f.target, f.temp, f.temp_lock);
  f.created = true;
  return f.fd < 0 ? status_from_errno(errno) : IO_OK;
}

// The unit of an opened file and its stream.
std::unique_ptr<Unit> new_unit(int unit, const OpenOptions& options, OpenedFile& f, std::FILE* fp,
                               const struct stat& info) {
  auto u = std::make_unique<Unit>();
  u->number = unit;
  u->path = f.path;
  u->form = options.form;
  u->access = options.access;
  u->action = options.action;
  u->recl = options.access == FileAccess::Direct ? options.recl : 0;
  u->fp = fp;
  u->scratch = options.status == FileStatus::Scratch;
  u->seekable = S_ISREG(info.st_mode);
  u->device = info.st_dev;
  u->inode = info.st_ino;
  u->created = f.created;
  u->file_bytes = static_cast<int64_t>(info.st_size);
  if (!f.temp.empty()) {
    u->temp_path = absolute_path(f.temp);
    u->target_path = absolute_path(f.target);
    u->temp_lock = f.temp_lock;
    // The temporary lies beside its target: one folder holds both names.
    const std::filesystem::path target(f.target), temp(f.temp);
    const std::string folder = target.has_parent_path() ? target.parent_path().string() : ".";
    u->folder = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    u->temp_name = temp.filename().string();
    u->target_name = target.filename().string();
  }
  return u;
}

// Where the new unit stands: a direct unit gets its record buffer, an appending one the end of
// its file, any other the start.
int position_new_unit(Unit& u, const OpenOptions& options, off_t file_size) {
  if (options.access == FileAccess::Direct) {
    u.record_bytes.assign(direct_record_size(u) + 1, 0);
  } else if (options.append && u.seekable) {
    if (::fseeko(u.fp, 0, SEEK_END) != 0) return system_failure(errno);
  } else {
    // Positioned at the start of an existing file: a write there makes its record the last one,
    // so a shorter file written over a longer one keeps nothing of the old tail.
    u.data_may_follow = u.seekable && file_size > 0;
  }
  return IO_OK;
}

}  // namespace

}  // namespace detail

int open_unit(int unit, const OpenOptions& options) {
  if (!detail::valid_unit(unit)) return IO_BAD_ARGUMENT;
  if (const int status = detail::check_open_options(options); status != IO_OK) return status;

  close_unit(unit);

  if (int status = IO_OK; detail::connect_named_stream(unit, options, status)) return status;
  // A file written in place through a link would be written wherever the link leads, outside
  // the folder its name is in: the link is refused, left as it is.
  if (detail::writes_in_place(options)) {
    struct stat named {};
    if (::lstat(options.file.c_str(), &named) == 0 && S_ISLNK(named.st_mode)) {
      return IO_SYMBOLIC_LINK;
    }
  }

  const detail::AccessMode access = detail::access_mode(options.action);
  detail::OpenedFile f;
  if (const int status = detail::open_connection_file(options, access.flags, f); status != IO_OK) {
    return status;
  }

  struct stat info {};
  if (::fstat(f.fd, &info) != 0) return f.give_up(errno);
  if (S_ISDIR(info.st_mode)) return f.give_up(EISDIR);
  // A sequential read or write of what is no regular file (a pipe, a terminal, a device) may
  // wait for ever: its stream waits in polls that look at the stop signals.
  const bool waits = !S_ISREG(info.st_mode) && options.access == FileAccess::Sequential;
  std::FILE* fp = waits ? detail::waiting_stream(f.fd, access.mode) : ::fdopen(f.fd, access.mode);
  if (fp == nullptr) return f.give_up(errno);
  std::setvbuf(fp, nullptr, options.line_buffered ? _IOLBF : _IOFBF, detail::FILE_BUFFER_BYTES);

  // From here the unit owns the file: its end closes the stream and removes a temporary.
  std::unique_ptr<Unit> u = detail::new_unit(unit, options, f, fp, info);
  if (const int status = detail::position_new_unit(*u, options, info.st_size); status != IO_OK) {
    return status;
  }
  const dev_t device = u->device;
  const ino_t inode = u->inode;
  unit_table()[static_cast<size_t>(unit)] = std::move(u);
  detail::update_sharing(device, inode);
  return IO_OK;
}

namespace {

// Closes the unit's stream: IO_OK when everything written reached the file (no write failed
// before, the stream's buffer was written out and the file closed).
int close_stream(Unit& u) {
  int status = IO_OK;
  if (u.write_error != 0) status = detail::system_failure(u.write_error);
  const bool stream_failed = std::ferror(u.fp) != 0;
  if (std::fclose(u.fp) != 0 && status == IO_OK) status = detail::write_failure(u);
  if (stream_failed && status == IO_OK) status = detail::system_failure(EIO);
  u.fp = nullptr;
  return status;
}

// Takes the unit out of the table.
void disconnect(int unit) {
  Unit* u = find_unit(unit);
  const dev_t device = u->device;
  const ino_t inode = u->inode;
  unit_table()[static_cast<size_t>(unit)].reset();
  detail::update_sharing(device, inode);
}

}  // namespace

std::string scratch_file_pattern() {
  return (std::filesystem::path(scratch_folder()) / "braxo_scratch_XXXXXX").string();
}

int close_unit(int unit, CloseDisposal disposal) {
  Unit* u = find_unit(unit);
  if (u == nullptr) return IO_OK;
  int status = IO_OK;
  if (u->standard) {
    if (std::fflush(u->fp) != 0) status = detail::write_failure(*u);
    if (u->write_error != 0) status = detail::system_failure(u->write_error);
    unit_table()[static_cast<size_t>(unit)].reset();
    return status;
  }
  if (!u->temp_path.empty()) {
    // Not committed: the file written whole is given up, the named file stays as it was.
    std::fclose(u->fp);
    u->fp = nullptr;
    detail::discard_temporary(*u);
    disconnect(unit);
    return IO_OK;
  }
  status = close_stream(*u);
  // A scratch file was unlinked as it was opened.
  const bool remove = !u->scratch && disposal == CloseDisposal::Delete;
  if (remove && ::unlink(u->path.c_str()) != 0 && status == IO_OK) {
    status = detail::system_failure(errno);
  }
  disconnect(unit);
  return status;
}

int commit_unit(int unit) {
  Unit* u = find_unit(unit);
  if (u == nullptr) return IO_UNIT_NOT_OPEN;
  if (u->temp_path.empty()) return close_unit(unit, CloseDisposal::Keep);
  int status = IO_OK;
  if (std::fflush(u->fp) != 0 || ::fsync(fileno(u->fp)) != 0) status = detail::write_failure(*u);
  const int closed = close_stream(*u);
  if (status == IO_OK) status = closed;
  detail::kept_whole_temporary.clear();
  if (status != IO_OK) {
    detail::discard_temporary(*u);
    disconnect(unit);
    return status;
  }
  // A file replaced keeps its permissions: a file the user keeps private stays private.
  // (Without its folder open, the absolute names serve.)
  const bool in_folder = u->folder >= 0;
  const int folder = in_folder ? u->folder : AT_FDCWD;
  const std::string& target = in_folder ? u->target_name : u->target_path;
  const std::string& temp = in_folder ? u->temp_name : u->temp_path;
  struct stat replaced {};
  if (::fstatat(folder, target.c_str(), &replaced, 0) == 0 && S_ISREG(replaced.st_mode)) {
    ::fchmod(u->temp_lock, replaced.st_mode & 0777);
  }
  // The temporary is still locked here (its second descriptor), so no other writer of the same
  // file takes it for a stale one before it has its name.
  if (::renameat(folder, temp.c_str(), folder, target.c_str()) != 0) {
    // Complete and synced, it holds all that was written: kept for the message to name.
    status = detail::system_failure(errno);
    detail::kept_whole_temporary = u->temp_path;
  }
  detail::release_temporary(*u);
  disconnect(unit);
  return status;
}

std::string kept_temporary() { return detail::kept_whole_temporary; }

void close_all_units() {
  for (int unit = 0; unit <= MAX_UNIT; ++unit) close_unit(unit);
}

int last_system_error() { return detail::latest_system_error; }

namespace detail {

namespace {
// Per process: the latest read on a unit that failed, and the field the engines stopped at.
ReadFailure latest_read_failure;
FailedField latest_failed_field;
}  // namespace

FailedField& failed_field() { return latest_failed_field; }

void forget_read_failure() { latest_read_failure.unit = 0; }

int note_read_failure(const Unit& u, int status, int64_t record, bool with_field) {
  ReadFailure& f = latest_read_failure;
  f = ReadFailure{};
  f.unit = u.number;
  f.status = status;
  f.file = u.path;
  f.lines = u.form == FileForm::Formatted && u.access == FileAccess::Sequential;
  f.record = record;
  const FailedField& field = latest_failed_field;
  if (with_field && field.item > 0) {
    f.item = field.item;
    if (field.end > field.first) {
      f.first_column = static_cast<int>(field.first + 1);
      f.last_column = static_cast<int>(field.end);
    }
    f.text = field.text;
  }
  return status;
}

}  // namespace detail

const ReadFailure& last_read_failure() { return detail::latest_read_failure; }

int64_t unit_record(int unit) {
  const Unit* u = find_unit(unit);
  return u != nullptr ? u->record_number : 0;
}

RecordObserver observe_written_records(RecordObserver observer) {
  const RecordObserver before = detail::record_observer;
  detail::record_observer = observer;
  return before;
}

bool unit_is_open(int unit) { return find_unit(unit) != nullptr; }

std::string scratch_folder() {
  std::error_code ec;
  const std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
  return ec ? std::string("/tmp") : dir.string();
}

std::string unit_temporary(int unit) {
  const Unit* u = find_unit(unit);
  return u != nullptr ? u->temp_path : std::string();
}

int check_whole_writable(const std::string& file) {
  bool refused = false;
  return check_whole_writable(file, refused);
}

int check_whole_writable(const std::string& file, bool& refused) {
  refused = false;
  struct stat info {};
  if (::stat(file.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    return detail::system_failure(EISDIR);
  }
  const std::string target = detail::whole_target(file);
  if (target.empty()) return IO_OK;  // a device or pipe is written as it stands
  if (const int error = detail::replacing_refused(target); error != 0) {
    refused = true;
    return detail::system_failure(error);
  }
  OpenOptions options;
  options.file = file;
  std::string temp;
  int lock = -1;
  const int fd = detail::open_whole_temporary(options, target, temp, lock);
  if (fd < 0) return detail::status_from_errno(errno);
  ::unlink(temp.c_str());
  ::close(fd);
  ::close(lock);
  return IO_OK;
}

std::string unit_file(int unit) {
  const Unit* u = find_unit(unit);
  return u != nullptr ? u->path : std::string();
}

int flush_unit(int unit) {
  Unit* u = find_unit(unit);
  if (u == nullptr) return IO_UNIT_NOT_OPEN;
  if (std::fflush(u->fp) != 0) return detail::write_failure(*u);
  return u->write_error == 0 ? IO_OK : detail::system_failure(u->write_error);
}

int unit_write_error(int unit) {
  const Unit* u = find_unit(unit);
  return u != nullptr ? u->write_error : 0;
}

int rewind_unit(int unit) {
  Unit* u = find_unit(unit);
  if (u == nullptr) return IO_UNIT_NOT_OPEN;
  if (u->access != FileAccess::Sequential) return IO_WRONG_ACCESS;
  u->after_endfile = false;
  if (!u->seekable) return IO_OK;
  if (::fseeko(u->fp, 0, SEEK_SET) != 0) return IO_SYSTEM_ERROR;
  u->record_number = 0;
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
  if (u->record_number > 0) --u->record_number;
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
