// Stand-ins for the directory services until the family layer is built: the working directory,
// listings, the directory search and copies go straight to the system services; placing a family
// program's file does nothing, as no program locations are known.
#include "control/env/directory_services.hpp"

#include <algorithm>

#include "platform/sys/sys.hpp"

namespace braxo {

void CURDIR(std::string& TEXT, int32_t& LENGTH) {
  const std::string dir = sys::current_directory();
  LENGTH = static_cast<int32_t>(dir.size());
  if (TEXT.empty()) {
    TEXT = dir;
    return;
  }
  const std::size_t width = TEXT.size();
  TEXT.assign(width, ' ');
  std::copy_n(dir.begin(), std::min(width, dir.size()), TEXT.begin());
}

void DIRLST(std::string_view DIRECTORY, std::string_view PATTERN, std::vector<std::string>& TABLE) {
  TABLE.clear();
  for (const sys::DirectoryEntry& e : sys::list_directory(DIRECTORY, PATTERN)) TABLE.push_back(e.name);
}

void DIRENT(std::string_view PATTERN, bool WANT_DIRECTORY, std::span<FixedText<48>> NAMES,
            int32_t& NMAX) {
  constexpr int32_t MAX_SEARCHED = 1000;
  const std::string_view pattern = trim_right(PATTERN);
  const std::size_t cut = pattern.find_last_of("/\\");
  std::string directory(cut == std::string_view::npos ? "." : pattern.substr(0, cut));
  if (directory.empty()) directory = "/";
  std::string names(cut == std::string_view::npos ? pattern : pattern.substr(cut + 1));
  if (names == "*.*") names = "*";
  const std::size_t searched = static_cast<std::size_t>(std::clamp(NMAX, 0, MAX_SEARCHED));
  int32_t kept = 0;
  std::size_t seen = 0;
  for (const sys::DirectoryEntry& e : sys::list_directory(directory, names)) {
    if (seen++ == searched || static_cast<std::size_t>(kept) == NAMES.size()) break;
    if (e.name.back() == '.' || e.is_directory != WANT_DIRECTORY) continue;
    NAMES[static_cast<std::size_t>(kept++)] = e.name;
  }
  NMAX = kept;
}

int FCOPY(std::string_view FROM, std::string_view TO, int32_t /*MODE*/) {
  return sys::copy_file(FROM, TO);
}

void DIRNMS(std::string& /*NAME*/) {}

}  // namespace braxo
