// Tests of routines that report through the numerical library's message package: unit 6
// recorded, the package's table and control flag put back around every test, and stops caught.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "chemlib/numeric/error_messages.hpp"
#include "window/console/program_stop.hpp"
#include "window/console/recorded_unit.hpp"

namespace braxo {

// Lines of one expected print-out followed by another.
inline std::vector<std::string> operator+(std::vector<std::string> a,
                                          const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

namespace testing_support {

class MessagePackageTest : public ::testing::Test {
 protected:
  void SetUp() override { clear_package(); }
  void TearDown() override { clear_package(); }

  // The table emptied (its summary goes to a closed unit), the control flag and the last error
  // number as a fresh process has them.
  static void clear_package() {
    int32_t unused = 0;
    XERTAB(" ", 0, 0, 0, unused);
    XERPAR(1, 0, true);
    XERPAR(2, 2, true);
  }

  // The lines an action writes on unit 6; it must return.
  static std::vector<std::string> lines_of(const std::function<void()>& action) {
    RecordedUnit unit(6);
    action();
    return unit.records();
  }

  // The lines an action writes on unit 6 before it stops the program with status 1.
  static std::vector<std::string> lines_of_stop(const std::function<void()>& action) {
    return records_of_stop(6, 1, action);
  }
};

// A text as the package writes it: pieces of 72 characters, each after a blank.
inline std::vector<std::string> written_lines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t first = 0; first < text.size(); first += 72)
    lines.push_back(" " + text.substr(first, 72));
  return lines;
}

// The lines of a recoverable error that ends the run, the first message of the table.
inline std::vector<std::string> recoverable_error_lines(
    const std::string& text, int nerr, const std::vector<std::string>& values = {});

// The summary table as the package prints it, for entries of (text, NERR, LEVEL, COUNT).
struct SummaryRow {
  std::string text;
  int nerr, level, count;
};
inline std::vector<std::string> summary_lines(const std::vector<SummaryRow>& rows,
                                              int overflow = 0) {
  auto right = [](long v, size_t width) {
    std::string s = std::to_string(v);
    return std::string(width - s.size(), ' ') + s;
  };
  std::vector<std::string> lines = {"0          ERROR MESSAGE SUMMARY",
                                    " MESSAGE START             NERR     LEVEL     COUNT"};
  for (const SummaryRow& row : rows) {
    std::string text = row.text.substr(0, 20);
    text.resize(20, ' ');
    lines.push_back(" " + text + right(row.nerr, 10) + right(row.level, 10) + right(row.count, 10));
  }
  if (overflow != 0)
    lines.push_back("0OTHER ERRORS NOT INDIVIDUALLY TABULATED=" + right(overflow, 10));
  lines.push_back(" ");
  return lines;
}

inline std::vector<std::string> recoverable_error_lines(const std::string& text, int nerr,
                                                        const std::vector<std::string>& values) {
  std::string number = std::to_string(nerr);
  return std::vector<std::string>{"  ", " RECOVERABLE ERROR IN..."} + written_lines(text) + values +
         std::vector<std::string>{" ERROR NUMBER =" + std::string(10 - number.size(), ' ') + number,
                                  " JOB ABORT DUE TO UNRECOVERED ERROR."} +
         summary_lines({{text, nerr, 1, 1}});
}

}  // namespace testing_support
}  // namespace braxo
