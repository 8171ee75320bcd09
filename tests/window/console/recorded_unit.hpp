// A unit connected to a fresh file in the temporary area, whose records a test reads back.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/recio/recio.hpp"

namespace braxo::testing_support {

class RecordedUnit {
 public:
  explicit RecordedUnit(int unit) : unit_(unit) {
    std::string name = (std::filesystem::temp_directory_path() / "braxo-unit-XXXXXX").string();
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
      ADD_FAILURE() << "cannot make a temporary file";
    } else {
      ::close(fd);
    }
    path_ = name;
    recio::OpenOptions options;
    options.file = path_;
    options.status = recio::FileStatus::Replace;
    const int status = recio::open_unit(unit_, options);
    EXPECT_EQ(status, recio::IO_OK) << "open of unit " << unit_ << " on " << path_;
  }
  RecordedUnit(const RecordedUnit&) = delete;
  RecordedUnit& operator=(const RecordedUnit&) = delete;
  ~RecordedUnit() {
    recio::close_unit(unit_);
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }

  int unit() const { return unit_; }

  // Closes the unit and returns the records written to it, without their line ends.
  std::vector<std::string> records() {
    recio::close_unit(unit_);
    std::vector<std::string> lines;
    std::ifstream in(path_, std::ios::binary);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

 private:
  int unit_;
  std::string path_;
};

}  // namespace braxo::testing_support
