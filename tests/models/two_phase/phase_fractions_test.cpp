// COMPR and ADJR3D (the volume fractions kept in range and summing to one) and the phase
// diffusion PHDIFF / PHDMFL on a linear R2 ramp.
#include "models/two_phase/phase_fractions.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "models/two_phase/phase_diffusion.hpp"
#include "pair_slab.hpp"

namespace braxo {
namespace {

// Checks the volume fractions and the phase diffusion that acts on them, on slabs small enough to
// work out by hand. COMPR corrects one slab in place and ADJR3D does so over all slabs, while
// PHDIFF turns the R2 gradient into face fluxes and cell sources, and PHDMFL adds a stored flux to
// the convection coefficients. The solved flag of R1, kept at L0ISL, decides whether COMPR scales
// both fractions or derives R1 from R2. Both fixtures build on PairSlab and may call SetUp() again
// within a test.
class PhaseFractions : public testing_support::PairSlab {
 protected:
  static void r1_not_solved() { F[L0ISL + stdvar::R1] = 0.0f; }
};

TEST_F(PhaseFractions, ComprCorrectsEachCell) {
  struct Case {
    const char* what;
    bool r1_solved, solid;
    float r1, r2, r1_after, r2_after;
  };
  // With R1 solved, both fractions are divided by their sum: 0.3 / 0.8 = 0.375 and 0.5 / 0.8 =
  // 0.625. Otherwise R1 is 1 - R2 and the bounds come after, so the pair need not sum to exactly
  // one: an R2 below zero ends as 1.0E-5 beside an R1 of 1.
  const Case cases[] = {
      {"shared in proportion, sum one", true, false, 0.3f, 0.5f, 0.375f, 0.625f},
      {"already summing to one", true, false, 0.25f, 0.75f, 0.25f, 0.75f},
      {"a sum of nothing: R1 from R2", true, false, 0.0f, 0.0f, 1.0f, 0.0f},
      {"R1 not solved: from R2, then bounded", false, false, 0.7f, 1.2f, 1.0E-6f, 1.0f},
      // A phase draining out of a cell keeps what it has: only a fraction below zero is lifted.
      {"between zero and the limit: kept", false, false, 0.0f, 4.0E-6f, 1.0f - 4.0E-6f, 4.0E-6f},
      {"below zero: the limit", false, false, 0.0f, -2.0E-6f, 1.0f, 1.0E-5f},
      {"R1 not solved", false, false, 0.9f, 0.4f, 0.6f, 0.4f},
      {"solid cell", true, true, 0.3f, 0.5f, 1.0f, TINY},
  };
  for (const Case& c : cases) {
    SetUp();
    // The two lower limits differ, so the expected values show which phase's limit was applied.
    VARMIN[stdvar::R1] = 1.0E-6f;
    VARMIN[stdvar::R2] = 1.0E-5f;
    if (!c.r1_solved) r1_not_solved();
    if (c.solid) solid(2);
    set(M0F[stdvar::R1], [&](int) { return c.r1; });
    set(M0F[stdvar::R2], [&](int) { return c.r2; });
    COMPR(1);
    EXPECT_FLOAT_EQ(phi(stdvar::R1, 2), c.r1_after) << c.what;
    EXPECT_FLOAT_EQ(phi(stdvar::R2, 2), c.r2_after) << c.what;
    EXPECT_EQ(NAMSUB, "compr");
  }
}

TEST_F(PhaseFractions, Adjr3dRescalesEverySlab) {
  // The second slab lies NFM words further on and has its own sum, 0.4, so its fractions become
  // 0.2 / 0.4 = 0.5.
  NZ = 2;
  set(M0F[stdvar::R1], [](int) { return 0.3f; });
  set(M0F[stdvar::R2], [](int) { return 0.5f; });
  set(M0F[stdvar::R1] + NFM, [](int) { return 0.2f; });
  set(M0F[stdvar::R2] + NFM, [](int) { return 0.2f; });
  ADJR3D();
  EXPECT_FLOAT_EQ(phi(stdvar::R1, 1), 0.375f);
  EXPECT_FLOAT_EQ(phi(stdvar::R2, 3), 0.625f);
  EXPECT_FLOAT_EQ(F[M0F[stdvar::R1] + NFM + 2], 0.5f);
  EXPECT_FLOAT_EQ(F[M0F[stdvar::R2] + NFM + 2], 0.5f);
  EXPECT_EQ(NAMSUB, "adjr3d");
  EXPECT_EQ(NAMFUN, "none");
}

class PhaseDiffusion : public testing_support::PairSlab {
 protected:
  static constexpr int32_t kDen1 = 19, kDen2 = 20;
  int32_t flux = 0, min1 = 0, min2 = 0, a1p = 0, a1m = 0;
  void SetUp() override {
    PairSlab::SetUp();
    use_grid(4, 3);
    F[L0ISL + stdvar::R1] = 0.0f;  // R1 follows from R2
    flux = store(kFree);
    min1 = store(kFree + 1);
    min2 = store(kFree + 2);
    a1p = store(kFree + 3);
    a1m = store(kFree + 4);
    for (int32_t l : {flux, min1, min2, a1p, a1m}) set(l, [](int) { return 0.0f; });
    set(KAE, [](int) { return 2.0f; });
    set(KAW, [](int) { return 2.0f; });
    set(KRHO1, [](int i) { return 1000.0f + 10.0f * ((i - 1) / 3 + 1); });
    set(KRHO2, [](int i) { return 1.0f + 0.1f * ((i - 1) / 3 + 1); });
    set(M0F[stdvar::R2], [](int i) { return 0.1f + 0.05f * ((i - 1) / 3 + 1); });
  }
  void east() { PHDIFF(3, 1, flux, min1, min2, a1p, a1m, KAE, KAW); }
  static double row_sum(int32_t l, int32_t iy) {
    double s = 0.0;
    for (int32_t ix = 1; ix <= 4; ++ix) s += F[l + iy + (ix - 1) * 3];
    return s;
  }
};

TEST_F(PhaseDiffusion, FluxesFollowTheRampAndSourcesCloseOverARow) {
  east();
  for (int32_t ix = 1; ix <= 4; ++ix) {
    for (int32_t iy = 1; iy <= 3; ++iy) {
      const int32_t j = iy + (ix - 1) * 3;
      // The link coefficient 2 times the R2 step of 0.05 gives 0.1 on each inner face; the last
      // column has no east neighbour.
      const float expected = ix < 4 ? 2.0f * ((0.1f + 0.05f * (ix + 1)) - (0.1f + 0.05f * ix)) : 0.0f;
      EXPECT_FLOAT_EQ(F[flux + j], expected) << "cell " << j;
      if (ix < 4) {
        // Cells run along y first, three to a column, so j + 3 is the east neighbour. For column 1
        // the ratio is (1010 + 1020) / (1.1 + 1.2), about 882.6.
        const double ratio = (F[KRHO1 + j] + F[KRHO1 + j + 3]) / (F[KRHO2 + j] + F[KRHO2 + j + 3]);
        EXPECT_NEAR(F[a1p + j], 2.0 * ratio, 1.0E-3) << "the face density ratio, cell " << j;
      }
    }
    // A face flux leaves one cell and enters the next, so the sources cancel along the row. The
    // phase-1 sum gets a wider tolerance because its terms are larger by the density ratio.
    EXPECT_NEAR(row_sum(min2, 1), 0.0, 1.0E-6);
    EXPECT_NEAR(row_sum(min1, 1), 0.0, 1.0E-3);
  }
  EXPECT_GT(F[min2 + 1], 0.0f) << "phase 2 drifts down its gradient";
  EXPECT_LT(F[min1 + 1], 0.0f);
}

TEST_F(PhaseDiffusion, UniformFractionsSolidCellsAndTheCyclicWrap) {
  set(M0F[stdvar::R2], [](int) { return 0.2f; });
  east();
  for (int i = 1; i <= 12; ++i) {
    EXPECT_EQ(F[flux + i], 0.0f);
    EXPECT_EQ(F[min2 + i], 0.0f);
  }
  // Brings back the R2 ramp, without which a zero flux at the solid cell would prove nothing.
  SetUp();
  solid(5);
  east();
  EXPECT_EQ(F[flux + 5], 0.0f);
  SetUp();
  XCYCLE = true;
  KZXCY = store(kFree + 5);
  // The cyclic switch is also kept slab by slab, so this slab's entry is set along with XCYCLE.
  F[KZXCY + IZ] = 1.0f;
  east();
  // The last column's east face joins it to the first: 2 * (0.15 - 0.30).
  EXPECT_FLOAT_EQ(F[flux + 10], 2.0f * (0.15f - 0.3f));
  for (int32_t iy = 1; iy <= 3; ++iy) EXPECT_NEAR(row_sum(min2, iy), 0.0, 1.0E-6);
}

TEST_F(PhaseDiffusion, StoredDensitiesAreUsedAndTheSlabPointersKept) {
  lay_out({{stdvar::R1, "R1", store(5), false},
           {stdvar::R2, "R2", store(6), true},
           {kDen1, "DEN1", store(kFree + 6), false},
           {kDen2, "DEN2", store(kFree + 7), false}});
  set(M0F[stdvar::R2], [](int i) { return 0.1f + 0.05f * ((i - 1) / 3 + 1); });
  // A positive DEN1 is a variable number, and its stored field then replaces the slab density. Had
  // the slab densities been used, a1p would be near 1765 and not 4.
  DEN1 = kDen1;
  DEN2 = kDen2;
  set(M0F[kDen1], [](int) { return 3.0f; });
  set(M0F[kDen2], [](int) { return 1.5f; });
  const int32_t rho1 = KRHO1, rho2 = KRHO2;
  east();
  EXPECT_FLOAT_EQ(F[a1p + 1], 4.0f) << "2 * (3 + 3) / (1.5 + 1.5)";
  EXPECT_EQ(KRHO1, rho1);
  EXPECT_EQ(KRHO2, rho2);
}

TEST_F(PhaseDiffusion, MassFlowsJoinTheConvectionCoefficientsFromSweepIswr1) {
  const int32_t cnm = store(kFree + 8), cnp = store(kFree + 9);
  KPHDE = flux;
  set(flux, [](int i) { return i % 2 == 0 ? 0.5f : -0.25f; });
  // Sweep 2 lies before ISWR1 and must leave both coefficients at zero; sweep 3 is the first to
  // add the flux.
  ISWR1 = 3;
  for (int32_t sweep : {2, 3}) {
    ISWEEP = sweep;
    set(cnm, [](int) { return 0.0f; });
    set(cnp, [](int) { return 0.0f; });
    INDVAR = stdvar::H2;  // a phase-2 variable: the flux itself
    PHDMFL(3, cnm, cnp);
    if (sweep < ISWR1) {
      for (int i = 1; i <= 12; ++i) EXPECT_EQ(F[cnp + i] + F[cnm + i], 0.0f);
      continue;
    }
    // A positive flux goes to cnp of its own cell. A negative one goes, as a magnitude, to cnm of
    // the cell across the east face, so the -0.25 of cell 1 appears at cell 4.
    EXPECT_FLOAT_EQ(F[cnp + 2], 0.5f);
    EXPECT_FLOAT_EQ(F[cnm + 1 + 3], 0.25f) << "a flow out of the east face enters its neighbour";
    EXPECT_EQ(F[cnp + 1], 0.0f);
  }
  // A phase-1 variable takes the opposite flow scaled by the face density ratio.
  set(cnm, [](int) { return 0.0f; });
  set(cnp, [](int) { return 0.0f; });
  INDVAR = stdvar::H1;
  PHDMFL(3, cnm, cnp);
  // The flow of cell 1 is reversed for phase 1 and so lands in cnp: 0.25 * 2030 / 2.3, about
  // 220.7. Cell 2 changes sign as well and leaves its cnp at zero.
  const double ratio = (F[KRHO1 + 1] + F[KRHO1 + 4]) / (F[KRHO2 + 1] + F[KRHO2 + 4]);
  EXPECT_NEAR(F[cnp + 1], 0.25 * ratio, 1.0E-3);
  EXPECT_EQ(F[cnp + 2], 0.0f);
}

}  // namespace
}  // namespace braxo
