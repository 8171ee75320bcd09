// GXLIFT and GXVORT: the continuous phase in solid-body rotation has the vorticity 2*Omega, and
// a dispersed phase moving through it at (V, 0, 0) feels LFY = -2*CL*rho_c*RD*V*Omega, LFX = LFZ
// = 0; the face forces of a "LIFT" patch and the built-in lift coefficient.
#include "models/two_phase/lift_force.hpp"

#include <gtest/gtest.h>

#include "pair_slab.hpp"

namespace braxo {
namespace {

class LiftForce : public testing_support::PairSlab {
 protected:
  static constexpr float kOmega = 0.5f, kSlip = 0.2f, kRd = 0.3f, kRho = 1000.0f;
  int32_t val = 0;
  void SetUp() override {
    PairSlab::SetUp();
    use_grid(4, 4);
    NFTOT = 16000;
    NFMAX = 19000;
    ONEPHS = false;
    NULLPR = true;
    FSWEEP = ISWEEP = 1;
    KXYDXG = store(kFree);
    KXYDYG = store(kFree + 1);
    IAEX = store(kFree + 2);
    IANY = store(kFree + 3);
    val = store(kFree + 4);
    VAL = -val;
    for (int32_t l : {KXYDXG, KXYDYG}) set(l, [](int) { return 1.0f; });
    set(IAEX, [](int) { return 2.0f; });
    set(IANY, [](int) { return 3.0f; });
    // Phase 1 turns about z with Omega: u = -Omega*y on the east faces, v = Omega*x on the north
    // faces (unit cells); phase 2 moves kSlip faster in x.
    set(M0F[stdvar::U1], [](int i) { return -kOmega * (((i - 1) % 4 + 1) - 0.5f); });
    set(M0F[stdvar::U2], [](int i) { return -kOmega * (((i - 1) % 4 + 1) - 0.5f) + kSlip; });
    set(M0F[stdvar::V1], [](int i) { return kOmega * (((i - 1) / 4 + 1) - 0.5f); });
    set(M0F[stdvar::V2], [](int i) { return kOmega * (((i - 1) / 4 + 1) - 0.5f); });
    set(KRHO1, [](int) { return kRho; });
    set(KRHO2, [](int) { return 1.2f; });
    set(M0F[stdvar::R2], [](int) { return kRd; });
    set(M0F[stdvar::R1], [](int) { return 1.0f - kRd; });
    IXF = IYF = 1;
    IXL = IYL = 4;
  }
  static void call(int32_t group, int32_t section) {
    IGR = group;
    ISC = section;
    GXLIFT();
  }
  static bool interior(int i) {
    const int ix = (i - 1) / 4 + 1, iy = (i - 1) % 4 + 1;
    return ix > 1 && ix < 4 && iy > 1 && iy < 4;
  }
};

TEST_F(LiftForce, SolidBodyRotationGivesTheLiftAcrossTheSlip) {
  CLIFT = 0.25f;
  CLIFTB = 0.0f;  // phase 1 continuous
  call(1, 1);
  call(19, 11);
  const LiftForceState& s = lift_force_state;
  for (int i = 1; i <= 16; ++i) {
    if (!interior(i)) continue;
    EXPECT_NEAR(F[s.omgz + i], 2.0f * kOmega, 1.0E-5f) << "cell " << i;
    EXPECT_NEAR(F[s.lfy + i], -2.0f * 0.25f * kRho * kRd * kSlip * kOmega, 1.0E-3f) << i;
    EXPECT_NEAR(F[s.lfx + i], 0.0f, 1.0E-5f) << i;
    EXPECT_NEAR(F[s.lfz + i], 0.0f, 1.0E-5f) << i;
  }
  // The V1 patch: north-face mean of LFY times area and centre distance; the last row carries
  // nothing; V2 takes it with the other sign.
  CURPAT = "LIFT";
  INDVAR = stdvar::V1;
  call(13, 16);
  const float lfy = -2.0f * 0.25f * kRho * kRd * kSlip * kOmega;
  EXPECT_NEAR(F[val + 6] * TINY, lfy * 3.0f, 1.0E-2f);
  EXPECT_EQ(F[val + 8], 0.0f);
  INDVAR = stdvar::V2;
  call(13, 16);
  EXPECT_NEAR(F[val + 6] * TINY, -lfy * 3.0f, 1.0E-2f);
}

TEST_F(LiftForce, BuiltInCoefficientAndPhaseRoles) {
  CLIFT = TLPXN(2);
  CLIFTA = 1.0f;
  CLIFTB = 0.0f;
  set(M0F[stdvar::R2], [](int) { return 0.5f; });
  call(1, 1);
  call(19, 11);
  EXPECT_NEAR(F[lift_force_state.cl + 5], 1.0f - 2.78f * 0.2f, 1.0E-6f);
  EXPECT_EQ(lift_force_state.iph, 0);
  SetUp();
  CLIFT = 1.0f;
  CLIFTB = 1.0f;  // phase 2 continuous: the vorticity of U2, V2
  call(1, 1);
  call(19, 11);
  EXPECT_EQ(lift_force_state.iph, 1);
  EXPECT_NEAR(F[lift_force_state.omgz + 6], 2.0f * kOmega, 1.0E-5f);
}

}  // namespace
}  // namespace braxo
