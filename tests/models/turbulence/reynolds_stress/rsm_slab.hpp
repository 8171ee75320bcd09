// A fabricated run of the Reynolds-stress model on the 4 x 3 slab of SlabRun (slab 2 of 3, the
// stored variables' slabs NFM = 40 words apart): the model's variables stored under their names,
// the set-up UPRELM and UST12 with the geometry in slab stores, then the slab start UST193.
#pragma once

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "assembly/assembly_words.hpp"
#include "models/turbulence/reynolds_stress/reynolds_stress.hpp"
#include "models/turbulence/reynolds_stress/reynolds_stress_words.hpp"
#include "props/turbulence_constants.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "support/slab_run.hpp"
#include "util/access/storage_access.hpp"
#include "util/access/variable_lookup.hpp"

namespace braxo::testing_support {

class RsmSlab : public SlabRun {
 protected:
  // Variable numbers of the model's named variables in these runs.
  static constexpr int32_t kU2 = 16, kV2 = 17, kW2 = 18, kUV = 19, kUW = 20, kVW = 21,
                           kUT = 22, kVT = 23, kWT = 24, kLen = 25, kVist = 26, kSc = 27,
                           kUsc = 28, kVsc = 29, kWsc = 30;
  static constexpr int32_t kMakeArea = 20000;  // GXMAKE hands out words from here

  void SetUp() override {
    SlabRun::SetUp();
    NPHI = 30;
    NPHI2 = 60;
    NPHI3 = 90;
    NPHI4 = 120;
    for (int v = 11; v <= 30; ++v) NAME[v] = "nul";
    std::fill(&F[kMakeArea + 1], &F[kMakeArea + 20001], 0.0f);
    NFTOT = kMakeArea;
    NFMAX = kMakeArea + 20000;
    FIXVAL = 1.0E10f;
    RHO1 = 1.2f;
    RSTM = true;
    USOURC = true;
    ISWEEP = FSWEEP = 1;
    whole_slab();
  }
  void TearDown() override {
    rsm::words = rsm::Words{};
    SlabRun::TearDown();
  }
  static void whole_slab() {
    IXF = 1;
    IXL = kNx;
    IYF = 1;
    IYL = kNy;
  }

  // The stored variables, each in whole-field store k (k = 1, 2, ... in order); NSOL counted.
  struct Var {
    int32_t n;
    const char* name;
    bool solved = true;
  };
  void variables(std::initializer_list<Var> list) {
    std::vector<Variable> v;
    int k = 0;
    for (const Var& x : list) v.push_back({x.n, x.name, store(++k), x.solved});
    lay_out_variables(v);
    NSOL = 0;
    for (const Var& x : list) NSOL += x.solved ? 1 : 0;
  }
  // KE and EP solved with the six stresses (and U1, V1, W1).
  void full_tensor_run() {
    variables({{stdvar::U1, "U1"}, {stdvar::V1, "V1"}, {stdvar::W1, "W1"},
               {stdvar::KE, "KE"}, {stdvar::EP, "EP"}, {kU2, "U2RS"}, {kV2, "V2RS"},
               {kW2, "W2RS"}, {kUV, "UVRS"}, {kUW, "UWRS"}, {kVW, "VWRS"},
               {kLen, "LEN1", false}, {kVist, "VIST", false}});
    VIST = kVist;
    LEN1 = kLen;
  }

  // UPRELM and UST12 with the geometry in slab stores 60.., then the slab start.
  void set_up_model() {
    IGR = 1;
    ISC = 3;
    UPRELM("RSTMGR OF 040398 VISITED", 40);
    KXYVOL = store(60) + kNfm;
    KXYAE = store(61) + kNfm;
    KXYAN = store(62) + kNfm;
    KXYAH = store(63) + kNfm;
    KXYDX = store(64) + kNfm;
    KXYDY = store(65) + kNfm;
    KXYXG = store(66) + kNfm;
    KXYYG = store(67) + kNfm;
    KXYR = store(68) + kNfm;
    KXYRV = store(69) + kNfm;
    KXYDXG = KXYXU = KXYYV = KXYDYG = KXYDZ = store(70) + kNfm;
    // Cells 0.1 wide in x, 0.2 in y, 0.5 in z.
    fill(KXYVOL, [](int) { return 0.01f; });
    fill(KXYAE, [](int) { return 0.1f; });
    fill(KXYAN, [](int) { return 0.05f; });
    fill(KXYAH, [](int) { return 0.02f; });
    fill(KXYDX, [](int) { return 0.1f; });
    fill(KXYDY, [](int) { return 0.2f; });
    fill(KXYXG, [](int i) { return 0.05f + 0.1f * ((i - 1) / kNy); });
    fill(KXYYG, [](int i) { return 0.1f + 0.2f * ((i - 1) % kNy); });
    ISC = 2;
    UST12();
    slab_start();
  }
  static void slab_start() {
    DZ = 0.5f;
    IGR = 19;
    ISC = 3;
    UST193();
  }

  static float* field(rsm::Field f) { return rsm::at(f); }
  static float& per_variable(int32_t store_loc, int32_t n) {
    return rsm::per_variable(store_loc, ISOLF(n));
  }
  // Cell i of stored variable n in slab iz (the current slab 2 by default).
  static float& var(int32_t n, int i, int iz = 2) { return F[M0F[n] + (iz - 2) * kNfm + i]; }
};

}  // namespace braxo::testing_support
