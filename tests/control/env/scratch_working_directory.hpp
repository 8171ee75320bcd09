// A fixture whose working directory is a fresh scratch directory, removed at the end; the
// process table and the program's arguments are reset around each test.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "control/env/child_processes.hpp"
#include "platform/sys/sys.hpp"
#include "support/global_state.hpp"

namespace braxo::testing_support {

class ScratchWorkingDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_global_state();
    start_ = std::filesystem::current_path();
    std::string name = (std::filesystem::temp_directory_path() / "braxo-env-XXXXXX").string();
    ASSERT_NE(::mkdtemp(name.data()), nullptr);
    dir_ = name;
    std::filesystem::current_path(dir_);
    PRCCLR();
  }
  void TearDown() override {
    // Every child of the test is waited for, so none outlives it.
    for (int32_t k = 1; k <= PROCESS_SLOTS; ++k) sys::wait_for_exit(process_table[k].child);
    PRCCLR();
    std::filesystem::current_path(start_);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
    sys::set_program_arguments({"test"});
    reset_global_state();
  }

  static void write(const std::string& name, const std::string& text) {
    std::ofstream(name, std::ios::binary) << text;
  }
  static std::string read(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Waits (up to five seconds) for a file that a child makes.
  static bool appears(const std::string& name) {
    for (int k = 0; k < 500; ++k) {
      if (std::filesystem::exists(name)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  std::filesystem::path start_;
  std::filesystem::path dir_;
};

}  // namespace braxo::testing_support
