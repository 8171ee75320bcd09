// Fixture of the Q1, materials-file and controller tests: files in a scratch directory opened
// through their file references, the printed output in the window's store, and a small table of
// stored and solved variables.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "control/env/file_references.hpp"
#include "util/messages/stop.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "support/global_state.hpp"
#include "util/messages/text_window.hpp"

namespace braxo::testing_support {

class InputFiles : public ::testing::Test {
 protected:
  static constexpr int kWindowUnit = 6;
  static constexpr int kQ1Unit = 58;
  static constexpr int kPropsUnit = 28;

  void SetUp() override {
    reset_global_state();
    FREFTB[6].LU = kWindowUnit;  // not connected: the lines stay in the window's store
    LUPRT = kWindowUnit;
    LUSCRN = kWindowUnit;
    static int cases = 0;
    dir_ = std::filesystem::temp_directory_path() /
           ("bxi-" + std::to_string(::getpid()) + "-" + std::to_string(++cases));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    recio::close_unit(kQ1Unit);
    recio::close_unit(kPropsUnit);
    reset_global_state();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  // Writes a file of the scratch directory and returns its path.
  std::string write_file(std::string_view name, const std::vector<std::string>& lines) {
    const std::string path = (dir_ / name).string();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines) out << line << '\n';
    return path;
  }
  std::string path_of(std::string_view name) const { return (dir_ / name).string(); }

  // Points a file reference at a file of the scratch directory (an old formatted file).
  void configure(int32_t ref, int unit, std::string_view name) {
    FREFTB[ref].name = path_of(name);
    FREFTB[ref].LU = unit;
    FREFTB[ref].IOPEN = 2;
    FREFTB[ref].ICLOSE = 1;
  }
  void use_q1(const std::vector<std::string>& lines) {
    write_file("q1file", lines);
    configure(58, kQ1Unit, "q1file");
  }
  void use_props(const std::vector<std::string>& lines) {
    write_file("props.dat", lines);
    configure(28, kPropsUnit, "props.dat");
  }

  // ---- Variables: number n is entry n-1 ------------------------------------------------------
  struct Var {
    const char* name;
    bool stored;
    bool solved;
  };
  static void lay_out_variables(const std::vector<Var>& vars) {
    constexpr int32_t base = 15000;
    NPHI = static_cast<int32_t>(vars.size());
    NPHI4 = 4 * NPHI;
    L0IST = base;
    L0ISL = base + 200;
    L0ST = base + 400;
    L0SL = base + 600;
    L0TTRS = base + 800;
    L0STRS = base + 1000;
    int32_t nsto = 0;
    int32_t nsol = 0;
    for (int32_t v = 1; v <= NPHI; ++v) {
      const Var& var = vars[static_cast<std::size_t>(v - 1)];
      NAME[v] = var.name;
      if (var.stored) {
        ++nsto;
        F[L0IST + v] = static_cast<float>(nsto);
        F[L0ST + nsto] = static_cast<float>(v);
        M0F[v] = 10000 + 10 * v;
      }
      if (var.solved) {
        ++nsol;
        F[L0ISL + v] = static_cast<float>(nsol);
        F[L0SL + nsol] = static_cast<float>(v);
      }
    }
    NSTO = nsto;
  }
  // The residual-table entries of solved variable v: the whole-field and the slab table.
  static void set_residual(int32_t v, float r) {
    const int32_t k = static_cast<int32_t>(F[L0ISL + v]);
    F[L0TTRS + k] = r;
    F[L0STRS + k] = r;
  }

  // ---- Printed output -------------------------------------------------------------------------
  static std::vector<std::string> window_lines() {
    std::vector<std::string> lines;
    for (int32_t n = 1; n <= text_window.NWLINE && n <= WINRNG_LINES; ++n)
      lines.emplace_back(text_window.WINRNG[n].trimmed());
    return lines;
  }
  static bool printed(std::string_view text) {
    for (const std::string& line : window_lines())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
  static std::string printed_lines() { return ::testing::PrintToString(window_lines()); }
  // A WRTX40 line as it is stored: the text right-justified in columns 2-41.
  static std::string message_line(std::string_view text) {
    return " " + std::string(40 - text.size(), ' ') + std::string(text);
  }

  // An error stop ends the run by unwinding to the run loop while runs are left.
  static void runs_left() {
    IMAIN = 1;
    NRUN = 2;
  }

  std::filesystem::path dir_;
};

}  // namespace braxo::testing_support
