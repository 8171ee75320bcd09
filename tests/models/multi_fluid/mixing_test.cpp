// MICRMX: the pair mixing of one cell (hand values, mass and mean position kept for random
// populations), the share tables, and on a slab the normalisation, the slab stores and their
// slices, solid cells, the drift and the shift.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "population_slab.hpp"

namespace braxo::testing_support {
namespace {

using mfm::MixingShape;

// SUCL of one cell for a population (the pair losses and the children's gains, unscaled).
std::vector<float> mixed(const MixingShape& shape, const std::vector<float>& values,
                         std::vector<float>* cocl = nullptr) {
  std::vector<float> f(values.size() + 1, 0.0f), su(values.size() + 1, 0.0f),
      co(values.size() + 1, 0.0f);
  std::copy(values.begin(), values.end(), f.begin() + 1);
  mfm::mix_cell(shape, f.data(), su.data(), co.data());
  if (cocl) *cocl = std::vector<float>(co.begin() + 1, co.end());
  return std::vector<float>(su.begin() + 1, su.end());
}

// The share table of a population by rule `index`, as SHFR holds it.
std::vector<float> share_table(int32_t index, int32_t nflr, int32_t nflf, float power = 1.0f) {
  const int32_t n = nflr * nflf;
  std::vector<float> t(static_cast<std::size_t>(n) * n * n / 2 + 1, 0.0f);
  mfm::fill_share_table(t.data(), index, power, nflr, nflf);
  return t;
}

MixingShape line(int32_t n) { return {.nfluids = n, .nflr = n, .nflf = 1}; }
MixingShape grid(int32_t nflr, int32_t nflf, int32_t index = 0, const float* shfr = nullptr) {
  return {.nfluids = nflr * nflf, .nflr = nflr, .nflf = nflf, .one_dimensional = false,
          .index = index, .shfr = shfr};
}

TEST(MixCell, HandValues) {
  const std::vector<float> table10 = share_table(10, 3, 3);
  const std::vector<float> table10_3x2 = share_table(10, 3, 2);
  const float q = 0.25f / 3.0f;
  struct Case {
    const char* what;
    MixingShape shape;
    std::vector<float> f, sucl;
  };
  const Case cases[] = {
      {"1-D pair 1-5: the three between share the product", line(5),
       {0.5f, 0, 0, 0, 0.5f}, {-0.125f, q, q, q, -0.125f}},
      {"3x3 built-in, parents 1 and 9: the diagonal's middle takes all", grid(3, 3),
       {0.5f, 0, 0, 0, 0, 0, 0, 0, 0.5f}, {-0.125f, 0, 0, 0, 0.25f, 0, 0, 0, -0.125f}},
      {"3x3 INDEX 10, parents 3 and 7 (falling diagonal)", grid(3, 3, 10, table10.data()),
       {0, 0, 0.5f, 0, 0, 0, 0.5f, 0, 0}, {0, 0, -0.125f, 0, 0.25f, 0, -0.125f, 0, 0}},
      {"3x3 built-in, neighbours 1 and 2 exchange nothing", grid(3, 3),
       {0.5f, 0.5f, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      // The geometric rule names no child of (3,1) and (1,2): the built-in rule's children take
      // the product instead of its being lost.
      {"3x2 INDEX 10, row end and next row", grid(3, 2, 10, table10_3x2.data()),
       {0, 0, 0.5f, 0.5f, 0, 0}, {0, 0.125f, -0.125f, -0.125f, 0.125f, 0}},
      {"1-D neighbours exchange nothing", line(4), {0, 0.5f, 0.5f, 0}, {0, 0, 0, 0}},
      {"3x3 same column, parents 1 and 7", grid(3, 3),
       {0.5f, 0, 0, 0, 0, 0, 0.5f, 0, 0}, {-0.125f, 0, 0, 0.25f, 0, 0, -0.125f, 0, 0}},
      // Steep, 2 x 3: parents (1,1) and (2,3); the middle row's line point r* = 1.5 splits.
      {"2x3 steep line splits between two columns", grid(2, 3),
       {0.5f, 0, 0, 0, 0, 0.5f}, {-0.125f, 0, 0.125f, 0.125f, 0, -0.125f}},
  };
  for (const Case& c : cases) {
    const std::vector<float> su = mixed(c.shape, c.f);
    ASSERT_EQ(su.size(), c.sucl.size()) << c.what;
    for (std::size_t j = 0; j < su.size(); ++j)
      EXPECT_NEAR(su[j], c.sucl[j], 1e-7f) << c.what << " fluid " << j + 1;
  }
  // The parents' own-loss coefficients: half the other parent's fraction per pair.
  std::vector<float> co;
  mixed(line(5), {0.5f, 0, 0, 0, 0.5f}, &co);
  EXPECT_FLOAT_EQ(co[0], 0.25f);  // pairs (1,3), (1,4), (1,5)
  EXPECT_FLOAT_EQ(co[2], 0.5f);   // pairs (1,3), (3,5)
}

TEST(MixCell, RandomPopulationsKeepMassAndMeanPosition) {
  std::mt19937 rng(12345);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  struct Shape {
    int32_t nflr, nflf, index;
  };
  const Shape shapes[] = {{9, 1, 0}, {1, 7, 0}, {4, 5, 0}, {5, 4, 0}, {3, 7, 0},
                          {4, 5, 1}, {4, 5, 10}, {5, 5, 10}, {7, 3, 1}};
  for (const Shape& s : shapes) {
    const int32_t n = s.nflr * s.nflf;
    const bool one = s.nflr == 1 || s.nflf == 1;
    const std::vector<float> table = s.index ? share_table(s.index, s.nflr, s.nflf) : std::vector<float>{};
    MixingShape shape = one ? line(n) : grid(s.nflr, s.nflf, s.index, table.data());
    for (int trial = 0; trial < 20; ++trial) {
      std::vector<float> f(n);
      float total = 0.0f;
      for (float& v : f) total += v = u(rng);
      for (float& v : f) v /= total;
      const std::vector<float> su = mixed(shape, f);
      double mass = 0.0, r_moment = 0.0, f_moment = 0.0, scale = 0.0;
      for (int32_t j = 1; j <= n; ++j) {
        mass += su[j - 1];
        scale += std::fabs(su[j - 1]);
        r_moment += su[j - 1] * (one ? j : mfm::fluid_jr(j, s.nflr));
        f_moment += su[j - 1] * mfm::fluid_jf(j, s.nflr);
      }
      EXPECT_NEAR(mass, 0.0, 1e-6 * scale) << s.nflr << "x" << s.nflf << " index " << s.index;
      // The children sit, on average, at their parents' midpoint: the 1-D rule and the built-in
      // 2-D rule keep the first moments.
      if (one || s.index == 0) {
        EXPECT_NEAR(r_moment, 0.0, 1e-5 * scale) << s.nflr << "x" << s.nflf;
        EXPECT_NEAR(f_moment, 0.0, 1e-5 * scale) << s.nflr << "x" << s.nflf;
      }
    }
  }
}

class Mixing : public PopulationSlab {
 protected:
  // A population of n fluids with RATE = 1 and CONMIX = 1 everywhere.
  void population(int32_t n, int32_t nflr, int32_t nflf, const std::vector<Named>& more = {}) {
    std::vector<Named> others = {{"RATE"}, {"FRSM"}};
    others.insert(others.end(), more.begin(), more.end());
    lay_out_population(n, others);
    population_items(n, nflr, nflf);
    item("CONMIX", 'R', "1.0");
    ASSERT_EQ(set_up(), "");
    for (int32_t i = 1; i <= kNxny; ++i) cell(number_of("RATE"), i) = 1.0f;
  }
  static void assemble(int32_t j) {
    INDVAR = kF1 + j - 1;
    MICRMX();
  }
  static float suxy(int32_t j, int32_t i) { return F[mfm::stores.SUXY + (j - 1) * kNxny + i]; }
  static float apxy(int32_t j, int32_t i) { return F[mfm::stores.APXY + (j - 1) * kNxny + i]; }
};

TEST_F(Mixing, NormalisesTheCellsAndAddsEachFluidsSlice) {
  population(5, 5, 1);
  for (int32_t i = 1; i <= kNxny; ++i) {
    fluid(1, i) = fluid(5, i) = 0.5f;  // T = 1: unchanged
  }
  fluid(1, 4) = fluid(5, 4) = 0.25f;  // T = 0.5: scaled by 1.01/0.51
  F[KM1 + 4] = 2.0f;
  set_flag(IZ, 7, 13);  // cell 7 solid
  assemble(1);
  EXPECT_FLOAT_EQ(fluid(1, 1), 0.5f);
  EXPECT_FLOAT_EQ(fluid(1, 4), 0.25f * 1.01f / 0.51f);
  EXPECT_FLOAT_EQ(cell(number_of("FRSM"), 4), 0.5f);
  EXPECT_FLOAT_EQ(cell(number_of("FRSM"), 1), 1.0f);
  // Cell 1: pair (1, 5) gives P = 0.25: fluids 1 and 5 lose 0.125, 2..4 gain 0.25/3.
  EXPECT_FLOAT_EQ(suxy(1, 1), -0.125f);
  EXPECT_FLOAT_EQ(suxy(3, 1), 0.25f / 3.0f);
  EXPECT_FLOAT_EQ(apxy(1, 1), 0.25f + 1.0E-10f);
  // The phase-1 mass scales both stores.
  const float f4 = 0.25f * 1.01f / 0.51f;
  EXPECT_FLOAT_EQ(suxy(1, 4), -2.0f * 0.5f * f4 * f4);
  // A solid cell: no source, the tiny coefficient.
  EXPECT_EQ(suxy(2, 7), 0.0f);
  EXPECT_FLOAT_EQ(apxy(2, 7), 1.0E-10f);
  EXPECT_FLOAT_EQ(F[KSU + 1], -0.125f);
  EXPECT_FLOAT_EQ(F[KAP + 1], 0.25f + 1.0E-10f);
  // Fluid 3: its slice only; the slab stores and the fluids stay as they are.
  fill(KSU, [](int32_t) { return 1.0f; });
  fluid(1, 1) = 0.9f;
  assemble(3);
  EXPECT_FLOAT_EQ(F[KSU + 1], 1.0f + 0.25f / 3.0f);
  EXPECT_FLOAT_EQ(fluid(1, 1), 0.9f);
  EXPECT_TRUE(sentinels_intact(KSU));
}

TEST_F(Mixing, DriftThroughTheNorthAndSouthFaces) {
  use_q1({"SHARBEGIN", "INDEX 1", "FACTOR 2.0", "SHAREND"});
  population(2, 2, 1, {{"FLSM"}, {"NETM"}, {"PGRD"}});
  item("CONREA", 'R', "0.0");
  fill(KXYAN, [](int32_t) { return 1.0f; });
  fill(KRHO1, [](int32_t i) { return static_cast<float>(i); });
  // Fluid 1 drifts at FACTOR*ORDIMIN = 0, fluid 2 at FACTOR*ORDIMAX = 2 (upwards).
  for (int32_t i = 1; i <= kNxny; ++i) {
    fluid(1, i) = 0.5f;
    fluid(2, i) = 0.1f * static_cast<float>(i);
  }
  // The values after normalisation: T = 0.5 + 0.1 i.
  std::vector<float> f2(kNxny + 2, 0.0f);
  for (int32_t i = 1; i <= kNxny; ++i) {
    const float t = 0.5f + 0.1f * static_cast<float>(i);
    f2[i] = 0.1f * static_cast<float>(i) * 1.01f / (t + 0.01f);
  }
  assemble(1);
  const int32_t flsm = number_of("FLSM"), netm = number_of("NETM"), pgrd = number_of("PGRD");
  struct Case {
    int32_t i;  // iy = 1, 2, 3 of column 1
    float gain, loss;
  };
  const Case cases[] = {{1, 0.0f, 2.0f * 1 * f2[1]},  // bottom row: nothing from the south
                        {2, 2.0f * 1 * f2[1], 2.0f * 2 * f2[2]},
                        {3, 2.0f * 2 * f2[2], 0.0f}};  // top row: nothing out of the north
  for (const Case& c : cases) {
    const float coefficient = 2.0f * ((c.i > 1 ? c.i - 1 : 0) + (c.i < kNy ? c.i : 0));
    EXPECT_NEAR(suxy(2, c.i), c.gain - c.loss, 1e-6f) << c.i;
    EXPECT_NEAR(apxy(2, c.i), coefficient + 1.0E-10f, 1e-6f) << c.i;
    EXPECT_NEAR(cell(flsm, c.i), c.loss, 1e-6f) << c.i;
    EXPECT_NEAR(cell(netm, c.i), c.gain - c.loss, 1e-6f) << c.i;
    EXPECT_EQ(suxy(1, c.i), 0.0f);
  }
  // The gradient of the drift flow below the top row.
  EXPECT_NEAR(cell(pgrd, 1), -0.5f * (cell(flsm, 1) + cell(flsm, 2)), 1e-6f);
  EXPECT_EQ(cell(pgrd, 3), 0.0f);
}

TEST_F(Mixing, ShiftAlongTheRow) {
  // Reaction: NFLR 3, CONREA 1, RATEXP 0: rates 1.333 (x = 0) and 0.667 (x = 0.5), 0 at the end.
  population(3, 3, 1);
  for (int32_t i = 1; i <= kNxny; ++i) fluid(1, i) = 1.0f;
  item("CONREA", 'R', "1.0");
  ASSERT_EQ(set_up(), "");
  const float* chmr = F + mfm::stores.CHMR;
  EXPECT_NEAR(chmr[1], 4.0f / 3.0f, 1e-6f);
  EXPECT_NEAR(chmr[2], 2.0f / 3.0f, 1e-6f);
  EXPECT_EQ(chmr[3], 0.0f);
  for (int32_t i = 1; i <= kNxny; ++i) cell(number_of("RATE"), i) = 0.0f;  // no mixing
  assemble(1);
  EXPECT_NEAR(suxy(1, 1), -chmr[1], 1e-6f);
  EXPECT_NEAR(apxy(1, 1), chmr[1] + 1.0E-10f, 1e-6f);
  EXPECT_NEAR(suxy(2, 1), chmr[1], 1e-6f);  // gains what fluid 1 loses
  EXPECT_NEAR(suxy(3, 1), 0.0f, 1e-7f);
}

TEST_F(Mixing, GradientShiftMovesMassUpOrDownTheRow) {
  use_q1({"SHARBEGIN", "INDEX 1", "FACTOR 1.0E-30", "GRADFAC 2.0", "SHAREND"});
  population(3, 3, 1, {{"FLSM"}, {"PGRD"}});
  item("CONREA", 'R', "0.0");
  ASSERT_EQ(set_up(), "");
  for (int32_t i = 1; i <= kNxny; ++i) {
    cell(number_of("RATE"), i) = 0.0f;
    fluid(1, i) = 0.2f;
    fluid(2, i) = 0.3f;
    fluid(3, i) = 0.5f;
  }
  cell(number_of("PGRD"), 1) = 0.5f;   // v = 1: up the row
  cell(number_of("PGRD"), 2) = -0.5f;  // v = -1: down
  assemble(1);
  EXPECT_NEAR(suxy(1, 1), -0.2f, 1e-6f);
  EXPECT_NEAR(suxy(2, 1), 0.2f - 0.3f, 1e-6f);
  EXPECT_NEAR(suxy(3, 1), 0.3f, 1e-6f);  // the last fluid does not lose
  EXPECT_NEAR(suxy(1, 2), 0.3f, 1e-6f);
  EXPECT_NEAR(suxy(2, 2), 0.5f - 0.3f, 1e-6f);
  EXPECT_NEAR(suxy(3, 2), -0.5f, 1e-6f);
}

TEST_F(Mixing, AttributesFollowTheirFluids) {
  population(3, 3, 1, {{"H1C", true}, {"H2C", true}, {"H3C", true}});
  for (int32_t i = 1; i <= kNxny; ++i) {
    fluid(1, i) = fluid(3, i) = 0.5f;
    cell(number_of("H1C"), i) = 10.0f;
    cell(number_of("H2C"), i) = 0.0f;
    cell(number_of("H3C"), i) = 30.0f;
  }
  assemble(1);
  // Fluid 2 gains P = 0.25 from parents whose attribute averages 20; its own is 0.
  const int32_t k2 = 2;  // attribute 1, fluid 2
  EXPECT_NEAR(F[mfm::stores.APXC + (k2 - 1) * kNxny + 1], 0.25f, 1e-6f);
  EXPECT_NEAR(F[mfm::stores.SUXC + (k2 - 1) * kNxny + 1], 0.25f * 20.0f, 1e-5f);
  // ADD_TO_SU puts fluid 2's attribute sources into the H2C equation.
  fill(KAP, [](int32_t) { return 0.0f; });
  fill(KSU, [](int32_t) { return 0.0f; });
  ADD_TO_SU(number_of("H2C"));
  EXPECT_NEAR(F[KSU + 1], 5.0f, 1e-5f);
  EXPECT_NEAR(F[KAP + 1], 0.25f, 1e-6f);
}

}  // namespace
}  // namespace braxo::testing_support
