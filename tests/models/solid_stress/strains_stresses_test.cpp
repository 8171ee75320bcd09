// STREXP and STRCAL: the expansion coefficient, and strains and stresses from fabricated
// displacement fields whose exact strains are known.
#include <gtest/gtest.h>

#include "models/solid_stress/solid_stress.hpp"
#include "models/solid_stress/solid_stress_words.hpp"
#include "props/property_block.hpp"
#include "rundata/blocks.hpp"
#include "solid_slab.hpp"

namespace braxo::testing_support {
namespace {

namespace ss = solid_stress;

class Strains : public SolidSlab {
 protected:
  static constexpr double kEx = 1.0e-3, kEy = -2.0e-3, kEz = 3.0e-3;

  static double x_east(int32_t ix) {
    double x = 0.0;
    for (int32_t k = 1; k <= ix; ++k) x += kDx[k];
    return x;
  }
  static double y_north(int32_t iy) {
    double y = 0.0;
    for (int32_t k = 1; k <= iy; ++k) y += kDy[k];
    return y;
  }
  static double z_high(int32_t iz) {
    double z = 0.0;
    for (int32_t k = 1; k <= iz; ++k) z += kDz[k];
    return z;
  }
  // Uniform strains ex, ey, ez: every face displacement is the strain times the face position.
  static void uniform(double ex, double ey, double ez) {
    for (int32_t iz = 1; iz <= kNz; ++iz) {
      fill_var(kU1, [=](int32_t i) { return static_cast<float>(ex * x_east(ix_of(i))); }, iz);
      fill_var(kV1, [=](int32_t i) { return static_cast<float>(ey * y_north(iy_of(i))); }, iz);
      fill_var(kW1, [=](int32_t) { return static_cast<float>(ez * z_high(iz)); }, iz);
    }
  }
  static void all_solid_but(int32_t fluid) {
    for (int32_t i = 1; i <= kNxny; ++i)
      if (i != fluid) solid(IZ, {i});
  }
};

TEST_F(Strains, ExpansionCoefficientOptions) {
  struct Case {
    int32_t option;
    float t;
    double expected;
  };
  ss::EXCOLI = 2.0e-5f;
  ss::EXCOC1 = 1.0e-5f;
  ss::EXCOC2 = 2.0e-8f;
  const Case cases[] = {{ss::EXPANSION_TABLE, 293.0f, 12.3e-6},
                        {ss::EXPANSION_TABLE, 250.0f, 12.3e-6},
                        {ss::EXPANSION_TABLE, 323.0f, 12.3e-6},
                        {ss::EXPANSION_TABLE, 423.0f, 12.545e-6},
                        {ss::EXPANSION_TABLE, 473.0f, 12.79e-6},
                        {ss::EXPANSION_TABLE, 1673.0f, 64.05e-6},
                        {ss::EXPANSION_TABLE, 2000.0f, 64.05e-6},
                        {ss::EXPANSION_CONSTANT, 500.0f, 2.0e-5},
                        {ss::EXPANSION_LINEAR, 500.0f, 1.0e-5 + 2.0e-8 * 500.0}};
  for (const Case& c : cases) {
    ss::IEXCOL = c.option;
    EXPECT_TRUE(near(STREXP(c.t, 4), c.expected, 1e-6)) << c.option << " " << c.t;
  }
  // TLPX10: the thermal-expansion property routine of the cell (here its BUOYD option).
  ss::IEXCOL = ss::EXPANSION_PROPERTY;
  ITLPX = 1;
  BUOYD = 7.0e-6f;
  EXPECT_FLOAT_EQ(STREXP(500.0f, 4), 7.0e-6f);
  // A stored DVO1 field comes first, whatever the option.
  IDVO1 = kDvo1;
  fill_var(kDvo1, [](int32_t i) { return 1.0e-6f * i; });
  for (int32_t option : {1, 2, 3, 4}) {
    ss::IEXCOL = option;
    EXPECT_FLOAT_EQ(STREXP(500.0f, 4), 4.0e-6f) << option;
  }
}

TEST_F(Strains, UniformStrainsWithTheBoundaryColumnRules) {
  uniform(kEx, kEy, kEz);
  const int32_t fluid = cell(2, 2);
  all_solid_but(fluid);
  STRCAL();
  for (int32_t i = 1; i <= kNxny; ++i) {
    if (i == fluid) {
      EXPECT_EQ(at(kEpsx, i), 0.0f);  // fluid cells: EPSX 0, the others untouched
      for (int32_t n : {kEpsy, kEpsz, kEpst, kStrx, kStry, kStrz}) EXPECT_EQ(at(n, i), kUnset);
      continue;
    }
    // The east boundary does not move: the last column sees -U1 of its west face.
    const double ex = ix_of(i) < kNx ? kEx : -kEx * x_east(kNx - 1) / kDx[kNx];
    EXPECT_TRUE(near(at(kEpsx, i), ex, 1e-5)) << i;
    EXPECT_TRUE(near(at(kEpsy, i), kEy, 1e-5)) << i;
    EXPECT_TRUE(near(at(kEpsz, i), kEz, 1e-5)) << i;
  }
  // Untouched neighbours of the slab.
  EXPECT_TRUE(sentinels_intact(slab_of(kEpsx)));
  EXPECT_EQ(at(kEpsx, 1, IZ + 1), kUnset);
}

TEST_F(Strains, XCyclicFirstColumnReadsTheLastColumn) {
  XCYCLE = true;
  all_solid_but(0);
  fill_var(kU1, [](int32_t i) { return 0.01f * static_cast<float>(ix_of(i) * ix_of(i)); });
  STRCAL();
  for (int32_t iy = 1; iy <= kNy; ++iy) {
    EXPECT_FLOAT_EQ(at(kEpsx, cell(1, iy)), (0.01f - 0.16f) / kDx[1]);
    EXPECT_FLOAT_EQ(at(kEpsx, cell(4, iy)), (0.16f - 0.09f) / kDx[4]);
  }
}

TEST_F(Strains, PolarHoopStrain) {
  CARTES = false;
  all_solid_but(cell(3, 2));
  fill_var(kU1, [](int32_t) { return 0.0f; });
  fill_var(kV1, [](int32_t i) { return 0.001f * iy_of(i) + 0.01f * ix_of(i); });
  STRCAL();
  const float* rv = F + KXYRV;
  for (int32_t i = 1; i <= kNxny; ++i) {
    const float v = at(kV1, i);
    float hoop;
    if (i == cell(3, 2)) {
      hoop = 0.0f;
    } else if (iy_of(i) == 1) {
      hoop = v / rv[i];
    } else {
      hoop = (v + at(kV1, i - 1)) / (rv[i] + rv[i - 1]);
    }
    EXPECT_FLOAT_EQ(at(kEpsx, i), hoop) << i;
  }
}

TEST_F(Strains, HookesLawAndTheThermalStrain) {
  // Free thermal expansion alpha*dT in every direction gives no stress (A + 2B = C).
  ss::IEXCOL = ss::EXPANSION_CONSTANT;
  ss::EXCOLI = 1.0e-5f;
  TSURR = 300.0f;
  const double e = 1.0e-5 * 100.0;
  XCYCLE = true;  // no boundary column
  for (int32_t iz = 1; iz <= kNz; ++iz) fill_var(kTem1, [](int32_t) { return 400.0f; }, iz);
  uniform(e, e, e);
  // V1 of the last row moves too: y strain e everywhere.
  all_solid_but(0);
  STRCAL();
  for (int32_t i = 1; i <= kNxny; ++i) {
    EXPECT_TRUE(near(at(kEpst, i), e, 1e-5)) << i;
    if (ix_of(i) == 1) continue;  // the cyclic seam: a strain jump
    for (int32_t n : {kStrx, kStry, kStrz}) EXPECT_NEAR(at(n, i), 0.0f, 2e-8f) << n << " " << i;
  }

  // One strain alone at nu 0.3: A 1.3462, B 0.5769; divided by STIFFN, or by the DRH1 field.
  fresh();
  XCYCLE = true;
  all_solid_but(0);
  uniform(1.0e-3, 0.0, 0.0);
  ss::STIFFN = 2.0f;
  ITEM1 = 0;  // no temperature: EPST is not computed
  STRCAL();
  const double a = 0.7 / (1.3 * 0.4), b = 0.3 / (1.3 * 0.4);
  EXPECT_NEAR(a, 1.3462, 1e-4);
  EXPECT_NEAR(b, 0.5769, 1e-4);
  const int32_t i = cell(3, 2);
  EXPECT_TRUE(near(at(kStrx, i), a * 1.0e-3 / 2.0, 1e-5));
  EXPECT_TRUE(near(at(kStry, i), b * 1.0e-3 / 2.0, 1e-5));
  EXPECT_TRUE(near(at(kStrz, i), b * 1.0e-3 / 2.0, 1e-5));
  EXPECT_EQ(at(kEpst, i), kUnset);
  IDRH1 = kDrh1;
  fill_var(kDrh1, [](int32_t k) { return 0.5f * k; });
  STRCAL();
  EXPECT_TRUE(near(at(kStrx, i), a * 1.0e-3 / (0.5 * i), 1e-5));
}

TEST_F(Strains, OneCellWideAndFluidSlabs) {
  // NX = 1 on a Cartesian grid: EPSX 0, STRX not computed.
  NX = 1;
  NXNY = NXNYST = kNy;
  solid(IZ, {1, 2, 3});
  uniform(kEx, kEy, kEz);
  STRCAL();
  for (int32_t i = 1; i <= kNy; ++i) {
    EXPECT_EQ(at(kEpsx, i), 0.0f);
    EXPECT_EQ(at(kStrx, i), kUnset);
    EXPECT_NE(at(kStry, i), kUnset);
  }
  // A slab without solid cells: EPSX becomes 0, nothing else changes.
  fresh();
  uniform(kEx, kEy, kEz);
  STRCAL();
  for (int32_t i = 1; i <= kNxny; ++i) {
    EXPECT_EQ(at(kEpsx, i), 0.0f);
    for (int32_t n : {kEpsy, kEpsz, kEpst, kStrx, kStry, kStrz}) EXPECT_EQ(at(n, i), kUnset);
  }
}

}  // namespace
}  // namespace braxo::testing_support
