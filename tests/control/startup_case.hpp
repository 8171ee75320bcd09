// A run read from a case-kit BRXDAT and taken through the start-up as the run driver does: the
// first pass, the storage layout, the constant tables and the second pass. The printed output
// is recorded; an error stop unwinds with RunStop (a run of a multi-run with runs left).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "control/constant_tables.hpp"
#include "control/not_built.hpp"
#include "control/solution_startup.hpp"
#include "rundata/layout/layout_case.hpp"

namespace braxo::testing_support {

// A run without the debug print-outs of the layout cases.
inline BrxdatRun startup_run(int nx, int ny, int nz, int ioptn = 9) {
  BrxdatRun run = layout_run(nx, ny, nz, ioptn);
  run.set("DEBUG", false).set("DBINDX", false);
  return run;
}

class StartupCase : public LayoutCase {
 protected:
  void SetUp() override {
    LayoutCase::SetUp();
    not_built_calls.clear();
  }
  void TearDown() override {
    not_built_record_only = false;
    LayoutCase::TearDown();
  }
  // Reads the run, applies `tweak` to the settings, then the first pass.
  void first_pass(const BrxdatRun& run, const std::function<void()>& tweak = {}) {
    read_run(run);
    IDAT[15] = FREFTB[4].LU;  // the dependent variables' slab file, as the main program sets it
    runs_left();
    if (tweak) tweak();
    START1(1, 1);
  }
  // The first pass, the layout and the second pass.
  void start(const BrxdatRun& run, const std::function<void()>& tweak = {}) {
    first_pass(run, tweak);
    INDX();
    ASSERT_NE(LSWEEP, -999) << "the layout failed";
    SETIDX();
    START1(2, 1);
  }
  // Value of variable n at (ix, iy, iz) when every slab is in F.
  static float at(int32_t n, int32_t ix, int32_t iy, int32_t iz) {
    return F[M0F[n] + (iz - 1) * NFM + (ix - 1) * NY + iy];
  }
  // The flag word of whole-field cell (ix, iy, iz).
  static uint32_t flags(int32_t ix, int32_t iy, int32_t iz) {
    return static_cast<uint32_t>(word_int(L0FACE + (iz - 1) * NXNYST + (ix - 1) * NY + iy));
  }
  // Each of `lines` is printed, in order (texts as printed, without the leading blank).
  void expect_lines(const std::vector<std::string>& lines) {
    const std::vector<std::string> all = printed();
    size_t from = 0;
    for (const std::string& line : lines) {
      const size_t k = find_line(all, line, from);
      std::string seen;
      for (const std::string& l : all) seen += l + "\n";
      ASSERT_LT(k, all.size()) << "missing: " << line << "\nin:\n" << seen;
      from = k + 1;
    }
  }
};

}  // namespace braxo::testing_support
