// The CONV library's coefficients and energy sources, the compressibility correction and the
// Mach number on the fabricated 4 x 3 x 3 slab run (slab 2 current, slab copies NFM = 40 apart),
// each against sums worked out by hand in the comments.
#include "models/convection/compressible_flow.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "assembly/assembly_words.hpp"
#include "control/run_state.hpp"
#include "util/messages/stop.hpp"
#include "control/time_step_words.hpp"
#include "models/convection/convection_library.hpp"
#include "models/convection/energy_sources.hpp"
#include "support/slab_run.hpp"
#include "util/access/storage_access.hpp"

namespace braxo {
namespace {

constexpr int32_t kRho = 16, kMach = 17, kPtot = 18, kVabs = 19, kH1 = 14;

class Compressible : public testing_support::SlabRun {
 protected:
  void SetUp() override {
    SlabRun::SetUp();
    NPHI = 20;
    NPHI2 = 40;
    NPHI3 = 60;
    NPHI4 = 80;
    for (int v = 1; v <= NPHI; ++v) NAME[v] = "nul";
    testing_support::lay_out_variables(
        {{1, "P1", store(1), true}, {3, "U1", store(2), true}, {5, "V1", store(3), true},
         {7, "W1", store(4), true}, {kH1, "H1", store(5), true}, {kRho, "RHO1", store(6), false},
         {kMach, "MACH", store(7), false}, {kPtot, "PTOT", store(8), false},
         {kVabs, "VABS", store(9), false}, {1 + 3 * 20, "P1", store(10), false}});
    M0F[1 + 3 * NPHI] = L0WF(1 + 3 * NPHI) + NFM;
    use_flag_words();
    int32_t next = 10000;
    for (int32_t* w : {&IAEX, &IANY, &IAHZ, &KD11, &KD12, &KD2, &KD10}) {
      *w = next;
      next += 20;
    }
    VAL = NPHI4 + static_cast<int32_t>(&KD10 - KPTR);
    ConvectionLibrary& c = convection_library;
    for (int32_t* w : {&c.RHOUP, &c.CON, &c.CH, &c.CL, &c.ALOW, &c.CLL}) {
      *w = next;
      next += 20;
    }
    for (int32_t* w : {&c.FE, &c.FW, &c.FN, &c.FS, &c.FH, &c.FL}) {
      *w = next;
      next += 50;
    }
    for (int32_t w : {IAEX, IANY, IAHZ}) fill(w, [](int) { return 1.0f; });
    DEN1 = kRho;
    for (int v : {3, 5, 7}) {
      VARMIN[v] = -1.0E10f;
      VARMAX[v] = 1.0E10f;
    }
    IXF = 1, IXL = kNx, IYF = 1, IYL = kNy;
  }
  static int cell(int ix, int iy) { return iy + (ix - 1) * kNy; }
  // Variable v at (ix, iy) of slab iz.
  static float& at(int32_t v, int ix, int iy, int iz = 2) {
    return F[L0WF(v) + (iz - 1) * NFM + cell(ix, iy)];
  }
  static float* slab(int32_t l) { return F + l; }
  static void all_rows(int32_t v, const float (&by_column)[kNx + 1], int iz = 2) {
    for (int ix = 1; ix <= kNx; ++ix)
      for (int iy = 1; iy <= kNy; ++iy) at(v, ix, iy, iz) = by_column[ix];
  }
};

// U = 2, -1, 3, 1 and density 1, 2, 3, 4 by column, areas 1: the east-face fluxes are
// CON = 1*2, 3*(-1), 3*3, 4*1 = 2, -3, 9, 4 (the upwind density of each face).
TEST_F(Compressible, EastCoefficientsWithAndWithoutCycling) {
  all_rows(3, {0, 2.0f, -1.0f, 3.0f, 1.0f});
  all_rows(kRho, {0, 1.0f, 2.0f, 3.0f, 4.0f});
  const ConvectionLibrary& c = convection_library;
  struct Case {
    bool xcycle;
    float kd11[kNx + 1], kd12[kNx + 1], fe[kNx + 1], fw[kNx + 1];
  };
  // CH = 0.5*(CON + CON east) = -0.5, 3 and, cycling, 6.5 and 0.5*(4 + 2) = 3; 0 in the last
  // two columns without; KD11 = max(-CH, 0); CL = CH of the column before (cycling: of the
  // last); KD12 = max(CL, 0); FE = CON/CH, FW = CON/CH two columns back, 1 at the ends.
  const Case cases[] = {
      {false, {0, 0.5f, 0, 0, 0}, {0, 0, 0, 3.0f, 0}, {0, -4.0f, -1.0f, 1.0f, 1.0f},
       {0, 1.0f, 1.0f, 6.0f, 3.0f}},
      {true, {0, 0.5f, 0, 0, 0}, {0, 3.0f, 0, 3.0f, 6.5f}, {0, -4.0f, -1.0f, 1.0f, 1.0f},
       {0, 1.0f, 1.0f, 6.0f, 3.0f}}};
  for (const Case& k : cases) {
    XCYCLE = k.xcycle;
    GXCNUE(3, kRho, 0, c.RHOUP, 0, c.CH, c.CL, c.CON, c.FE, c.FW, true);
    for (int ix = 1; ix <= kNx; ++ix) {
      const int i = cell(ix, 2);
      EXPECT_FLOAT_EQ(slab(KD11)[i], k.kd11[ix]) << "xcycle " << k.xcycle << " ix " << ix;
      EXPECT_FLOAT_EQ(slab(KD12)[i], k.kd12[ix]) << "xcycle " << k.xcycle << " ix " << ix;
      EXPECT_FLOAT_EQ(F[c.FE + kNxny + i], k.fe[ix]) << ix;
      EXPECT_FLOAT_EQ(F[c.FW + kNxny + i], k.fw[ix]) << ix;
    }
  }
}

TEST_F(Compressible, NorthCoefficientsOfAColumn) {
  // V = 1, 2, -1 by row, density 1, 2, 5: CON = 1, 4, -5; CH of row 1 = 2.5, 0 above.
  for (int ix = 1; ix <= kNx; ++ix)
    for (int iy = 1; iy <= kNy; ++iy) {
      at(5, ix, iy) = iy == 3 ? -1.0f : static_cast<float>(iy);
      at(kRho, ix, iy) = iy == 3 ? 5.0f : static_cast<float>(iy);
    }
  const ConvectionLibrary& c = convection_library;
  GXCNVN(5, kRho, 0, c.RHOUP, 0, c.CH, c.CL, c.CON, c.FN, c.FS, false);
  EXPECT_FLOAT_EQ(slab(c.CH)[cell(2, 1)], 2.5f);
  EXPECT_FLOAT_EQ(slab(KD11)[cell(2, 1)], 0.0f);
  EXPECT_FLOAT_EQ(slab(KD12)[cell(2, 2)], 2.5f);
  EXPECT_FLOAT_EQ(slab(KD12)[cell(2, 1)], 0.0f);
}

TEST_F(Compressible, HighAndLowCoefficientsNeverReadPastTheLastSlab) {
  const ConvectionLibrary& c = convection_library;
  // W of slabs 1..3 = 2, 3, -1; densities 1, 2, 4; beyond slab 3 a density no run has.
  for (int iz = 1; iz <= 3; ++iz) {
    all_rows(7, {0, 1, 1, 1, 1}, iz);
    for (int ix = 1; ix <= kNx; ++ix)
      for (int iy = 1; iy <= kNy; ++iy) {
        at(7, ix, iy, iz) = iz == 1 ? 2.0f : iz == 2 ? 3.0f : -1.0f;
        at(kRho, ix, iy, iz) = iz == 1 ? 1.0f : iz == 2 ? 2.0f : 4.0f;
      }
  }
  for (int i = 1; i <= kNxny; ++i) F[L0WF(kRho) + 3 * NFM + i] = 1.0E6f;
  // Low face of slab 2: CL = 1*2 (W(L) > 0: the low slab's density), CH = 2*3; KD2 = 4.
  GXCNWH(6, 7, kRho, 0, c.RHOUP, 0, c.CH, c.CL, c.ALOW, c.FH, c.FL, c.CLL, false);
  EXPECT_FLOAT_EQ(slab(KD2)[5], 4.0f);
  // High face of slab 2 (not the first): CL = the CH left (6); W(H) = -1 < 0 would take the
  // density two slabs on, which does not exist: slab 3's 4 instead. CH = 4*(-1) = -4;
  // KD2 = max(-0.5*(6 - 4), 0) = 0.
  GXCNWH(5, 7, kRho, 0, c.RHOUP, 0, c.CH, c.CL, c.ALOW, c.FH, c.FL, c.CLL, false);
  EXPECT_FLOAT_EQ(slab(c.CH)[5], -4.0f);
  EXPECT_FLOAT_EQ(slab(KD2)[5], 0.0f);
}

// Entrained-flux sources of cell (3, 2), x only, HUNIT 2: U = 1, 2, -3, 1, density 1, 2, 4, 8,
// P = 10, 7, 4, 0, ratios FW = 0.5 (FE not used in column NX-1).
TEST_F(Compressible, EntrainmentSourcesOfACell) {
  all_rows(3, {0, 1.0f, 2.0f, -3.0f, 1.0f});
  all_rows(kRho, {0, 1.0f, 2.0f, 4.0f, 8.0f});
  all_rows(1, {0, 10.0f, 7.0f, 4.0f, 0.0f});
  const ConvectionLibrary& c = convection_library;
  for (int i = 1; i <= kNxny; ++i) F[c.FW + kNxny + i] = F[c.FE + kNxny + i] = 0.5f;
  HUNIT = 2.0f;
  // GW = 0.5*0.5*den(2)*A*(U(2) + U(1)) = 1.5 > 0: (4 - 7)*1.5*2/2 = -4.5.
  // GE (column NX-1, unaveraged) = den(4)*A*U(3) = -24: (4 - 0)*24*2/8 = 24.
  for (int i = 1; i <= kNxny; ++i) F[KD10 + i] = 0.0f;
  GXENTX(c.FE, c.FW, 3, kRho);
  EXPECT_FLOAT_EQ(F[KD10 + cell(3, 2)], -4.5f + 24.0f);
  // Column 1 has no west face and column 4 no east face without cycling: cell (1, 2) gets only
  // its east term, GE = 0.5*0.5*2*(1 + 2) = 1.5 > 0: nothing enters.
  EXPECT_FLOAT_EQ(F[KD10 + cell(1, 2)], 0.0f);

  // A zero neighbour density stops the run naming the cell.
  at(kRho, 2, 2) = 0.0f;
  EXPECT_TRUE(stops([&] { GXENTX(c.FE, c.FW, 3, kRho); }));
  EXPECT_TRUE(testing_support::has_line(printed(), "zero neighbour density"));
}

TEST_F(Compressible, PressureRateSourceOnlyInATransientRun) {
  convection_library.set_up = true;
  UCONV = true;
  IGR = 13;
  ISC = 13;
  INDVAR = kH1;
  CURPAT = "DPDTA";
  ITERMS[1] = 7;  // P1 has its previous-time store
  HUNIT = 3.0f;
  DT = 0.5f;
  for (int i = 1; i <= kNxny; ++i) {
    F[M0F[1] + i] = 100.0f + i;
    F[M0F[1 + 3 * NPHI] + i] = 100.0f;
    F[KD10 + i] = 9.0f;
  }
  STEADY = true;
  GXCONVEC();
  for (int i = 1; i <= kNxny; ++i) EXPECT_EQ(F[KD10 + i], 0.0f);
  STEADY = false;
  GXCONVEC();
  for (int i = 1; i <= kNxny; ++i) EXPECT_FLOAT_EQ(F[KD10 + i], i * 3.0f / 0.5f);
  UCONV = false;
}

// ---- GXCMPR -----------------------------------------------------------------------------------

TEST_F(Compressible, CompressibilityFactor) {
  PRESS0 = 1.0E5f;
  INDVAR = 14;
  const int32_t pa = 1, pb = 9;  // P1 and a second pressure field in the old-P1 store
  const int32_t lb = M0F[1 + 3 * NPHI];
  auto factor = [&](float p_a, float p_b, float coefficient) {
    for (int i = 1; i <= kNxny; ++i) {
      F[M0F[1] + i] = p_a;
      F[lb + i] = p_b;
      F[KD11 + i] = coefficient;
    }
    GXCMPR(NPHI4 + static_cast<int32_t>(&KD11 - KPTR), pa, -lb, 1.4f);
    return F[KD11 + 5] / (coefficient == 0.0f ? 1.0f : coefficient);
  };
  (void)pb;
  EXPECT_EQ(factor(500.0f, 500.0f, 2.0f), 1.0f) << "equal pressures: exactly 1";
  EXPECT_NEAR(factor(1.0E5f, 0.0f, 1.0f), 0.795132, 1.0E-6) << "R = 0.5";
  // Both forms at |X| = 0.03 against the exact factor E*X/(1 - R**E) in double.
  for (double x : {0.03, -0.03, 0.0299, -0.0299}) {
    const double r = 1.0 - x, e = 0.4 / 1.4;
    const float pa_value = 0.0f;
    const float pb_value = static_cast<float>(r * 1.0E5 - 1.0E5);
    EXPECT_NEAR(factor(pa_value, pb_value, 1.0f), e * x / (1.0 - std::pow(r, e)), 1.0E-5) << x;
  }
  EXPECT_EQ(factor(0.0f, -5.0E4f, 0.0f) * 0.0f, 0.0f);
  EXPECT_EQ(F[KD11 + 5], 0.0f) << "a zero coefficient stays";
  factor(0.0f, -5.0E4f, -3.0f);
  EXPECT_EQ(F[KD11 + 5], -3.0f) << "a negative coefficient stays";
  EXPECT_TRUE(stops([&] { factor(-2.0E5f, 0.0f, 1.0f); })) << "absolute pressure below zero";
}

// ---- GXMACH -----------------------------------------------------------------------------------

TEST_F(Compressible, MachNumberAndTotalPressure) {
  NFTOT = 16000;
  NFMAX = 17000;
  PRESS0 = 9.0E4f;
  for (int i = 1; i <= kNxny; ++i) {
    F[M0F[1] + i] = 1.0E4f;                          // p = 1E5
    F[M0F[kRho] + i] = 1.2f;
  }
  for (int iz = 1; iz <= 3; ++iz) all_rows(3, {0, 340.0f, 340.0f, 340.0f, 340.0f}, iz);
  GXMACH(kMach, kPtot, kVabs, 0.0f, 1);
  EXPECT_NEAR(F[M0F[kMach] + 6], 0.99542, 1.0E-5);
  EXPECT_NEAR(F[M0F[kPtot] + 6], 1.88285E5, 2.0);
  EXPECT_NEAR(F[M0F[kVabs] + 6], 340.0, 1.0E-3);

  // The gas's own ratio: RHO1 = TLPX3 takes 1/RHO1B, TLPX5 takes 1/RHO1C.
  RHO1 = TLPXN(3);
  RHO1B = 1.0f / 1.3f;
  GXMACH(kMach, 0, 0, 0.0f, 1);
  EXPECT_NEAR(F[M0F[kMach] + 6], 340.0 / std::sqrt(1.3 * 1.0E5 / 1.2), 1.0E-5);
  RHO1 = TLPXN(5);
  RHO1C = 1.0f / 1.67f;
  GXMACH(kMach, 0, 0, 0.0f, 1);
  EXPECT_NEAR(F[M0F[kMach] + 6], 340.0 / std::sqrt(1.67 * 1.0E5 / 1.2), 1.0E-5);

  // At rest PTOT is p; far above Mach 10 the total pressure is held at M^2 = 100, MACH is not.
  RHO1 = 1.0f;
  for (int iz = 1; iz <= 3; ++iz) all_rows(3, {0, 0, 0, 0, 0}, iz);
  GXMACH(kMach, kPtot, kVabs, 0.0f, 1);
  EXPECT_EQ(F[M0F[kMach] + 6], 0.0f);
  EXPECT_FLOAT_EQ(F[M0F[kPtot] + 6], 1.0E5f);
  for (int iz = 1; iz <= 3; ++iz) all_rows(3, {0, 5000, 5000, 5000, 5000}, iz);
  GXMACH(kMach, kPtot, kVabs, 0.0f, 1);
  EXPECT_NEAR(F[M0F[kMach] + 6], 5000.0 / std::sqrt(1.4 * 1.0E5 / 1.2), 1.0E-3);
  EXPECT_NEAR(F[M0F[kPtot] + 6] / 1.0E5, std::pow(1.0 + 0.2 * 100.0, 3.5), 1.0);
}

TEST_F(Compressible, MachRefusesWhatHasNoRatioOrPressure) {
  NFTOT = 16000;
  NFMAX = 17000;
  PRESS0 = 0.0f;
  for (int i = 1; i <= kNxny; ++i) F[M0F[kRho] + i] = 1.2f;
  EXPECT_TRUE(stops([] { GXMACH(kMach, kPtot, 0, 0.0f, 1); })) << "absolute pressure 0";
  PRESS0 = 1.0E5f;
  RHO1 = TLPXN(3);
  RHO1B = 0.0f;
  EXPECT_TRUE(stops([] { GXMACH(kMach, 0, 0, 0.0f, 1); })) << "RHO1B 0 with TLPX3";
  RHO1B = 1.0f;
  EXPECT_TRUE(stops([] { GXMACH(kMach, kPtot, 0, 0.0f, 1); })) << "GAMMA 1 with PTOT";
  EXPECT_FALSE(stops([] { GXMACH(kMach, 0, 0, 0.0f, 1); })) << "GAMMA 1 without PTOT";
}

}  // namespace
}  // namespace braxo
