// The group-13 sources: the SCRS attributes and the smoke, salt and surface-area sources of a
// population, and the four-fluid variant.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "population_slab.hpp"
#include "rundata/run_state.hpp"

namespace braxo::testing_support {
namespace {

// Exercises GXMFM's group-13 sources, and the tables set up for them, on a small slab held in the
// F array. A test first queues its input items, then lays out the variables, runs set_up and fills
// cells and fluids, because set_up derives tables from the items and reference values. source()
// then selects group, section and variable through globals and calls GXMFM, whose results are read
// back through co() and val(). Globals such as PRESS0, the densities and ITHYD are shared state,
// so where they are assigned within a test matters.
class Sources : public PopulationSlab {
 protected:
  static constexpr int32_t kCo = 45, kVal = 46;  // the patch's coefficient and value slabs
  void SetUp() override {
    PopulationSlab::SetUp();
    // CO and VAL hold the negated slab positions, while co() and val() read F at the positive
    // ones, with i counted from 1.
    CO = -store(kCo);
    VAL = -store(kVal);
    fill(store(kCo), [](int32_t) { return 0.0f; });
    fill(store(kVal), [](int32_t) { return 0.0f; });
    IREG = 1;
  }
  static void scrs_items() {
    item("MFMMOD", 'C', "SCRS");
    item("FFUIN", 'R', "1.0");
    item("FACST", 'R', "0.25");
    item("TAIRIN", 'R', "300");
    item("TSTOIC", 'R', "2300");
    item("TFUIN", 'R', "300");
    item("GASCON", 'R', "8314");
  }
  static void source(int32_t variable, int32_t section) {
    IGR = 13;
    ISC = section;
    INDVAR = variable;
    GXMFM();
  }
  static float co(int32_t i) { return F[store(kCo) + i]; }
  static float val(int32_t i) { return F[store(kVal) + i]; }
};

TEST_F(Sources, ScrsAttributesOfTheFluids) {
  scrs_items();
  // PRESS0 has to be in place before set_up, which computes the specific volumes checked at the
  // end of this test.
  PRESS0 = 1.0E5f;
  lay_out_population(5, {{"RATE"}});
  population_items(5, 5, 1);
  ASSERT_EQ(set_up(), "");
  const float* tmpr = F + mfm::stores.TMPR;
  const float* frfu = F + mfm::stores.FRFU;
  const float* oxdt = F + mfm::stores.OXDT;
  const float* prdc = F + mfm::stores.PRDC;
  struct Case {
    int32_t j;
    float t, fu, ox, pr;
  };
  // With five fluids x goes up in steps of 0.25. Past FACST the temperature falls linearly back to
  // 300: at x = 0.5 it is 2300 - 2000 * 0.25/0.75 = 1633.333. The products are what fuel and
  // oxidant leave, here 1 - 0.25 = 0.75.
  const Case cases[] = {{1, 300.0f, 0.0f, 1.0f, 0.0f},      // x = 0: air
                        {2, 2300.0f, 0.0f, 0.0f, 1.0f},     // x = 0.25 = FRACST
                        {3, 1633.333f, 0.25f, 0.0f, 0.75f},  // x = 0.5
                        {5, 300.0f, 0.75f, 0.0f, 0.25f}};   // x = 1: fuel stream
  for (const Case& c : cases) {
    EXPECT_NEAR(tmpr[c.j], c.t, 0.01f) << c.j;
    EXPECT_NEAR(frfu[c.j], c.fu, 1e-6f) << c.j;
    EXPECT_NEAR(oxdt[c.j], c.ox, 1e-6f) << c.j;
    EXPECT_NEAR(prdc[c.j], c.pr, 1e-6f) << c.j;
  }
  EXPECT_NEAR(F[mfm::stores.SPVL + 1], 300.0f * 8314.0f / (1.0E5f * 29.0f), 1e-5f);
  EXPECT_TRUE(has_line(printed(), "props. vs. fluid number"));
}

TEST_F(Sources, SmokeOfThePopulationAndOfOneFluid) {
  scrs_items();
  item("SMOCON", 'R', "2.0");
  item("SMOEXP", 'R', "0.0");
  lay_out_population(5, {{"RATE"}, {"SMOM"}, {"TMPM"}, {"FRFM"}, {"SMOS"}, {"FUEL"}, {"TMP1"}});
  population_items(5, 5, 1);
  ASSERT_EQ(set_up(), "");
  for (int32_t i = 1; i <= kNxny; ++i) {
    fluid(3, i) = 0.5f;  // FRFU 0.25
    fluid(5, i) = 0.5f;  // FRFU 0.75
    cell(number_of("FUEL"), i) = 0.4f;
    cell(number_of("TMP1"), i) = 900.0f;
  }
  set_flag(IZ, 2, 14);  // cell 2 vacant
  for (int32_t j = 1; j <= 5; ++j) fluid(j, 3) = 0.0f;  // cell 3 without fluid
  // This one call also writes the means FRFM and TMPM, since the fluids they average were filled
  // after set_up. In cell 1, VAL is 2 * (0.125 + 0.375) = 1.
  source(number_of("SMOM"), 12);
  // SMOEXP 0: VAL = SMOCON * sum(f FRFU)/S.
  EXPECT_NEAR(val(1), 2.0f * (0.5f * 0.25f + 0.5f * 0.75f), 1e-6f);
  EXPECT_NEAR(cell(number_of("FRFM"), 1), 0.5f, 1e-6f);
  EXPECT_NEAR(cell(number_of("TMPM"), 1), 0.5f * (1633.333f + 300.0f), 0.01f);
  EXPECT_EQ(val(2), 0.0f);
  EXPECT_EQ(cell(number_of("TMPM"), 2), 0.0f);
  EXPECT_EQ(val(3), 0.0f);  // no fluid: no 0/0
  EXPECT_TRUE(std::isfinite(cell(number_of("TMPM"), 3)));
  // SMOS works from the single FUEL field instead of the fluids: 2 * 0.4 = 0.8.
  source(number_of("SMOS"), 12);
  EXPECT_NEAR(val(1), 2.0f * 0.4f, 1e-6f);
}

TEST_F(Sources, SaltSources) {
  lay_out_population(5, {{"RATE"}, {"AVEF"}, {"SLTM"}, {"SLTS"}});
  population_items(5, 5, 1);
  ASSERT_EQ(set_up(), "");
  for (int32_t i = 1; i <= kNxny; ++i) {
    cell(number_of("AVEF"), i) = 0.5f;
    fluid(1, i) = 0.5f;  // an end fluid: no salt
    fluid(3, i) = 0.5f;  // x = 0.5: x(1 - x) = 0.25
  }
  // The mean 0.5 gives 1.0E-6 * 0.5 * (1 - 0.5) = 2.5E-7. The tolerance must be this tight,
  // because with 1e-6 a source of zero would pass as well.
  source(number_of("SLTS"), 12);
  EXPECT_NEAR(val(1), 2.5E-7f, 1e-12f);
  // Here the product is averaged over the fluids: fluid 3 gives 0.5 * 0.25 = 0.125 and fluid 1
  // nothing, so the result is half that of SLTS.
  source(number_of("SLTM"), 12);
  EXPECT_NEAR(val(1), 1.0E-6f * 0.125f, 1e-12f);
}

TEST_F(Sources, SurfaceAreaProductionOncePerSlabAndIteration) {
  item("MFMMOD", 'C', "MNSQ");
  item("STRCON", 'R', "1.0");
  item("SAVCON", 'R', "2.0");
  item("SAVBOU", 'R', "3.0");
  item("POPMAX", 'R', "1.0");
  lay_out_population(3, {{"RATE"}, {"AVER"}, {"MNSQ"}, {"SADV", true},
                          {"W1", true, 7}});
  population_items(3, 3, 1);
  ASSERT_EQ(set_up(), "");
  YVLAST = 1.5f;
  // The gradient's work slabs and the cell-centre distances (1 everywhere); W1 = 2*iy.
  KD5 = store(62);
  KD6 = store(63);
  KD8 = store(64);
  KXYDYG = store(65);
  fill(KXYDYG, [](int32_t) { return 1.0f; });
  // M0F[7] points at slab IZ, so the other slabs are reached by steps of kNfm from it. Within a
  // slab iy runs fastest, and W1 varies with iy alone, which leaves dW/dy as the only gradient.
  for (int32_t iz = 1; iz <= kNz; ++iz)
    for (int32_t i = 1; i <= kNxny; ++i)
      F[M0F[7] + (iz - IZ) * kNfm + i] = 2.0f * static_cast<float>((i - 1) % kNy + 1);
  for (int32_t i = 1; i <= kNxny; ++i) {
    cell(number_of("MNSQ"), i) = 0.5f;
    cell(number_of("SADV"), i) = 4.0f;
  }
  // KSU is cleared once and not between the calls below, so it shows how many times the production
  // was added.
  fill(KSU, [](int32_t) { return 0.0f; });
  ITHYD = 1;
  source(number_of("SADV"), 1);
  // dW/dy = 2: STRCON (dW/dy)**2 MASS1/(D MNSQ) = 4/0.5.
  EXPECT_NEAR(F[KSU + 2], 8.0f, 1e-5f);
  // ITHYD is unchanged, so nothing is added and KSU stays at 8; a second addition would give 16
  // already here.
  source(number_of("SADV"), 1);  // a second SADV patch in the same iteration
  EXPECT_NEAR(F[KSU + 2], 8.0f, 1e-5f);
  ITHYD = 2;
  source(number_of("SADV"), 1);  // the next iteration
  EXPECT_NEAR(F[KSU + 2], 16.0f, 1e-5f);
  EXPECT_NEAR(co(1), 2.0f * 4.0f * 1.0f * 0.5f, 1e-6f);
  source(number_of("SADV"), 12);
  EXPECT_NEAR(val(1), 3.0f / 1.5f, 1e-6f);
}

TEST_F(Sources, FourFluidVariant) {
  lay_out_population(0, {{"RATE"}, {"A", true}, {"B", true}, {"C", true}, {"D", true},
                         {"RRAT"}});
  // The densities are set before set_up, which prints the ratios made from their reciprocals: vB =
  // 0.8 gives RB = (1 - 0.8)/(1 - 0.5) = 0.4, and vC = 0.625 gives RC = 0.375/0.5 = 0.75.
  RHO1A = 1.0f;
  RHO2A = 2.0f;
  RHO1B = 1.25f;
  RHO1C = 1.6f;
  CHSOC = 0.5f;
  ASSERT_EQ(set_up(), "");
  EXPECT_FALSE(mfm::MFPOP);
  mfm::CONMIX = 2.0f;  // without a population CONMIX and CONREA keep their values
  mfm::CONREA = 3.0f;
  // vA = 1, vD = 0.5: RB = 0.4, RC = 0.75.
  const std::vector<std::string> lines = printed();
  EXPECT_TRUE(has_line(lines, "rb")) ;
  const int32_t a = number_of("A"), b = number_of("B"), c = number_of("C"), d = number_of("D");
  for (int32_t i = 1; i <= kNxny; ++i) cell(number_of("RATE"), i) = 1.0f;  // R = 0.5 + 2 = 2.5
  // Cell 1 is pure A with nothing to mix with, so its coefficient and values must come out as
  // exactly 0.
  cell(a, 1) = 1.0f;  // a = 1, the others 0
  cell(a, 2) = cell(d, 2) = 0.5f;
  F[KM1 + 2] = 2.0f;
  cell(c, 2) = 0.1f;
  // The call for A fills the stores of B, C and D too. In cell 2, COA is 0.55 * 2.5 = 1.375 and
  // VALB is 0.6 * 0.5/0.25 = 1.2, the 1.0E-10 being negligible there.
  source(a, 1);
  const mfm::Stores& s = mfm::stores;
  EXPECT_EQ(F[s.COA + 1], 0.0f);
  EXPECT_EQ(F[s.VALB + 1], 0.0f);
  EXPECT_EQ(F[s.VALC + 1], 0.0f);
  EXPECT_EQ(F[s.VALD + 1], 0.0f);
  EXPECT_NEAR(F[s.COA + 2], (0.05f + 0.5f) * 2.5f, 1e-6f);
  EXPECT_NEAR(F[s.VALB + 2], (0.5f + 0.1f) * 0.5f / (0.25f + 1.0E-10f), 1e-5f);
  // RRAT is c times CONREA times the mass in KM1: 0.1 * 3 * 2 = 0.6.
  EXPECT_NEAR(cell(number_of("RRAT"), 2), 0.1f * 3.0f * 2.0f, 1e-6f);
  EXPECT_NEAR(co(2), F[s.COA + 2], 1e-6f);  // A's coefficient over the patch
  source(b, 12);
  EXPECT_NEAR(val(2), F[s.VALB + 2], 1e-6f);
  (void)b;
}

TEST_F(Sources, FourFluidEqualDensitiesReportNoRatios) {
  // C lacks the flag that the other three fluids carry, which makes it the variable reported as
  // not solved.
  lay_out_population(0, {{"RATE"}, {"A", true}, {"B", true}, {"C"}, {"D", true}});
  // Equal densities make vA - vD zero, so both ratios would be 0/0; set_up must still succeed and
  // print that they are not available.
  RHO1A = RHO2A = RHO1B = RHO1C = 1.0f;
  ASSERT_EQ(set_up(), "");
  const std::vector<std::string> lines = printed();
  EXPECT_TRUE(has_line(lines, "not available"));
  EXPECT_TRUE(has_line(lines, "the   not-solved variable is C"));
}

}  // namespace
}  // namespace braxo::testing_support
