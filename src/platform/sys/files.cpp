// Single files: existence, size and time, copy, delete, rename.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/sys/native_text.hpp"
#include "platform/sys/sys.hpp"

namespace braxo::sys {
namespace {

using detail::to_native;

// stat() of a checked name; false when the name is refused or names no entry.
bool stat_path(std::string_view path, struct stat& info) {
  std::string native;
  return to_native(path, native) && ::stat(native.c_str(), &info) == 0;
}

// Every byte of `count` written, resuming after interruptions and short writes.
bool write_all(int descriptor, const char* data, size_t count) {
  while (count > 0) {
    const ssize_t written = ::write(descriptor, data, count);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    count -= static_cast<size_t>(written);
  }
  return true;
}

// Copies the whole of `source` into `target`; 0 or the error code of the failed call.
int copy_contents(int source, int target) {
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(source, buffer, sizeof buffer);
    if (got == 0) return 0;
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (!write_all(target, buffer, static_cast<size_t>(got))) return errno;
  }
}

class Descriptor {
 public:
  explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  int get() const { return descriptor_; }
  // Closes now so that a failure of the final write-out is seen; 0 or the error code.
  int close_now() {
    const int result = ::close(descriptor_);
    descriptor_ = -1;
    return result == 0 ? 0 : errno;
  }

 private:
  int descriptor_;
};

}  // namespace

bool file_exists(std::string_view path) {
  std::string native;
  struct stat info {};
  // lstat: a link whose target is gone is still an entry of its directory.
  return to_native(path, native) && ::lstat(native.c_str(), &info) == 0;
}

std::string not_a_regular_file(std::string_view path, bool follow_links) {
  std::string native;
  struct stat info {};
  if (!to_native(path, native)) return {};
  const int looked = follow_links ? ::stat(native.c_str(), &info) : ::lstat(native.c_str(), &info);
  if (looked != 0 || S_ISREG(info.st_mode)) return {};
  if (S_ISLNK(info.st_mode)) return "a symbolic link";
  if (S_ISDIR(info.st_mode)) return "a folder";
  if (S_ISFIFO(info.st_mode)) return "a pipe";
  if (S_ISSOCK(info.st_mode)) return "a socket";
  return "a device";
}

bool is_directory(std::string_view path) {
  struct stat info {};
  return stat_path(path, info) && S_ISDIR(info.st_mode);
}

int64_t file_size(std::string_view path) {
  struct stat info {};
  if (!stat_path(path, info)) return -1;
  return S_ISDIR(info.st_mode) ? 0 : static_cast<int64_t>(info.st_size);
}

int64_t file_modified_time(std::string_view path) {
  struct stat info {};
  if (!stat_path(path, info)) return -1;
  return static_cast<int64_t>(info.st_mtime);
}

int copy_file(std::string_view from, std::string_view to) {
  std::string source_name;
  std::string target_name;
  if (!to_native(from, source_name) || !to_native(to, target_name)) return EINVAL;

  // Only ordinary files are copied; opening a pipe or a device could wait for ever.
  struct stat source_info {};
  if (::stat(source_name.c_str(), &source_info) != 0) return errno;
  if (S_ISDIR(source_info.st_mode)) return EISDIR;
  if (!S_ISREG(source_info.st_mode)) return EINVAL;
  Descriptor source(::open(source_name.c_str(), O_RDONLY | O_CLOEXEC));
  if (source.get() < 0) return errno;

  // The copy is written beside the target and renamed over it at the end: the target is never
  // seen half-written, a failure leaves it untouched, and copying a file onto itself is harmless.
  std::string temporary_name = target_name + ".cpyXXXXXX";
  Descriptor target(::mkostemp(temporary_name.data(), O_CLOEXEC));
  if (target.get() < 0) return errno;

  int status = copy_contents(source.get(), target.get());
  if (status == 0 && ::fchmod(target.get(), source_info.st_mode & 07777) != 0) status = errno;
  const int close_status = target.close_now();
  if (status == 0) status = close_status;
  if (status == 0 && ::rename(temporary_name.c_str(), target_name.c_str()) != 0) status = errno;
  if (status != 0) ::unlink(temporary_name.c_str());
  return status;
}

int delete_file(std::string_view path) {
  std::string native;
  if (!to_native(path, native)) return EINVAL;
  struct stat info {};
  if (::lstat(native.c_str(), &info) != 0) return errno == ENOENT ? 0 : errno;
  if (S_ISDIR(info.st_mode)) return EISDIR;
  if (::unlink(native.c_str()) != 0) return errno == ENOENT ? 0 : errno;
  return 0;
}

int rename_file(std::string_view from, std::string_view to) {
  std::string source_name;
  std::string target_name;
  if (!to_native(from, source_name) || !to_native(to, target_name)) return EINVAL;
  return std::rename(source_name.c_str(), target_name.c_str()) == 0 ? 0 : errno;
}

}  // namespace braxo::sys
