// High and low neighbour coefficients on a column of three slabs, worked out by hand: the high
// face's conductance, explicit flux and carried coefficient, the next slab's low face reading
// them back, convection of a slab-wise scalar into AP, whole-field and ZDIFAC variants, the
// harmonic resistance limit, W's conductance over the next slab's thickness and a U cell under a
// solid cell.
#include <gtest/gtest.h>

#include "assembly/assembly_words.hpp"
#include "assembly/neighbour_coefficients.hpp"
#include "util/messages/stop.hpp"
#include "neighbour_case.hpp"
#include "rundata/blocks.hpp"
#include "rundata/layout/layout_tables.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo {
namespace {

using namespace testing_support;

class HighLow : public NeighbourCase {
 protected:
  // An nx*1*3 column; slab iz with Gamma 2 below and 4 above, face area 1, node distance 2 and
  // thickness 2.
  void lay_out_column(int nx) {
    lay_out_grid(nx, 1, 3);
    DIFCUT = 0.0f;
    ZDIFAC = 1.0f;
    SELREF = false;
    XCYCLE = false;
  }
  void at_slab(int32_t iz, int32_t n, int32_t terms, int32_t isln = kStored * kSolved) {
    go_to_slab(iz);
    // The slab's section of the whole-field high-face flows, as the main loop points it.
    if (I1H > 0) KCHA = I1H + (iz - 1) * NXNY;
    ASSERT_GT(KCHA, 0);
    FILLNXY(KGAM, 2.0f);
    FILLNXY(KGAMH, 4.0f);
    FILLNXY(IAHZ, 1.0f);
    FILLNXY(KXYDZG, 2.0f);
    FILLNXY(KXYDZ, 2.0f);
    classify(n, terms, isln);
  }
  // The variable's value in every cell of slab iz.
  static void slab_value(int32_t n, int32_t iz, float v) {
    FILLNXY(L0F(n) + (iz - IZ) * NFM, v);
  }
};

TEST_F(HighLow, TheHighFaceCarriesItsCoefficientAndFluxToTheNextSlabsLowFace) {
  lay_out_column(1);
  const int32_t terms = kConvection * kDiffusion * kFirstPhase;
  at_slab(2, kScalar, terms);
  ASSERT_GT(LODFCO[kScalar], 0);
  ASSERT_GT(LOFLUX[kScalar], 0);
  slab_value(kScalar, 2, 3.0f);
  slab_value(kScalar, 3, 5.0f);
  FILLNXY(KCH, 0.0f);  // the flow leaves upwards: nothing comes in through the high face
  FILLNXY(KCHA, 2.0f);
  COMPHL(MVAR + NFM);
  EXPECT_EQ(NDIREC, 5);
  // 0.5*(2 + 4)*1/2; the flux 1.5*(3 - 5); a slab-wise variable has its z links in AP.
  expect_slab(KAH, {1.5f}, "ah");
  expect_slab(KDRH, {-3.0f}, "high flux");
  expect_slab(LODFCO[kScalar], {1.5f}, "carried coefficient");
  expect_slab(KAP, {1.5f}, "ap");
  expect_slab(KSU, {0.0f}, "su");

  // The assembly keeps the high flux of the slab's last iteration for the next slab.
  CPYNXY(LOFLUX[kScalar], KDRH);
  at_slab(3, kScalar, terms);
  FILLNXY(KCL, 2.0f);  // inflow of 2 from below
  COMPHL(MVAR - NFM);
  EXPECT_EQ(NDIREC, 6);
  expect_slab(KAL, {1.5f}, "al");
  // The carried flux -3 plus the inflow's convection 2*(3 - 5); AP gains the inflow and AL.
  expect_slab(KSU, {-3.0f - 4.0f}, "su");
  expect_slab(KAP, {2.0f + 1.5f}, "ap");
}

TEST_F(HighLow, HybridWholeFieldAndZdifacVariants) {
  lay_out_column(1);
  const int32_t terms = kConvection * kDiffusion * kFirstPhase;
  struct Case {
    const char* name;
    int32_t isln;
    float difcut, zdifac, ah, ap;
  };
  const Case cases[] = {
      // max(1.5 - 0.5*|2|, 0) = 0.5
      {"hybrid", kStored * kSolved, 0.5f, 1.0f, 0.5f, 0.5f},
      {"zdifac", kStored * kSolved, 0.0f, 0.5f, 1.5f, 0.75f},
      {"whole field", kStored * kSolved * kWholeField, 0.0f, 1.0f, 1.5f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    at_slab(2, kScalar, terms, c.isln);
    DIFCUT = c.difcut;
    ZDIFAC = c.zdifac;
    FILLNXY(KCH, 0.0f);
    FILLNXY(KCHA, 2.0f);
    COMPHL(MVAR + NFM);
    expect_slab(KAH, {c.ah}, "ah");
    expect_slab(KAP, {c.ap}, "ap");
  }
}

TEST_F(HighLow, HarmonicConductanceDropsAResistanceAboveTheLimit) {
  lay_out_column(1);
  at_slab(2, kScalar, kDiffusion * kFirstPhase, kStored * kSolved * kHarmonic);
  COMPHL(MVAR + NFM);
  // 1/(0.5*((2*2 - 2)/4 + 2/2))
  expect_slab(KAH, {4.0f / 3.0f}, "harmonic");
  at_slab(2, kScalar, kDiffusion * kFirstPhase, kStored * kSolved * kHarmonic);
  FILLNXY(KGAMH, 1.0e-16f);
  COMPHL(MVAR + NFM);
  expect_slab(KAH, {0.0f}, "above 1E14");
}

TEST_F(HighLow, WTakesTheNextSlabsThicknessAndUUnderASolidTakesTheHalfCell) {
  lay_out_column(2);
  at_slab(1, 7, kDiffusion * kFirstPhase);
  ASSERT_TRUE(VELCTY);
  F[KZDZ + 2] = 4.0f;
  COMPHL(MVAR + NFM);
  // A*Gamma(high)/DZ(next slab) = 4/4.
  expect_slab(KAH, {1.0f, 1.0f}, "w");

  // U at slab 2 with the cell above column 1 solid: column 1 gets 1/(0.5*2/2) from its own half
  // cell, column 2 the half sum 1.5; U's face takes the east mean of the two.
  make_solid(3, 1, 1);
  at_slab(2, 3, kDiffusion * kFirstPhase);
  ASSERT_TRUE(STAG);
  slab_value(3, 2, 1.0f);
  slab_value(3, 3, 0.0f);
  COMPHL(MVAR + NFM);
  expect_slab(KAH, {1.75f, 1.75f}, "u");
  // U by the east boundary carries no high flux.
  expect_slab(KDRH, {1.75f, 0.0f}, "u flux");
}

// A two-phase column of three slabs: the gas's enthalpy H2 solved slab-wise with diffusion, its
// specific heat CP2 given and its temperature TMP2 the constant setting alone, beside a
// whole-field scalar C1 (so the run has whole-field stores, IPAH2 among them).
class TwoPhaseHighLow : public HighLow {
 protected:
  static constexpr int32_t kH2 = 15;
  void lay_out_two_phase_column() {
    BrxdatRun run = flow_run(1, 1, 3);
    run.set("IOPTN", 18).set("ONEPHS", false).set("RHO2", 1.0).set("CP2", 2.0).set("TMP2", 999.0);
    add_variable(run, 8, "W2", 6);
    add_variable(run, 9, "R1", 6);
    add_variable(run, 10, "R2", 6);
    add_variable(run, kH2, "H2", 6);
    add_variable(run, kScalar, "C1", 30);
    lay_out_case(run);
    GEOM();
    DIFCUT = 0.0f;
    ZDIFAC = 1.0f;
    SELREF = false;
  }
  // H2 at slab 2 as COMP takes a second-phase variable: classified, then the phase-2 stores.
  void at_slab_two(int32_t terms) {
    at_slab(2, kH2, terms);
    CMPIND(1);
    ZERNXY(KAP);
    ZERNXY(KSU);
  }
};

// The stores CMPIND switches a second-phase variable to in a run with whole-field stores: the
// layout gives a slab-wise solution its own high and low links for phase 2, so the phase-2
// faces are built there and the phase-1 links stay as they were.
TEST_F(TwoPhaseHighLow, ASecondPhaseVariableBuildsItsZLinksInItsOwnStores) {
  lay_out_two_phase_column();
  ASSERT_GT(IPAH2, 0);
  ASSERT_GT(KAH2, 0);
  ASSERT_GT(KAL2, 0);
  const int32_t kah = KAH, kal = KAL;
  EXPECT_NE(KAH2, kah);
  EXPECT_NE(KAL2, kal);
  at_slab(2, kH2, kDiffusion);
  FILLNXY(kah, 7.0f);
  CMPIND(1);
  EXPECT_EQ(KAH, KAH2);
  EXPECT_EQ(KAL, KAL2);
  slab_value(kH2, 2, 3.0f);
  slab_value(kH2, 3, 5.0f);
  COMPHL(MVAR + NFM);
  COMPHL(MVAR - NFM);
  expect_slab(kah, {7.0f}, "phase-1 ah");
  CMPIND(2);
  EXPECT_EQ(KAH, kah);
  EXPECT_EQ(KAL, kal);
}

// With TMP2 a constant the run has no phase-2 temperature store; the high face of H2 divides by
// the next slab's specific heat of phase 2 (KT2L), not by whatever the temperature's word names.
TEST_F(TwoPhaseHighLow, TheGasEnthalpyDividesByTheNextSlabsSpecificHeat) {
  lay_out_two_phase_column();
  EXPECT_EQ(KCP2H, 0) << "no phase-2 temperature store for a constant TMP2";
  ASSERT_GT(KT2L, 0);
  ASSERT_NE(KT2L, KCP2);
  at_slab_two(kDiffusion);
  ASSERT_TRUE(ENTH);
  slab_value(kH2, 2, 3.0f);
  slab_value(kH2, 3, 5.0f);
  FILLNXY(KCP2, 2.0f);
  FILLNXY(KT2L, 4.0f);
  COMPHL(MVAR + NFM);
  // AH 0.5*(2 + 4)*1/2 = 1.5; the flux 1.5*(3/2 - 5/4); AH per unit specific heat 1.5/2.
  expect_slab(KDRH, {0.375f}, "high flux");
  expect_slab(KAH, {0.75f}, "ah");
  expect_slab(KAP, {0.75f}, "ap");
  CMPIND(2);
}

// A run laid out without the z-face stores (as one whose settings changed after the layout):
// the face is refused with a stop, and the guard words at the head of F stay as they were.
TEST_F(HighLow, AFaceWithoutItsCoefficientStoreStopsTheRun) {
  lay_out_column(1);
  at_slab(2, kScalar, kDiffusion * kFirstPhase);
  for (int32_t* store : {&KAL, &KAH}) {
    const int32_t kept = *store;
    *store = 0;
    bool stopped = false;
    try {
      COMPHL(store == &KAL ? MVAR - NFM : MVAR + NFM);
    } catch (const ProgramStop&) {
      stopped = true;
    } catch (const RunStop&) {
      stopped = true;
    }
    *store = kept;
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(guard_words_intact());
  }
}

}  // namespace
}  // namespace braxo
