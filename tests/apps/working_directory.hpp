// A fresh working directory for the files of one test, removed with everything in it when the
// test leaves it (the record units are closed first).
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/recio/recio.hpp"

namespace braxo {

class WorkingDirectory {
 public:
  WorkingDirectory() : start_(std::filesystem::current_path()) {
    dir_ = std::filesystem::temp_directory_path() /
           ("braxo-apps-" + std::to_string(::getpid()) + "-" + std::to_string(count_++));
    std::filesystem::create_directories(dir_);
    std::filesystem::current_path(dir_);
  }
  ~WorkingDirectory() {
    recio::close_all_units();
    std::filesystem::current_path(start_);
    std::filesystem::remove_all(dir_);
  }
  static void write(const std::string& name, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(name).parent_path().empty()
                                            ? "."
                                            : std::filesystem::path(name).parent_path());
    std::ofstream(name) << text;
  }

 private:
  std::filesystem::path start_, dir_;
  static inline int count_ = 0;
};

}  // namespace braxo
