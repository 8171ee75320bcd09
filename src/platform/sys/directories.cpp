// Directories: listing with a wildcard, make, remove, change, current; the program's own path.
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/sys/native_text.hpp"
#include "platform/sys/sys.hpp"

namespace braxo::sys {

using detail::to_native;

bool wildcard_match(std::string_view pattern, std::string_view name) {
  // Greedy scan that returns to the last '*' on a mismatch: linear for ordinary patterns,
  // never recursive, so a long pattern of stars cannot exhaust the stack.
  size_t p = 0;
  size_t n = 0;
  size_t star = std::string_view::npos;  // pattern position just after the last '*'
  size_t star_name = 0;                   // name position that star is matched up to
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = ++p;
      star_name = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star;
      n = ++star_name;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::vector<DirectoryEntry> list_directory(std::string_view directory, std::string_view pattern) {
  std::vector<DirectoryEntry> entries;
  std::string native;
  if (!to_native(directory, native)) return entries;
  DIR* stream = ::opendir(native.c_str());
  if (stream == nullptr) return entries;
  const int directory_descriptor = ::dirfd(stream);

  for (const dirent* item = ::readdir(stream); item != nullptr; item = ::readdir(stream)) {
    const std::string_view name(item->d_name);
    if (name == "." || name == ".." || !wildcard_match(pattern, name)) continue;
    // Links are described by what they point at; a link whose target is gone by itself.
    struct stat info {};
    if (::fstatat(directory_descriptor, item->d_name, &info, 0) != 0 &&
        ::fstatat(directory_descriptor, item->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
      continue;  // removed since it was read
    }
    DirectoryEntry entry;
    entry.name.assign(name);
    entry.is_directory = S_ISDIR(info.st_mode);
    entry.size = entry.is_directory ? 0 : static_cast<int64_t>(info.st_size);
    entry.modified_time = static_cast<int64_t>(info.st_mtime);
    entries.push_back(std::move(entry));
  }
  ::closedir(stream);

  std::sort(entries.begin(), entries.end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
  return entries;
}

bool directory_listable(std::string_view directory) {
  std::string native;
  if (!to_native(directory, native)) return false;
  DIR* stream = ::opendir(native.c_str());
  if (stream == nullptr) return false;
  ::closedir(stream);
  return true;
}

int make_directory(std::string_view path) {
  std::string native;
  if (!to_native(path, native)) return EINVAL;
  return ::mkdir(native.c_str(), 0777) == 0 ? 0 : errno;
}

int remove_directory(std::string_view path) {
  std::string native;
  if (!to_native(path, native)) return EINVAL;
  return ::rmdir(native.c_str()) == 0 ? 0 : errno;
}

int change_directory(std::string_view path) {
  std::string native;
  if (!to_native(path, native)) return EINVAL;
  return ::chdir(native.c_str()) == 0 ? 0 : errno;
}

std::string current_directory() {
  std::string buffer(256, '\0');
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
      buffer.resize(buffer.find('\0'));
      return buffer;
    }
    // Only a buffer too small is worth another try; a removed or unreadable directory is not.
    if (errno != ERANGE || buffer.size() >= (1u << 20)) return {};
    buffer.resize(buffer.size() * 2);
  }
}

std::string removed_current_directory() {
  if (!current_directory().empty()) return {};
  std::string known(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/cwd", known.data(), known.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= known.size()) return {};
  known.resize(static_cast<std::size_t>(n));
  constexpr std::string_view GONE = " (deleted)";
  if (known.ends_with(GONE)) known.resize(known.size() - GONE.size());
  return known;
}

long long address_space_limit() {
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return -1;
  return static_cast<long long>(limit.rlim_cur);
}

std::string executable_path() {
  std::string buffer(256, '\0');
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < buffer.size()) {
      buffer.resize(static_cast<std::size_t>(n));
      return buffer;
    }
    if (buffer.size() >= (1u << 20)) return {};
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace braxo::sys
