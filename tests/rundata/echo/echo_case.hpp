// A run read from a case-kit BRXDAT with its patches and grid fractions stored, whose settings
// echo goes to a result file that the test reads back.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rundata/echo/settings_echo.hpp"
#include "rundata/patches/patch_case.hpp"
#include "rundata/patches/patch_storage.hpp"
#include "window/console/recorded_unit.hpp"

namespace braxo::testing_support {

class EchoCase : public PatchCase {
 protected:
  static constexpr int kResultUnit = 44;

  // Reads the run, stores its patches and fractions, and points the printed output at a fresh
  // result file.
  void load(const BrxdatRun& run) {
    read_run(run);
    INDPAT();
    result_.reset();  // the unit is closed before it is opened on a fresh file
    result_ = std::make_unique<RecordedUnit>(kResultUnit);
    LUPRT = kResultUnit;
  }

  // An X-cyclic store with the flag 1.0 on the given slabs.
  static void xcyclic_slabs(const std::vector<int>& flagged) {
    allocate_words(KZXCY, NZ);
    for (int iz = 1; iz <= NZ; ++iz) F[KZXCY + iz] = 0.0f;
    for (int iz : flagged) F[KZXCY + iz] = 1.0f;
  }

  // The echo as DORE3 asks for it: every group with ECHO, else only group 1.
  static void echo_run() {
    std::array<int32_t, ECHO_GROUPS> switches{};
    switches.fill(ECHO ? 1 : 0);
    switches[0] = 1;
    ECHSEL(switches);
  }

  std::vector<std::string> result_lines() { return result_->records(); }

  std::unique_ptr<RecordedUnit> result_;
};

// The lines of `all` from the first line equal to `first` up to, not including, the next line
// that begins a group (the separator line), or the end.
inline std::vector<std::string> group_lines(const std::vector<std::string>& all,
                                            const std::string& title) {
  std::vector<std::string> lines;
  bool in = false;
  for (const std::string& l : all) {
    if (l == title) {
      in = true;
      continue;
    }
    if (in && l == " " + std::string(60, '*')) break;
    if (in) lines.push_back(l);
  }
  return lines;
}

}  // namespace braxo::testing_support
