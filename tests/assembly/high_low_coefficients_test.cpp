// High and low neighbour coefficients on a column of three slabs, worked out by hand: the high
// face's conductance, explicit flux and carried coefficient, the next slab's low face reading
// them back, convection of a slab-wise scalar into AP, whole-field and ZDIFAC variants, the
// harmonic resistance limit, W's conductance over the next slab's thickness and a U cell under a
// solid cell.
#include <gtest/gtest.h>

#include "assembly/assembly_words.hpp"
#include "assembly/neighbour_coefficients.hpp"
#include "control/stop.hpp"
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
