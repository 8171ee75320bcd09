// A fresh process state in a fresh working directory, with unit 6 (the messages of the settings
// readers and the open routines) recorded.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "support/global_state.hpp"
#include "window/console/recorded_unit.hpp"

namespace braxo::testing_support {

class InWorkingDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_global_state();
    previous_ = std::filesystem::current_path();
    std::string name = (std::filesystem::temp_directory_path() / "braxo-env-XXXXXX").string();
    ASSERT_NE(::mkdtemp(name.data()), nullptr);
    dir_ = name;
    std::filesystem::current_path(dir_);
    unit6_ = std::make_unique<RecordedUnit>(6);
  }
  void TearDown() override {
    unit6_.reset();
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
    reset_global_state();
  }

  void write(const std::string& name, const std::string& text) const {
    std::ofstream(dir_ / name, std::ios::binary | std::ios::trunc) << text;
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  // The records of unit 6 so far, without trailing blanks; the unit is recorded afresh after.
  std::vector<std::string> unit6_lines() {
    std::vector<std::string> lines = unit6_->records();
    for (std::string& l : lines) l.erase(l.find_last_not_of(' ') + 1);
    unit6_.reset();  // its end closes unit 6: before the new recording starts
    unit6_ = std::make_unique<RecordedUnit>(6);
    return lines;
  }

  std::filesystem::path dir_;
  std::filesystem::path previous_;
  std::unique_ptr<RecordedUnit> unit6_;
};

}  // namespace braxo::testing_support
