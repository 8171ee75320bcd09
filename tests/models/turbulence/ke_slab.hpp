// A fabricated slab for the k-e model routines: KE, EP and the optional fields as stored
// variables of a 4 x 3 slab, nu_t, the length scale, the laminar viscosity, CO and VAL as slab
// stores, and the standard turbulence constants.
#pragma once

#include <cmath>

#include "props/turbulence_constants.hpp"
#include "rundata/run_state.hpp"
#include "rundata/standard_variables.hpp"
#include "support/slab_run.hpp"

namespace braxo::testing_support {

class KeSlab : public SlabRun {
 protected:
  // Variable numbers of the optional fields.
  static constexpr int32_t kGen = 16, kFmu = 17, kFone = 18, kFtwo = 19, kReyn = 20, kReyt = 21,
                           kWdis = 22, kEpke = 23, kFomg = 24, kVosq = 25, kOmeg = 26;
  void SetUp() override {
    SlabRun::SetUp();
    NPHI = 30;
    NPHI2 = 60;
    NPHI3 = 90;
    NPHI4 = 120;
    for (int v = 11; v <= 30; ++v) NAME[v] = "nul";
    CMU = 0.5478f;
    CD = 0.1643f;
    CMUCD = CD * CMU;
    C1E = 1.44f;
    C2E = 1.92f;
    AK = 0.41f;
    EWAL = 8.6f;
    FIXVAL = 1.0E10f;
    FIXFLU = 1.0E-10f;
    lay_out({{stdvar::KE, "KE", store(1), true},
             {stdvar::EP, "EP", store(2), true},
             {kGen, "GEN1", store(3), false},
             {kFmu, "FMU", store(4), false},
             {kFone, "FONE", store(5), false},
             {kFtwo, "FTWO", store(6), false},
             {kReyn, "REYN", store(7), false},
             {kReyt, "REYT", store(8), false},
             {kWdis, "WDIS", store(9), false},
             {kEpke, "EPKE", store(10), false},
             {kFomg, "FOMG", store(11), false},
             {kVosq, "VOSQ", store(12), false},
             {kOmeg, "OMEG", store(13), false}});
    GEN1 = kGen;
    VIST = -store(14);
    LEN1 = -store(15);
    VISL = -store(16);
    CO = -store(17);
    VAL = -store(18);
    KSU = store(19);
    KM1 = store(20);
    KXYEA7 = store(21);
    KXYEA1 = store(22);
    KXYEA2 = store(23);
    KAP = store(24);
    KD11 = store(25);
    VARMIN[kEpke] = -1.0E10f;
    VARMAX[kEpke] = 1.0E10f;
    IGR = 13;
    whole_slab();
  }
  static void whole_slab() {
    IXF = 1;
    IXL = kNx;
    IYF = 1;
    IYL = kNy;
  }
  static float* at(int32_t n) { return F + (n > 0 ? M0F[n] : -n); }
  static float& cell(int32_t n, int i) { return at(n)[i]; }
  // KE, EP and G of cell i, nu_t and L of the standard model from them.
  void standard_turbulence() {
    fill(M0F[stdvar::KE], [](int i) { return 0.2f + 0.05f * i; });
    fill(M0F[stdvar::EP], [](int i) { return 0.1f + 0.02f * i; });
    fill(M0F[kGen], [](int i) { return 3.0f + 0.5f * i; });
    fill(-VIST, [](int i) {
      const float k = 0.2f + 0.05f * i, e = 0.1f + 0.02f * i;
      return CMUCD * k * k / e;
    });
    fill(-LEN1, [](int i) {
      const float k = 0.2f + 0.05f * i, e = 0.1f + 0.02f * i;
      return CD * std::pow(k, 1.5f) / e;
    });
    fill(-VISL, [](int) { return 1.5E-5f; });
    fill(KM1, [](int i) { return 0.01f * i; });
  }
};

}  // namespace braxo::testing_support
