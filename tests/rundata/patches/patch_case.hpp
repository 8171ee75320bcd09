// A run read from a case-kit BRXDAT up to the point where the storage layout lays out the
// patches: the settings read (mode 1), the variable tables of the stored and solved variables in
// F, the grid words of the layout. The printed output goes to the window's line store.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "control/env/file_references.hpp"
#include "util/messages/stop.hpp"
#include "platform/recio/recio.hpp"
#include "rundata/blocks.hpp"
#include "rundata/input/run_data_reader.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "support/brxdat_writer.hpp"
#include "support/case_directory.hpp"
#include "support/global_state.hpp"
#include "util/messages/text_window.hpp"

namespace braxo::testing_support {

// Special values of the test runs, set explicitly (the kit's defaults are not relied on).
inline constexpr double kTlpx = -10110.0;
inline constexpr double kFixval = 1.0e10;
inline constexpr double kFixflu = 1.0e-20;

// A steady one-phase run of nx*ny*nz cells with the special values this suite uses.
inline BrxdatRun new_run(int nx, int ny, int nz) {
  BrxdatRun run;
  run.set("NX", nx).set("NY", ny).set("NZ", nz);
  run.set("TLPX", kTlpx);
  for (int n = 1; n <= 10; ++n) run.set("TLPX" + std::to_string(n), kTlpx - 10.0 * n);
  run.set("FIXVAL", kFixval).set("FIXFLU", kFixflu).set("SAME", -2.5e4).set("HEATBL", -2.0e4);
  run.set("READFI", -2.2e4).set("ZMOVE", -2.3e4).set("OPPVAL", -2.4e4).set("FILE", -2.7e4);
  run.set("CONDFILE", -2.8e4).set("WALLCO", 0.5);
  return run;
}

class PatchCase : public ::testing::Test {
 protected:
  static constexpr int kDataUnit = 41;
  static constexpr int kWindowUnit = 6;
  static constexpr int64_t kClearedWords = 200000;

  void SetUp() override {
    reset_global_state();
    std::fill(&F[0], &F[kClearedWords], 0.0f);
    fill_guard_words();
  }
  void TearDown() override {
    recio::close_unit(kDataUnit);
    reset_global_state();
  }

  // Writes the run, reads its settings and prepares the layout words that INDPAT reads.
  void read_run(const BrxdatRun& run) {
    BrxdatFile file;
    file.add_run(run);
    dir_.write_brxdat(file);
    FREFTB[10].LU = kDataUnit;
    const std::string path = dir_.path(dir_.settings().reference(10)->name);
    ASSERT_EQ(recio::open_unit(kDataUnit, {.file = path, .status = recio::FileStatus::Old}),
              recio::IO_OK);
    restart_run_data_file();
    RDDF10(1, 0, 0);
    ASSERT_NE(LSWEEP, -999);
    // Printed output to the window's store; the screen unit is no file.
    FREFTB[6].LU = kWindowUnit;
    LUPRT = kWindowUnit;
    LUSCRN = 0;
    prepare_layout();
  }

  // The grid words and the variable tables as the storage layout has them before INDPAT.
  static void prepare_layout() {
    start_layout();
    NFMAX = NFDIM;
    NXST = NX;
    NYST = NY;
    NXNYST = NX * NY;
    NXNY = NXNYST;
    NZSTEP = NZ;
    NPHI4 = 4 * NPHI;
    std::vector<int32_t> stored, solved;
    for (int v = 1; v <= NPHI; ++v) {
      if (ISLN[v] % 2 == 0) stored.push_back(v);
      if (ISLN[v] % 3 == 0) solved.push_back(v);
    }
    NSTO = static_cast<int32_t>(stored.size());
    NXNY = 2 * NSTO;
    ALLOC1(L0ST, true);
    NXNY = static_cast<int32_t>(solved.size());
    ALLOC1(L0SL, true);
    NXNY = NPHI;
    ALLOC2(L0IST, L0ISL, true);
    NXNY = NXNYST;
    for (int32_t k = 1; k <= NPHI; ++k) F[L0IST + k] = F[L0ISL + k] = 0.0f;
    for (size_t k = 0; k < stored.size(); ++k) {
      F[L0ST + k + 1] = static_cast<float>(stored[k]);
      F[L0IST + stored[k]] = static_cast<float>(k + 1);
    }
    for (size_t k = 0; k < solved.size(); ++k) {
      F[L0SL + k + 1] = static_cast<float>(solved[k]);
      F[L0ISL + solved[k]] = static_cast<float>(k + 1);
    }
    TURBON = ENUT != 0.0f;
  }

  // A run of a multi-run with runs left: an error stop unwinds with RunStop.
  static void runs_left() {
    IMAIN = 1;
    NRUN = 2;
  }

  // The window's store, without trailing blanks.
  static std::vector<std::string> window_lines() {
    std::vector<std::string> lines;
    for (int32_t n = 1; n <= text_window.NWLINE && n <= WINRNG_LINES; ++n)
      lines.emplace_back(text_window.WINRNG[n].trimmed());
    return lines;
  }
  static bool window_has(std::string_view text) {
    const std::vector<std::string> lines = window_lines();
    return std::any_of(lines.begin(), lines.end(), [text](const std::string& l) {
      return l.find(text) != std::string::npos;
    });
  }

  static bool window_has_line(std::string_view line) {
    const std::vector<std::string> lines = window_lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  // Record word k of patch ip, as stored.
  static float word(int32_t ip, int32_t k) { return F[I0PAT + 10 * (ip - 1) + k]; }

  CaseDirectory dir_;
};

}  // namespace braxo::testing_support
