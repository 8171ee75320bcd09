// The furnace module FURNGR and its annular burners COALIN on the 4 x 3 slab of cells 0.1 m
// square: the grid limits, the harmonic averaging of the phase fractions, the friction-wall and
// tube-bank coefficients, the burner's inflow against the areas of its circles, its swirl, and
// the porosities of the blockage shape.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "apps/annular_burners.hpp"
#include "models/patches/inlet_shapes.hpp"
#include "models/patches/patch_slab.hpp"
#include "util/scoped_word.hpp"

namespace braxo {
namespace {

class Furnace : public testing_support::PatchSlab {
 protected:
  static constexpr float kSide = 0.1f;
  void SetUp() override {
    PatchSlab::SetUp();
    furnace_words = FurnaceWords{};
    NULLPR = true;
    LUSCRN = kPrintUnit;
    int32_t next = 14000;
    for (int32_t* k : {&KXXG, &KXXU, &KYYG, &KYYV, &KZZW, &KXYAH, &KXYGR5, &KXYGR6, &KXYGR7,
                       &KXYGR8, &KXYGR9, &XYGR10}) {
      *k = next;
      next += 20;
    }
    for (int i = 1; i <= kNx; ++i) {
      F[KXXG + i] = (i - 0.5f) * kSide;
      F[KXXU + i] = i * kSide;
    }
    for (int i = 1; i <= kNy; ++i) {
      F[KYYG + i] = (i - 0.5f) * kSide;
      F[KYYV + i] = i * kSide;
    }
    for (int i = 1; i <= kNz; ++i) F[KZZW + i] = i * kSide;
    fill(KXYAH, [](int) { return kSide * kSide; });
  }
  void TearDown() override {
    furnace_words = FurnaceWords{};
    NULLPR = false;
    PatchSlab::TearDown();
  }
  static float written(int32_t section, const char* patch, int32_t v, int i) {
    return group13(FURNGR, section, patch, v, i);
  }
};

TEST_F(Furnace, GridLimits) {
  {
    const ScopedWord nx(NX, 20), ny(NY, 30), nz(NZ, 5);
    IGR = 1;
    ISC = 1;
    EXPECT_EQ(stop_of([] { FURNGR(); }), 2);
    EXPECT_TRUE(stopped_with("** CHANGE MX TO"));
    EXPECT_FALSE(stopped_with("** CHANGE MY TO"));
    EXPECT_FALSE(stopped_with("** CHANGE MZ TO"));
  }
  TearDown();
  SetUp();
  const ScopedWord nx(NX, 18), ny(NY, 37), nz(NZ, 9);
  IGR = 1;
  ISC = 1;
  EXPECT_EQ(stop_of([] { FURNGR(); }), -1);
}

TEST_F(Furnace, HarmonicAveragingOfThePhaseFractions) {
  IGR = 1;
  ISC = 1;
  ISLN[stdvar::R1] = 6;
  ISLN[stdvar::R2] = 5;
  FURNGR();
  EXPECT_EQ(ISLN[stdvar::R1], 78);
  EXPECT_EQ(ISLN[stdvar::R2], 78);
  ISLN[stdvar::R1] = 26;
  ISLN[stdvar::R2] = 5;
  FURNGR();
  EXPECT_EQ(ISLN[stdvar::R1], 26);
  EXPECT_EQ(ISLN[stdvar::R2], 5);
}

// Plug flow at 5 m/s of a gas of density 1 across tubes 0.05 m across: Re 12500,
// Nu = 0.26 Re^0.6 0.7^0.333 = 66.30, the coefficient 4 Nu 0.03/(0.05 1000) = 0.15913.
TEST_F(Furnace, WallAndTubeBankCoefficients) {
  FurnaceSettings& s = furnace_words.settings;
  s.DTUBE = 0.05f;
  s.MUWALL = 2.0E-5f;
  s.PRWALL = 0.7f;
  s.KWALL = 0.03f;
  CP1 = 1000.0f;
  DEN1 = -1;
  fill(KRHO1, [](int) { return 1.0f; });
  fill(M0F[stdvar::U1], [](int) { return 3.0f; });
  fill(M0F[stdvar::V1], [](int) { return 5.0f; });
  fill(M0F[stdvar::W1], [](int) { return 0.0f; });
  const double nu = 0.26 * std::pow(12500.0, 0.6) * std::pow(0.7, 0.333);
  EXPECT_NEAR(nu, 66.30, 0.005);
  EXPECT_NEAR(written(1, "HTE1", stdvar::H1, 5), 0.15913, 2E-5);
  EXPECT_NEAR(written(1, "HTL1", stdvar::H1, 5),
              4 * 0.26 * std::pow(0.05 * 5.83095 / 2E-5, 0.6) * std::pow(0.7, 0.333) * 0.03 / 50,
              2E-5) << "across z: sqrt(U1^2 + V1^2)";
  EXPECT_EQ(written(1, "HTN1", stdvar::H1, 5), 0.0f);
  EXPECT_NEAR(written(1, "HWWALL", stdvar::U1, 5), 0.5 * 3.0, 1E-6);
  EXPECT_EQ(written(1, "HWWALL", stdvar::V1, 5), -88.0f) << "left as handed over";
  s.MUWALL = 0.0f;
  EXPECT_EQ(stop_of([] { written(1, "HTE1", stdvar::H1, 5); }), 1);
  EXPECT_TRUE(stopped_with("FURNGR: MUWALL = 0.000000 is not positive at the tube-bank patch HTE1"));
}

// One burner at the centre of cell (3, 2): the inflow of its jet and two annuli is the mass flux
// of each times its area, its swirl is 0 on its axis.
TEST_F(Furnace, AnnularBurnerInflow) {
  FurnaceSettings& s = furnace_words.settings;
  s.ANNINL = true;
  s.XCB = {0.25f, 5.0f, 5.0f, 5.0f, 5.0f, 5.0f};
  s.YCB = {0.15f, 5.0f, 5.0f, 5.0f, 5.0f, 5.0f};
  s.DIAT = 0.05f;
  s.DIAP = 0.1f;
  s.DIAS = 0.19f;
  s.XCOFA1 = s.XCOFA2 = s.YCOFA1 = s.YCOFA2 = 5.0f;
  s.FGIN1 = 3.0f;
  s.FGIN2 = 2.0f;
  s.FGIN3 = 1.0f;
  s.OMEGT = s.OMEGP = s.OMEGS = 10.0f;
  s.WCOAL = 7.0f;
  s.G71 = 2.0f;
  IGR = 1;
  ISC = 2;
  COALIN();
  const double pi = std::numbers::pi;
  const double inflow = 3.0 * pi * 0.05 * 0.05 / 4 + 2.0 * pi * (0.01 - 0.0025) / 4 +
                        1.0 * pi * (0.19 * 0.19 - 0.01) / 4;
  double sum = 0.0, coefficients = 0.0;
  for (int i = 1; i <= kNxny; ++i) {
    sum += written(12, "BURN1", stdvar::P1, i);
    coefficients += written(1, "CBURN1", stdvar::U1, i);
  }
  EXPECT_NEAR(sum, inflow, 0.01 * inflow);
  EXPECT_NEAR(coefficients, inflow, 0.01 * inflow);
  const int axis = cell(3, 2);
  EXPECT_EQ(written(12, "BURN1", stdvar::U1, axis), 0.0f);
  EXPECT_EQ(written(12, "BURN1", stdvar::V1, axis), 0.0f);
  EXPECT_GT(written(12, "BURN1", stdvar::U1, cell(3, 1)), 0.0f) << "counter-clockwise about +z";
  EXPECT_NEAR(written(12, "BURN1", stdvar::W2, axis), 7.0, 1E-5);
  EXPECT_EQ(written(12, "BURN1", stdvar::W2, cell(1, 1)), 0.0f) << "no primary flow";
  // A name of no burner or port leaves the coefficient as handed over.
  EXPECT_EQ(written(1, "NOBURNER", stdvar::U1, axis), -88.0f);
  EXPECT_NEAR(written(1, "NOBURNER", stdvar::P1, axis), 2.0 * density(axis), 1E-5);
  // The diameters must increase.
  s.DIAP = 0.2f;
  IGR = 1;
  ISC = 2;
  EXPECT_EQ(stop_of([] { COALIN(); }), 1);
  EXPECT_TRUE(stopped_with("set DIAT < DIAP < DIAS in set FURN"));
}

// The porosities of the blockage shape, at least 1 % where a cell is nearly closed, and the
// material index of the closed cells; other variables keep their initial values.
TEST_F(Furnace, PorositiesOfTheBlockage) {
  FurnaceSettings& s = furnace_words.settings;
  s.JBCOPT = 2;
  s.GTHETA = 30.0f;
  // The line y = 0.11 + (z - 0.2) tan 30 cuts a corner off the cells of row 2 in slab 2: the
  // part below it is 0.0173 x 0.01 / 2 of their 0.01 m2, 0.00866; row 3 lies above it.
  s.POINTY = 0.11f;
  s.POINTZ = 0.2f;
  VPOR = kC1;
  IPRPS = kC2;
  FurnaceSection a1{}, a2{}, a3{};
  const float yv[] = {0.1f, 0.2f, 0.3f}, zw[] = {0.1f, 0.2f, 0.3f};
  SHPFRC(a1, a2, a3, yv, zw, 2, 30.0f, true, 0.11f, 0.2f, 1, kNy, 2, 2, kNy, kNz, 0);
  EXPECT_NEAR(a1[kNy + 1], 0.00866, 1E-5);
  EXPECT_EQ(a1[kNy + 2], 0.0f);
  IGR = 11;
  ISC = 1;
  for (const int32_t v : {kC1, kC2, kC3}) {
    INDVAR = v;
    fill(kVal, [](int) { return 0.005f; });
    COALIN();
    for (int i = 1; i <= kNxny; ++i) {
      const float open = a1[static_cast<size_t>(kNy + (i - 1) % kNy)];
      float expected = 0.005f;
      if (v == kC1) expected = open > 0.0f && open < 0.01f ? 0.01f : open;
      if (v == kC2) expected = open < 1.0E-5f ? 198.0f : -1.0f;
      EXPECT_EQ(val(i), expected) << "variable " << v << " cell " << i << " open " << open;
    }
  }
}

}  // namespace
}  // namespace braxo
