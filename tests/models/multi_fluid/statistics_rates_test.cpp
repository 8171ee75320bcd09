// The population statistics and REAC (group 19 section 5), the rate table REARAT and its
// re-computation, and MFMSOL's explicit update with the spread MNSQ.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "population_slab.hpp"
#include "rundata/run_state.hpp"

namespace braxo::testing_support {
namespace {

class Statistics : public PopulationSlab {
 protected:
  void population(int32_t n, int32_t nflr, int32_t nflf, std::vector<Named> others = {}) {
    for (const char* s : {"RATE", "AVEF", "AVER", "RMSA", "RMSO", "RMOA", "REAC"})
      others.push_back({s});
    lay_out_population(n, others);
    population_items(n, nflr, nflf);
    ASSERT_EQ(set_up(), "");
  }
  static void statistics() {
    IGR = 19;
    ISC = 5;
    GXMFM();
  }
  static float at(const char* name, int32_t i) { return cell(number_of(name), i); }
};

TEST_F(Statistics, MomentsOfTheAttributeCoordinates) {
  population(2, 2, 1);
  fluid(1, 1) = 0.25f;  // X = 0
  fluid(2, 1) = 0.75f;  // X = 1
  fluid(1, 2) = 1.0f;   // only fluid 1
  // Cell 3 holds no fluid at all.
  statistics();
  EXPECT_FLOAT_EQ(at("AVER", 1), 0.75f);
  EXPECT_NEAR(at("RMSO", 1), 0.4330127f, 1e-6f);
  EXPECT_FLOAT_EQ(at("AVEF", 1), 1.0f);  // NFLF = 1: Y = 1, AVEF = FFUIN
  EXPECT_EQ(at("RMSA", 1), 0.0f);
  EXPECT_EQ(at("RMOA", 1), 0.0f);
  EXPECT_NEAR(at("AVER", 2), 0.0f, 1e-20f);  // TINY/(1 + TINY)
  EXPECT_FLOAT_EQ(at("AVER", 3), 1.0f);       // the sums start at TINY
  EXPECT_FLOAT_EQ(at("AVEF", 3), 1.0f);
  EXPECT_EQ(at("RMSO", 3), 0.0f);
}

TEST_F(Statistics, ColumnPopulationAndTwoDimensions) {
  population(4, 2, 2);
  // Fluids at (X, Y) = (0,0), (1,0), (0,1), (1,1).
  fluid(1, 1) = 0.5f;
  fluid(4, 1) = 0.5f;
  statistics();
  EXPECT_FLOAT_EQ(at("AVER", 1), 0.5f);
  EXPECT_FLOAT_EQ(at("AVEF", 1), 0.5f);
  EXPECT_FLOAT_EQ(at("RMSO", 1), 0.5f);
  EXPECT_FLOAT_EQ(at("RMSA", 1), 0.5f);
  EXPECT_FLOAT_EQ(at("RMOA", 1), 0.5f);  // sqrt(0.5 - 0.25)
}

TEST_F(Statistics, ReacSumsEveryFluidsRate) {
  // NFLR 5, RATEXP 0, CONREA 1: fluid 1 has the row's largest rate and takes part.
  item("CONREA", 'R', "1.0");
  population(5, 5, 1);
  const float* chmr = F + mfm::stores.CHMR;
  // x**0 (1 - x): 1, 0.75, 0.5, 0.25, 0 scaled to a total of 4.
  const float expected[] = {1.6f, 1.2f, 0.8f, 0.4f, 0.0f};
  for (int32_t j = 1; j <= 5; ++j) EXPECT_NEAR(chmr[j], expected[j - 1], 1e-6f) << j;
  fluid(1, 1) = 1.0f;
  fluid(1, 2) = 0.5f;
  fluid(3, 2) = 0.5f;
  statistics();
  EXPECT_NEAR(at("REAC", 1), 1.6f, 1e-6f);
  EXPECT_NEAR(at("REAC", 2), 0.5f * 1.6f + 0.5f * 0.8f, 1e-6f);
}

TEST_F(Statistics, DisplayTriggerWithoutPrintIntervalIsSkipped) {
  population(3, 3, 1);
  output_sweep = true;
  ISWEEP = 2;
  ISTEP = 3;
  NTPRIN = 0;  // no interval: ISTEP mod 0 would trap
  statistics();
  EXPECT_FLOAT_EQ(at("AVEF", 1), 1.0f);
}

TEST_F(Statistics, RateTableProfileWindowAndRecomputation) {
  struct Case {
    int32_t nflr, nflf;
    const char* ratexp;
    const char *lowf, *highf;
    std::vector<float> chmr;
  };
  const Case cases[] = {
      {5, 1, "1.0", nullptr, nullptr, {0.0f, 1.2f, 1.6f, 1.2f, 0.0f}},
      // Three rows, the window 0.2..0.6: only the middle row (y = 0.5) reacts.
      {2, 3, "0.0", "0.2", "0.6", {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f}},
      // One fluid per row: no profile, no rates.
      {1, 3, "1.0", nullptr, nullptr, {0.0f, 0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    fresh();
    item("CONREA", 'R', "1.0");
    item("RATEXP", 'R', c.ratexp);
    if (c.lowf) item("LOWF", 'R', c.lowf);
    if (c.highf) item("HIGHF", 'R', c.highf);
    population(c.nflr * c.nflf, c.nflr, c.nflf);
    mfm::CONREA = 1.0f;
    REARAT();
    for (std::size_t j = 0; j < c.chmr.size(); ++j)
      EXPECT_NEAR(F[mfm::stores.CHMR + 1 + j], c.chmr[j], 1e-6f) << c.nflr << "x" << c.nflf;
  }
  // The print of the first table names its largest rate and where it sits.
  fresh();
  item("CONREA", 'R', "1.0");
  item("RATEXP", 'R', "1.0");
  population(5, 5, 1);
  const std::vector<std::string> lines = printed();
  EXPECT_TRUE(has_line(lines, "dimensionless reaction rates for fluids"));
  EXPECT_TRUE(has_line(lines, "rate vs. fluid number"));

  // CONREA 0: no rates; then changed to 2 during the run: the next group-13 call for a fluid at
  // the MICROMIX patch recomputes the table.
  fresh();
  item("CONREA", 'R', "0.0");
  population(5, 5, 1);
  EXPECT_EQ(F[mfm::stores.CHMR + 3], 0.0f);
  EXPECT_TRUE(has_line(printed(), "reaction rates = 0 because conrea = 0"));
  mfm::CONREA = 2.0f;
  IGR = 13;
  ISC = 1;
  IREG = 1;
  INDVAR = kF1 + 2;
  GXMFM();
  EXPECT_NEAR(F[mfm::stores.CHMR + 3], 2.0f * 0.8f, 1e-5f);  // RATEXP 0
  EXPECT_EQ(mfm::CONREP, 2.0f);
}

TEST_F(Statistics, FixedTableKeepsItsShapeWhenConreaChanges) {
  item("MFMMOD", 'C', "4X5COMB");
  item("CONREA", 'R', "0.5");
  item("FACST", 'R', "0.25");
  item("SPVLMN", 'R', "1.0");
  item("SPVLMX", 'R', "3.0");
  population(20, 4, 5);
  const float* chmr = F + mfm::stores.CHMR;
  const float* spvl = F + mfm::stores.SPVL;
  for (int32_t j = 1; j <= 20; ++j) {
    const bool reacting = j == 10 || j == 15 || j == 19;
    EXPECT_EQ(chmr[j], reacting ? 0.5f : 0.0f) << j;
    const bool rich = j == 6 || j == 10 || j == 14 || j == 18;
    EXPECT_EQ(spvl[j], rich ? 3.0f : 1.0f) << j;
  }
  mfm::CONREA = 0.8f;
  IGR = 13;
  ISC = 1;
  IREG = 1;
  INDVAR = kF1;
  GXMFM();
  EXPECT_EQ(chmr[15], 0.8f);
  EXPECT_EQ(chmr[2], 0.0f);  // no profile replaces the fixed table
}

class Solution : public Statistics {
 protected:
  void SetUp() override {
    Statistics::SetUp();
    population(3, 3, 1, {{"MNSQ"}});
    fill(KAP, [](int32_t) { return 2.0f; });
    fill(KAE, [](int32_t) { return 1.0f; });
    fill(KAW, [](int32_t) { return 1.0f; });
    fill(KAN, [](int32_t) { return 0.5f; });
    fill(KAS, [](int32_t) { return 0.5f; });
    fill(KSU, [](int32_t) { return 6.0f; });
  }
};

TEST_F(Solution, RelaxedPointCorrection) {
  struct Case {
    float dtfals, change;
  };
  // KAP + lumped neighbours = 5, KSU 6: the correction 1.2, scaled by -DTFALS when <= 0.
  const Case cases[] = {{-1.0f, 1.2f}, {-0.5f, 0.6f}, {0.0f, 0.0f}, {3.0f, 1.2f}};
  for (const Case& c : cases) {
    SetUp();
    DTFALS[kF1] = c.dtfals;
    fluid(1, 5) = 0.1f;
    MFMSOL(kF1, kNx, kNy, 2);
    EXPECT_NEAR(fluid(1, 5), 0.1f + c.change, 1e-6f) << c.dtfals;
    EXPECT_FLOAT_EQ(F[KAP + 5], 5.0f);
  }
  // Bounds of the variable hold; a point-by-point variable keeps its own KAP.
  SetUp();
  VARMAX[kF1] = 1.0f;
  ISLN[kF1] = 7;
  MFMSOL(kF1, kNx, kNy, 2);
  EXPECT_FLOAT_EQ(fluid(1, 1), 1.0f);
  EXPECT_FLOAT_EQ(F[KAP + 1], 2.0f);
}

TEST_F(Solution, SpreadAboutThePopulationMean) {
  for (int32_t i = 1; i <= kNxny; ++i) {
    fluid(1, i) = 0.5f;
    fluid(3, i) = 0.5f;
    cell(number_of("AVER"), i) = 0.5f;
  }
  fluid(2, 2) = -0.4f;  // a negative fluid counts as zero
  fill(KSU, [](int32_t) { return 0.0f; });
  MFMSOL(kF1 + 1, kNx, kNy, 2);
  EXPECT_NEAR(at("MNSQ", 1), 0.5f, 1e-6f);
  EXPECT_NEAR(at("MNSQ", 2), 0.5f, 1e-6f);
  EXPECT_FLOAT_EQ(fluid(2, 2), -0.4f);
  // A cell without fluid: S = V = TINY.
  for (int32_t j = 1; j <= 3; ++j) fluid(j, 3) = 0.0f;
  MFMSOL(kF1, kNx, kNy, 2);
  EXPECT_FLOAT_EQ(at("MNSQ", 3), 1.0f);
}

}  // namespace
}  // namespace braxo::testing_support
