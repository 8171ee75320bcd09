// Fixtures for the deposition module's tests: a scratch working directory for the files the
// module reads and writes, the way a call ended, and a fixture for its readers and writers with
// the printed output and the result file (unit 14) recorded.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "util/messages/stop.hpp"
#include "models/cvd/cvd_module.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "support/global_state.hpp"
#include "window/console/recorded_unit.hpp"
#include "util/messages/text_window.hpp"

namespace braxo::testing_support {

// A fresh directory made the working directory for the object's life.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    start_ = std::filesystem::current_path();
    std::string name = (std::filesystem::temp_directory_path() / "braxo-cvd-XXXXXX").string();
    if (::mkdtemp(name.data()) == nullptr) throw std::runtime_error("no scratch directory");
    dir_ = name;
    std::filesystem::current_path(dir_);
  }
  ~ScratchDirectory() {
    recio::close_all_units();
    std::filesystem::current_path(start_);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::filesystem::path& path() const { return dir_; }

 private:
  std::filesystem::path start_;
  std::filesystem::path dir_;
};

// How a call ended: normally, by the error stop of the run (code 1), or by the immediate stop
// of the process.
enum class End { Normal, ErrorStop, ProcessStop };
template <class Call>
End ended(Call call) {
  try {
    call();
    return End::Normal;
  } catch (const RunStop&) {
    return End::ErrorStop;
  } catch (const ProgramStop& s) {
    // The error stop of the last run goes on to WAYOUT(-1); the immediate stop has code 1.
    return s.code == -1 ? End::ErrorStop : End::ProcessStop;
  }
}

// The lines of the run-time window, oldest first.
inline std::vector<std::string> window_text() {
  std::vector<std::string> lines;
  const int32_t n = text_window.NWLINE;
  for (int32_t k = std::max(1, n - WINRNG_LINES + 1); k <= n; ++k) {
    lines.emplace_back(trim_right(text_window_line(k)));
  }
  return lines;
}

class CvdFiles : public ::testing::Test {
 protected:
  static constexpr int32_t kPrintUnit = 21;
  static constexpr int32_t kResultUnit = 14;

  void SetUp() override {
    reset_global_state();
    reset_cvd_module();
    reset_process_exit_status();
    scratch_ = std::make_unique<ScratchDirectory>();
    printed_ = std::make_unique<RecordedUnit>(kPrintUnit);
    result_ = std::make_unique<RecordedUnit>(kResultUnit);
    LUPRT = kPrintUnit;
  }
  void TearDown() override {
    printed_.reset();
    result_.reset();
    scratch_.reset();
    reset_cvd_module();
    reset_global_state();
    reset_process_exit_status();
  }

  using End = testing_support::End;
  template <class Call>
  End run(Call call) {
    return ended(call);
  }

  std::vector<std::string> printed() { return printed_->records(); }
  std::vector<std::string> results() { return result_->records(); }
  static std::vector<std::string> window_lines() { return window_text(); }
  static bool has(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& l : lines) {
      if (l.find(text) != std::string::npos) return true;
    }
    return false;
  }

 private:
  std::unique_ptr<ScratchDirectory> scratch_;
  std::unique_ptr<RecordedUnit> printed_;
  std::unique_ptr<RecordedUnit> result_;
};

}  // namespace braxo::testing_support
