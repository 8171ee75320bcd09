// Finding the installation folder.
#include "util/files/installation.hpp"

#include <cstdlib>
#include <filesystem>

#include "platform/sys/sys.hpp"

namespace braxo {

namespace {

std::string find_installation_folder() {
  std::string folder;
  if (const char* home = std::getenv("BRAXO_HOME"); home != nullptr && *home != '\0') {
    folder = home;
  } else {
    const std::string program = sys::executable_path();
    if (program.empty()) return {};
    const std::filesystem::path bin = std::filesystem::path(program).parent_path();
    folder = (bin.parent_path() / "share" / "braxo").string();
  }
  if (folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

const std::string& installation_folder() {
  // The process's environment and program file do not change while it runs.
  static const std::string folder = find_installation_folder();
  return folder;
}

std::string installation_file(std::string_view name) {
  return installation_folder() + std::string(name);
}

}  // namespace braxo
