// Fixture of the monitor tests: the window open with the screen device, a small laid-out run of
// two table variables (P1 and U1) on a 4 x 3 x 3 grid, and the solution cycle's monitor calls
// driven sweep by sweep with fabricated spot values and residual ratios.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "control/env/file_references.hpp"
#include "control/env/settings_files.hpp"
#include "util/messages/stop.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "support/slab_run.hpp"
#include "window/console/graphics_fixture.hpp"
#include "util/messages/text_window.hpp"
#include "window/monitor/monitor_state.hpp"
#include "window/monitor/run_time_monitor.hpp"

namespace braxo::testing_support {

class MonitorTest : public GraphicsTest {
 protected:
  static constexpr int32_t kP1 = 2000;  // whole-field stores
  static constexpr int32_t kU1 = 2200;
  static constexpr int32_t kResiduals = 1500;

  void SetUp() override {
    GraphicsTest::SetUp();
    open_graphics(800, 600);
    std::fill(&F[1], &F[20001], 0.0f);
    prefix_settings.VDUNAM = "SVGA-MSE";
    NX = 4;
    NY = 3;
    NZ = 3;
    NXNY = NXNYST = 12;
    NFM = 40;
    IZ = IZSTEP = 1;
    NPHI = 10;
    NPHI2 = 20;
    NPHI3 = 30;
    NPHI4 = 40;
    TINY = 1.0E-30f;
    GREAT = 1.0E10f;
    CARTES = true;
    STEADY = true;
    for (int v = 1; v <= NPHI; ++v) NAME[v] = "nul";
    L0IST = 100;
    L0ISL = 300;
    L0ST = 500;
    L0SL = 900;
    L0TTRS = kResiduals;
    L0STRS = kResiduals + 100;
    lay_out_variables({{1, "P1", kP1, true}, {3, "U1", kU1, true}});
    IPRN[1] = IPRN[3] = 11 * 13;
    ISWC1 = 1000;
    FSTEP = LSTEP = ISTEP = 1;
    FSWEEP = 1;
    LSWEEP = 20;
    IXMON = 2;
    IYMON = 2;
    IZMON = 2;
    TSTSWP = 10001;
    USEGRX = true;
    NHDAT[1] = "CAVI";
    NHDAT[2] = "TY  ";
    IDMN = 1;
  }

  // The spot value of variable k (1 P1, 2 U1) at sweep s and its residual ratio.
  static float spot(int k, int s) { return static_cast<float>(100 * k + s); }
  static float residual(int k, int s) { return 1.0f / static_cast<float>(k * s * s); }

  void call(int32_t group, int32_t section) {
    IGR = group;
    ISC = section;
    GXMONI();
  }
  // Group 1 and the set-up of the first step.
  void start() {
    call(1, 1);
    ISWEEP = FSWEEP;
    call(19, 1);
  }
  // Sweeps first..last: every slab the monitor's sections 5, 6, 7; the step's end after the
  // last sweep of the run.
  void sweeps(int32_t first, int32_t last, const std::function<void(int32_t)>& before = {}) {
    for (int32_t s = first; s <= last; ++s) {
      ISWEEP = s;
      if (before) before(s);
      for (int32_t iz = 1; iz <= NZ; ++iz) {
        IZ = IZSTEP = iz;
        M0F[1] = kP1 + (iz - 1) * NFM;
        M0F[3] = kU1 + (iz - 1) * NFM;
        const int32_t cell = IYMON + (IXMON - 1) * NY;
        F[kP1 + (iz - 1) * NFM + cell] = spot(1, s);
        F[kU1 + (iz - 1) * NFM + cell] = spot(2, s);
        F[kResiduals + 1] = residual(1, s);
        F[kResiduals + 2] = residual(2, s);
        call(19, 5);
        call(19, 6);
        call(19, 7);
      }
    }
  }
  void finish() { call(19, 8); }
  // Polls (a key reaches the window as a key-down and then its character) until the monitor has
  // taken a key.
  void poll_until_interrupt() {
    for (int i = 0; i < 4 && !monitor.interrupt; ++i) call(19, 7);
    EXPECT_TRUE(monitor.interrupt);
  }

};

}  // namespace braxo::testing_support
