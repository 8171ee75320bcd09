// VMASOR: the start-up's phase roles, the accumulation of each phase's acceleration terms, and
// the coupled pair with virtual mass against a direct solve of each cell's two equations.
#include "models/two_phase/virtual_mass.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "assembly/neighbour_words.hpp"
#include "pair_slab.hpp"

namespace braxo {
namespace {

using testing_support::solve2;

class VirtualMass : public testing_support::PairSlab {
 protected:
  static constexpr int32_t u = stdvar::U1;
  static void fill_velocity_pair(float rd_value) {
    set(M0F[u], [](int i) { return 1.0f + 0.5f * i; });
    set(KD9, [](int i) { return 3.0f - 0.25f * i; });  // COMP2P's copy of phase 2
    set(KSU, [](int i) { return 0.1f * i; });
    set(KSU2, [](int i) { return -0.2f * i; });
    set(KAP, [](int i) { return 1.0f + i; });
    set(KAP2, [](int) { return 2.0f; });
    set(KD7, [](int) { return 3.0f; });
    set(KD8, [](int) { return 3.0f; });
    set(KRHO1, [](int) { return 1000.0f; });
    set(KRHO2, [](int) { return 1.2f; });
    set(M0F[stdvar::R2], [=](int) { return rd_value; });
    set(M0F[stdvar::R1], [=](int) { return 1.0f - rd_value; });
    set(KCVMC, [](int i) { return 0.5f * i; });
    set(KSVMC, [](int i) { return 0.3f - 0.1f * i; });
    set(KCVMD, [](int i) { return 0.2f * i; });
    set(KSVMD, [](int i) { return 0.05f * i; });
  }
};

TEST_F(VirtualMass, StartUpFixesTheContinuousPhaseAndTheOutputVariables) {
  struct Case {
    float cvm;
    bool equvel;
    bool phase1_continuous;
    float cvm_after;
  };
  const Case cases[] = {
      {0.5f, false, true, 0.5f},
      {-0.5f, false, false, 0.5f},  // phase 2 continuous, the magnitude used
      {TLPXN(1), false, true, TLPXN(1)},
      {-TLPXN(1), false, false, TLPXN(1)},
      {0.5f, true, false, 0.0f},  // equal velocities: no virtual mass at all
  };
  for (const Case& c : cases) {
    CVM = c.cvm;
    EQUVEL = c.equvel;
    VMASOR(0, -1, 0, 0);
    EXPECT_EQ(VMDCN, c.phase1_continuous) << "CVM " << c.cvm;
    EXPECT_EQ(virtual_mass_first_phase, c.phase1_continuous);
    EXPECT_EQ(CVM, c.cvm_after) << "CVM " << c.cvm;
  }
  EXPECT_EQ(virtual_mass_output[0], 0) << "no VMSU stored: no output, no error";
  NAME[17] = "VMSV";
  VMASOR(0, -1, 0, 0);
  EXPECT_EQ(virtual_mass_output[1], 17);
}

TEST_F(VirtualMass, EachPhaseCollectsItsAccelerationTerms) {
  VMDCN = true;
  MVAR = M0F[u];
  set(M0F[u], [](int i) { return 1.0f * i; });
  const int32_t old = store(kFree), coef = store(kFree + 1), nb = store(kFree + 2);
  M0F[NPHI3 + u] = old;
  set(old, [](int i) { return 2.0f * i; });
  set(coef, [](int) { return 0.5f; });
  set(nb, [](int i) { return 4.0f * i; });
  for (int32_t l : {KCVMC, KSVMC, KCVMD, KSVMD}) set(l, [](int) { return 9.0f; });
  VMASOR(u, 0, 0, 0);  // U1 belongs to the continuous phase
  EXPECT_EQ(F[KCVMC + 1], 0.0f);
  EXPECT_EQ(F[KSVMC + 2], 0.0f);
  EXPECT_EQ(F[KCVMD + 1], 9.0f) << "the dispersed phase's stores are not its own";
  KTRAN = coef;
  VMASOR(u, 1, 0, 0);  // transient: 0.5 * (2i - i)
  VMASOR(u, 3, coef, nb);  // high/low: 0.5 * (4i - i)
  NeighbourPointers& w = neighbour_pointers;
  w.cnp = w.cnm = coef;
  w.necp = w.necm = nb;
  CARTES = true;
  VMASOR(u, 2, 0, 0);  // two in-slab faces
  for (int i = 1; i <= 3; ++i) {
    EXPECT_FLOAT_EQ(F[KCVMC + i], 2.0f);
    EXPECT_FLOAT_EQ(F[KSVMC + i], 0.5f * i + 1.5f * i + 3.0f * i);
  }
  VMASOR(stdvar::U2, 0, 0, 0);
  EXPECT_EQ(F[KCVMD + 1], 0.0f) << "U2 is the dispersed phase's";
  EXPECT_FLOAT_EQ(F[KCVMC + 1], 2.0f);
}

// The pair with virtual mass as the physics states it: the exchange F (phi_D - phi_C) and the
// virtual-mass force VM = D a_C - E a_D, with each phase's acceleration a = S - C delta taken
// linear in its correction, enters the continuous phase with + and the dispersed with -.
TEST_F(VirtualMass, CouplingEqualsTheDirectSolutionOfEachCellsPair) {
  for (bool phase1_continuous : {true, false}) {
    for (float cv : {0.0f, 0.5f}) {
      fill_velocity_pair(0.3f);
      VMDCN = phase1_continuous;
      CVM = cv;
      virtual_mass_output[0] = kOut;  // as if the start-up had found "VMSU" there
      struct Before {
        double suc, sud, apc, apd, phi_c, phi_d, rd, rhoc, rhod;
      } b[4];
      for (int i = 1; i <= 3; ++i) {
        const bool c1 = phase1_continuous;
        b[i] = {F[(c1 ? KSU : KSU2) + i], F[(c1 ? KSU2 : KSU) + i], F[(c1 ? KAP : KAP2) + i],
                F[(c1 ? KAP2 : KAP) + i], F[(c1 ? M0F[u] : KD9) + i], F[(c1 ? KD9 : M0F[u]) + i],
                F[M0F[c1 ? stdvar::R2 : stdvar::R1] + i], c1 ? 1000.0 : 1.2, c1 ? 1.2 : 1000.0};
      }
      VMASOR(u, 4, 0, 0);
      for (int i = 1; i <= 3; ++i) {
        const Before& x = b[i];
        const double f = 3.0;
        const double d = cv * x.rd / (1.0 - x.rd), e = cv * x.rhoc / x.rhod;
        const double cc = 0.5 * i, sc = 0.3 - 0.1 * i, cd = 0.2 * i, sd = 0.05 * i;
        // C: apc dC = suc + f (phi_d + dD - phi_c - dC) + d (sc - cc dC) - e (sd - cd dD)
        // D: apd dD = sud - f (phi_d + dD - phi_c - dC) - d (sc - cc dC) + e (sd - cd dD)
        const double h = f * (x.phi_d - x.phi_c), vm = d * sc - e * sd;
        const auto direct = solve2(x.apc + f + d * cc, -(f + e * cd), -(f + d * cc),
                                   x.apd + f + e * cd, x.suc + h + vm, x.sud - h - vm);
        const bool c1 = phase1_continuous;
        const double dc = F[(c1 ? KSU : KSU2) + i] / F[(c1 ? KAP : KAP2) + i];
        const double dd = F[(c1 ? KSU2 : KSU) + i] / F[(c1 ? KAP2 : KAP) + i];
        EXPECT_NEAR(dc, direct.x1, 1.0E-5 * (1.0 + std::fabs(direct.x1)))
            << "CV " << cv << " phase 1 continuous " << c1 << " cell " << i;
        EXPECT_NEAR(dd, direct.x2, 1.0E-5 * (1.0 + std::fabs(direct.x2)))
            << "CV " << cv << " phase 1 continuous " << c1 << " cell " << i;
        EXPECT_NEAR(F[M0F[kOut] + i], vm, 1.0E-5 * (1.0 + std::fabs(vm))) << "VMSU holds the force";
      }
    }
  }
}

TEST_F(VirtualMass, AFullDispersedCellAndAnEmptyCellStayFinite) {
  fill_velocity_pair(1.0f);  // RD = 1
  VMDCN = true;
  CVM = 0.5f;
  GETDVL = true;
  for (int32_t l : {KAP, KAP2, KD7, KD8, KD6, KD10, KCVMC, KCVMD})
    set(l, [](int i) { return i == 2 ? 0.0f : 1.0f; });
  set(KDU, [](int) { return 1.0f; });
  set(KDU2, [](int) { return 2.0f; });
  VMASOR(u, 4, 0, 0);
  for (int i = 1; i <= 3; ++i)
    for (int32_t l : {KSU, KSU2, KAP, KAP2, KDU, KDU2})
      EXPECT_TRUE(std::isfinite(F[l + i])) << "cell " << i;
}

}  // namespace
}  // namespace braxo
