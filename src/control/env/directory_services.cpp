// Stand-ins for the directory services until the family layer is built: the working directory,
// listings and copies go straight to the system services; placing a family program's file does
// nothing, as no program locations are known.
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

int FCOPY(std::string_view FROM, std::string_view TO, int32_t /*MODE*/) {
  return sys::copy_file(FROM, TO);
}

void DIRNMS(std::string& /*NAME*/) {}

}  // namespace braxo
