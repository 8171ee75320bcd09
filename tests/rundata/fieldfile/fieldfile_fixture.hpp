// Fixture of the field-file tests: the scratch directory, file references and window of the input
// fixture, with helpers for the lines a stop leaves and for expecting a stop.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <string_view>

#include "util/files/file_opening.hpp"
#include "util/messages/stop.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/input/input_fixture.hpp"
#include "support/run_solver.hpp"
#include "util/messages/text_window.hpp"

namespace braxo::testing_support {

class FieldFiles : public InputFiles {
 protected:
  // The window output (unit 6) goes to a file beside the scratch directory: the file reports of
  // the field and grid files are written there while no graphics are open.
  void SetUp() override {
    InputFiles::SetUp();
    window_output() = dir_.string() + "-window.txt";
    recio::OpenOptions options;
    options.file = window_output();
    options.status = recio::FileStatus::Replace;
    ASSERT_EQ(recio::open_unit(kWindowUnit, options), recio::IO_OK);
  }
  void TearDown() override {
    recio::close_unit(kWindowUnit);
    std::error_code ignored;
    std::filesystem::remove(window_output(), ignored);
    InputFiles::TearDown();
  }
  static std::string& window_output() {
    static std::string path;
    return path;
  }
  // A line of the window's store, also after a program stop has emptied its line count, or of
  // the window output.
  static bool shown(std::string_view text) {
    for (int n = 1; n <= WINRNG_LINES; ++n)
      if (text_window.WINRNG[n].view().find(text) != std::string_view::npos) return true;
    recio::flush_unit(kWindowUnit);
    std::ifstream in(window_output(), std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return written.find(text) != std::string::npos;
  }
  static std::string shown_lines() {
    std::string all;
    for (int n = 1; n <= WINRNG_LINES; ++n)
      if (!text_window.WINRNG[n].is_blank()) all += std::string(text_window.WINRNG[n].trimmed()) + "\n";
    return all;
  }
  // Points reference `ref` at a file of the scratch directory with an open kind and, for a
  // direct-access kind, `record_values` single-precision values a record (4 bytes each).
  void set_reference(int32_t ref, int32_t unit, std::string_view name, int32_t iopen,
                     int32_t record_values = 0) {
    FREFTB[ref].name = path_of(name);
    FREFTB[ref].LU = unit;
    FREFTB[ref].IOPEN = iopen;
    FREFTB[ref].ICLOSE = 1;
    FREFTB[ref].LREC = 4 * record_values;
  }
  // The 4-byte words of record `record` of a direct-access file of `lenrec`-word records, read
  // from the file's bytes; empty when the file ends before it.
  std::vector<uint32_t> record_words(std::string_view name, int record, int lenrec) const {
    std::ifstream in(path_of(name), std::ios::binary);
    in.seekg(static_cast<std::streamoff>(record - 1) * lenrec * 4);
    std::vector<uint32_t> words(static_cast<size_t>(lenrec));
    if (!in.read(reinterpret_cast<char*>(words.data()), static_cast<std::streamsize>(words.size() * 4)))
      return {};
    return words;
  }
  std::vector<float> record_reals(std::string_view name, int record, int lenrec) const {
    std::vector<float> reals;
    for (uint32_t w : record_words(name, record, lenrec)) reals.push_back(std::bit_cast<float>(w));
    return reals;
  }
  std::vector<int32_t> record_ints(std::string_view name, int record, int lenrec) const {
    std::vector<int32_t> ints;
    for (uint32_t w : record_words(name, record, lenrec)) ints.push_back(static_cast<int32_t>(w));
    return ints;
  }
  static std::string text_of(const std::string& path) { return read_text_file(path); }

  // The code of the stop that `body` ends with (run or program stop); -1 when it returns.
  template <class Body>
  static int stop_code(Body&& body) {
    try {
      body();
    } catch (const RunStop& s) {
      return s.code;
    } catch (const ProgramStop& s) {
      return s.code;
    }
    return -1;
  }
};

}  // namespace braxo::testing_support
