// A small laid-out run for the access tests: ten variables on a 5 x 4 grid, the stored and
// solved tables in F, and the lines that the failure reports write.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "control/env/file_references.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "support/global_state.hpp"
#include "util/messages/text_window.hpp"

namespace braxo::testing_support {

class AccessRun : public ::testing::Test {
 protected:
  static constexpr int32_t kNphi = 10;
  static constexpr int32_t kNy = 4;
  static constexpr int32_t kNxny = 20;  // NX = 5
  static constexpr int32_t kNfm = 60;   // three stored variables per slab set
  static constexpr int32_t kNj = 2;
  static constexpr int32_t kWindowUnit = 6;

  void SetUp() override {
    reset_global_state();
    // The printed output goes to the window, whose screen unit is not connected: every line
    // stays in the window's store only.
    FREFTB[6].LU = kWindowUnit;
    LUPRT = kWindowUnit;

    NPHI = kNphi;
    NPHI4 = 4 * kNphi;
    NY = kNy;
    NX = 5;
    NXNY = kNxny;
    NFM = kNfm;
    NJ = kNj;
    const char* names[] = {"", "P1", "U1", "H1", "KE", "EP", "V1", "W1", "C1", "R2", "R1"};
    for (int v = 1; v <= kNphi; ++v) NAME[v] = names[v];

    // Variables 1, 2 and 5 are stored (in that order); 1 and 5 are solved.
    M0F[1] = 100;
    M0F[2] = 120;
    M0F[5] = 140;
    M0F[kNphi + 1] = 40;       // low slab of variable 1
    M0F[2 * kNphi + 1] = 160;  // high slab of variable 1
    M0F[3 * kNphi + 1] = 300;  // previous-time store of variable 1
    M0F[4 * kNphi] = 900;      // last entry: bounds the negated locations of the slab movers

    NSTO = 3;
    L0IST = 500;
    L0ISL = 520;
    L0ST = 540;
    L0SL = 560;
    L0STRS = 580;
    L0TTRS = 590;
    F[L0IST + 1] = 1.0f;
    F[L0IST + 2] = 2.0f;
    F[L0IST + 5] = 3.0f;
    F[L0ISL + 1] = 1.0f;
    F[L0ISL + 5] = -2.0f;
    F[L0ST + 1] = 1.0f;
    F[L0ST + 2] = 2.0f;
    F[L0ST + 3] = 5.0f;
    F[L0SL + 1] = 1.0f;
    F[L0SL + 2] = 5.0f;

    // Every K-pointer word k holds 1000 + k; the stores outside the block 2000 and up.
    for (int k = 1; k <= NKPTR; ++k) KPTR[k] = 1000 + k;
    KEMISS = 2018;
    KSCATT = 2019;
    KH01 = 2023;
    KH01H = 2123;
    KH02 = 2024;
    KH02H = 2124;
  }
  void TearDown() override { reset_global_state(); }

  // The lines of the window's store, without trailing blanks.
  static std::vector<std::string> window_lines() {
    std::vector<std::string> lines;
    for (int32_t n = 1; n <= text_window.NWLINE && n <= WINRNG_LINES; ++n)
      lines.emplace_back(text_window.WINRNG[n].trimmed());
    return lines;
  }

  // A message line of WRTX40 as it is stored: the text right-justified in columns 2-41, without
  // trailing blanks.
  static std::string message_line(std::string_view text) {
    std::string line = " " + std::string(40 - text.size(), ' ') + std::string(text);
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
  }

  // A run of a multi-run with runs left: an error stop ends the run by unwinding.
  static void runs_left() {
    IMAIN = 1;
    NRUN = 2;
  }
};

}  // namespace braxo::testing_support
