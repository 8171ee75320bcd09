// A run read from a case-kit BRXDAT and laid out by INDX, taken through the run driver's calls
// up to the solution (GR at group 20 and group 1 section 2), with recording routines in the
// solution cycle's entries and a recording TALPEX: the cycle's calls are written to one log.
//
// Log entries: "GR(g,s) vINDVAR zIZSTEP sISWEEP iITHYD" for a dispatcher call point (recorded by
// TALPEX, so USETLX must be on); "FLUX(ngoto,mphi)", "COMP n", "COMPPP", "SLBNXT", "SLBGET" and
// "SOLVER n nzs" for the entries. The recording routines act as the least stand-ins do: FLUX and
// COMP make their variable INDVAR; the slab step sets the slab flags and the cell-flag pointer,
// runs stage 3 and calls GR(19,3).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "assembly/assembly_words.hpp"
#include "control/dispatcher.hpp"
#include "control/main_loop.hpp"
#include "control/main_loop_words.hpp"
#include "control/solution_cycle_entries.hpp"
#include "formula/stored_values.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_case.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/access/storage_access.hpp"

namespace braxo::testing_support {

inline std::vector<std::string> cycle_log;
inline int32_t slab_steps = 0;  // calls of the slab step
// What a test adds to the recording routines: at a dispatcher call point (after it is logged),
// after the assembly of a variable, and as the whole-field solution of a variable.
inline std::function<void()> at_call_point;
inline std::function<void(int32_t)> after_comp;
inline std::function<void(int32_t n, int32_t nzs)> whole_field_solver;

inline void log_call(std::string entry) { cycle_log.push_back(std::move(entry)); }

inline void recording_talpex() {
  log_call("GR(" + std::to_string(IGR) + "," + std::to_string(ISC) + ") v" +
           std::to_string(INDVAR) + " z" + std::to_string(IZSTEP) + " s" +
           std::to_string(ISWEEP) + " i" + std::to_string(ITHYD));
  if (at_call_point) at_call_point();
}
inline void recording_mzstep() {
  ++slab_steps;
  IZEQ1 = IZSTEP == 1 || PARAB;
  IZEQNZ = IZSTEP == NZ || PARAB;
  L0FACZ = IZEQ1 ? L0FACE : L0FACE + (IZSTEP - 1) * NXNY;
  STORFO(3);
  GR(19, 3);
}
inline void recording_flux(int32_t ngoto, int32_t mphi) {
  log_call("FLUX(" + std::to_string(ngoto) + "," + std::to_string(mphi) + ")");
  INDVAR = mphi;
}
inline void recording_comp(int32_t n) {
  log_call("COMP " + std::to_string(n));
  MPHI = n;
  INDVAR = n;
  if (after_comp) after_comp(n);
  // The solve step's verdict on the sweep: a ratio above 1 holds it back.
  if (L0TTRS != 0 && F[static_cast<int64_t>(L0TTRS) + ISOLF(n)] > 1.0f) ENUFSW = false;
}
inline void recording_solver(int32_t n, int32_t /*nx*/, int32_t /*ny*/, int32_t nzs) {
  log_call("SOLVER " + std::to_string(n) + " " + std::to_string(nzs));
  if (whole_field_solver) whole_field_solver(n, nzs);
}

class SolutionCase : public LayoutCase {
 protected:
  struct Solved {
    int n;
    const char* name;
    int isln;  // 6 slab-wise, 30 whole-field
  };

  void SetUp() override {
    LayoutCase::SetUp();
    install();
  }
  void TearDown() override {
    at_call_point = nullptr;
    after_comp = nullptr;
    whole_field_solver = nullptr;
    LayoutCase::TearDown();
  }
  void install() {
    cycle_log.clear();
    slab_steps = 0;
    talpex_entry = &recording_talpex;
    solution_cycle.MZSTEP = &recording_mzstep;
    solution_cycle.FLUX = &recording_flux;
    solution_cycle.COMP = &recording_comp;
    solution_cycle.COMPPP = [] { log_call("COMPPP"); };
    solution_cycle.SLBNXT = [] { log_call("SLBNXT"); };
    solution_cycle.SLBGET = [] { log_call("SLBGET"); };
    solution_cycle.SOLVER = &recording_solver;
  }

  // A steady one-phase run of nx*ny*nz cells whose TALPEX records (USETLX on, USEGRX off),
  // with the variables given and one sweep of one iteration.
  static BrxdatRun cycle_run(int nx, int ny, int nz, std::initializer_list<Solved> variables) {
    BrxdatRun run;
    run.set("NX", nx).set("NY", ny).set("NZ", nz).set("IOPTN", 9);
    run.set("USETLX", true).set("USEGRX", false);
    run.set("LITC", 1).set("LITFLX", 1).set("LITHYD", 1).set("LSWEEP", 1);
    run.set("IPLTF", 1).set("IPLTL", 1).set("NPLT", 1);
    for (const Solved& v : variables) add_variable(run, v.n, v.name, v.isln);
    return run;
  }

  // INDX (group 1 sections 1 and 3), then what the run driver does before MAIN2: the second
  // start-up pass's first slab, GR(20,1) and GR(1,2) with INDVAR and IZSTEP cleared.
  void start(const BrxdatRun& run) {
    lay_out(run);
    ASSERT_NE(LSWEEP, -999);
    IZFSTP = 1;
    INDVAR = 0;
    GR(20, 1);
    INDVAR = 0;
    IZSTEP = 0;
    GR(1, 2);
  }

  // The log entries beginning with one of the prefixes.
  static std::vector<std::string> only(std::initializer_list<std::string_view> prefixes) {
    std::vector<std::string> kept;
    for (const std::string& e : cycle_log)
      for (std::string_view p : prefixes)
        if (e.starts_with(p)) {
          kept.push_back(e);
          break;
        }
    return kept;
  }

  // The whole-field residual ratio of solved variable n.
  static float& ratio(int32_t n) { return F[static_cast<int64_t>(L0TTRS) + ISOLF(n)]; }
};

}  // namespace braxo::testing_support
