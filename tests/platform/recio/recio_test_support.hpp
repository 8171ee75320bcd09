// Helpers of the record-file tests: a temporary directory per test and the special
// values that the tables use.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>

#include "platform/recio/recio.hpp"

namespace braxo::recio::testing {

// Gives each test a private directory on disk and a fixture that works through it. The fixture
// resolves the plain names given to open, put_file and contents inside its TempDir, so a test can
// plant raw bytes, connect a unit to them and compare what reached the disk. Units are closed
// after the test body, before the fixture's destruction removes the directory.
inline const float NAN32 = std::numeric_limits<float>::quiet_NaN();
inline const float INF32 = std::numeric_limits<float>::infinity();

// A fresh directory under the system's temporary directory, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    std::random_device seed;
    path_ = std::filesystem::temp_directory_path() /
            ("braxo_recio_test_" + std::to_string(seed()) + "_" + std::to_string(seed()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    // With an error code remove_all reports a failure instead of throwing, which a destructor must
    // not do.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  // A copy would remove the directory while the first object still uses it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Every test leaves the units it used closed.
class UnitTest : public ::testing::Test {
 protected:
  void TearDown() override { close_all_units(); }

  // Direct access needs a recl from the caller; the default 0 is refused there.
  OpenOptions options_for(const std::string& name, FileStatus status,
                          FileForm form = FileForm::Formatted,
                          FileAccess access = FileAccess::Sequential, int recl = 0) const {
    OpenOptions options;
    options.file = dir.file(name);
    options.status = status;
    options.form = form;
    options.access = access;
    options.recl = recl;
    return options;
  }
  int open(int unit, const std::string& name, FileStatus status,
           FileForm form = FileForm::Formatted, FileAccess access = FileAccess::Sequential,
           int recl = 0) {
    return open_unit(unit, options_for(name, status, form, access, recl));
  }

  // Binary mode keeps every byte as stored. A file that cannot be opened gives an empty text, just
  // like an empty file.
  std::string contents(const std::string& name) const {
    std::ifstream in(dir.file(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  void put_file(const std::string& name, const std::string& text) const {
    std::ofstream out(dir.file(name), std::ios::binary);
    out << text;
  }

  TempDir dir;
};

}  // namespace braxo::recio::testing
