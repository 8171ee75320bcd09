// The wall functions on a fabricated wall patch (the south row of the slab): the skin friction
// of laws 1, 2, 3 and 5 with the wall generation, the coefficient of a velocity and of a scalar,
// and the stops of the laws that have no defined result.
#include "models/turbulence/wall_functions.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "util/messages/stop.hpp"
#include "ke_slab.hpp"
#include "models/turbulence/wall_law.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "util/access/patchwise_access.hpp"

namespace braxo {
namespace {

class WallFunctions : public testing_support::KeSlab {
 protected:
  static constexpr float kNu = 1.0E-5f;  // laminar kinematic viscosity
  static constexpr float kY = 0.01f;     // wall distance of the cell centres
  int32_t wall_ = 0;

  void SetUp() override {
    KeSlab::SetUp();
    use_flag_words();
    I0PAT = 16000;
    NUMPAT = 0;
    wall_ = testing_support::append_patch_record("WALLS", TYPE_SWALL, {1, 4, 1, 1, 1, 3, 1, 1});
    CURPAT = "WALLS";
    IREG = wall_;
    IRWALL = 16500;
    NMWALL = 1;
    F[IRWALL + 1] = static_cast<float>(wall_);
    NDSKN = 16600;
    pwv_h0 = 0;
    pwv_h1 = 0;
    pwv_h2 = 1;
    for (int32_t n : {PV_GENR, PV_DISS, PV_SKIN, PV_RLVL, PV_STRS, PV_RCDS, PV_YPLS}) {
      L0PWV[n] = 17000 + 10 * n;
      set_word_int(L0PWV[n] + 1, 17400 + 20 * n);
    }
    IXF = 1, IXL = kNx, IYF = IYL = 1;
    // The slab IZ = 2 block of each store: 4 cells.
    for (int c = 1; c <= 4; ++c) {
      pv(PV_RLVL, c) = 1.0f + c;  // 2, 3, 4, 5
      pv(PV_RCDS, c) = 1.0f / kY;
      pv(PV_SKIN, c) = 0.003f;
    }
    fill(KD11, [](int) { return kNu / kY; });
    fill(-VIST, [](int) { return 1.0E-3f; });
    fill(M0F[stdvar::KE], [](int) { return 0.04f; });
    IGR = 1;
    ISC = 2;
    GXWFUN();
    IGR = 13;
  }
  static float& pv(int32_t n, int c) { return F[L0PVAR(n, 1, 0) + c]; }
  static int slab_cell(int c) { return (c - 1) * kNy + 1; }
  // FNSKIN with law `law` through the coefficient section of the patch.
  static void skin(int law) {
    ISC = law + 1;
    FNSKIN();
  }
};

TEST_F(WallFunctions, SkinFrictionOfEachLaw) {
  // Law 1: the power law at RE = U*y/nu.
  skin(1);
  for (int c = 1; c <= 4; ++c) {
    const double re = (1.0 + c) * kY / kNu;
    EXPECT_NEAR(pv(PV_SKIN, c), 0.0395 * std::pow(re, -0.25), 1.0E-7) << c;
    EXPECT_NEAR(pv(PV_STRS, c), (1.0 + c) * (1.0 + c) * pv(PV_SKIN, c), 1.0E-6);
  }
  // Law 2 converged is the log law's root; with ISKINA = -5 the previous value stays.
  ISKINA = 45;
  skin(2);
  float e = 0.0f;
  for (int c = 1; c <= 4; ++c) {
    const float re = (1.0f + c) * kY / kNu;
    EXPECT_NEAR(pv(PV_SKIN, c), WFSOLV(re, 50, 0, false, 0.0f, e), 1.0E-6f) << c;
    EXPECT_NEAR(pv(PV_YPLS, c), std::sqrt(pv(PV_SKIN, c)) * re, 1.0E-2f);
  }
  ISKINA = -5;
  pv(PV_SKIN, 1) = 0.001f;
  skin(2);
  EXPECT_NEAR(pv(PV_SKIN, 1), 0.001f, 1.0E-8f);
  // Law 3: the log law on the velocity scale sqrt(KE).
  skin(3);
  const double c4 = std::pow(CMUCD, 0.25), q = 0.2;
  const double yplus = c4 * q * kY / kNu;
  for (int c = 1; c <= 4; ++c) {
    const double s = c4 * AK * q / (std::log(1.01 + EWAL * yplus) * (1.0 + c));
    EXPECT_NEAR(pv(PV_SKIN, c), s, 1.0E-5 * s) << c;
  }
  // Law 5: the fully rough wall, roughness 1 mm at 10 mm.
  WALLA = 0.001f;
  skin(5);
  EXPECT_NEAR(pv(PV_SKIN, 2), std::pow(AK / std::log(10.0), 2), 1.0E-6);
  EXPECT_EQ(NAMFUN, "fnskin");
}

TEST_F(WallFunctions, WallGenerationGoesToTheGenerationStore) {
  // The flag comes from a TLPX1..3 wall COVAL; set here as the start-up would.
  const_cast<WallConstants&>(wall_constants()).wall_generation = true;
  ENUT = 0.0f;
  skin(3);
  for (int c = 1; c <= 4; ++c) {
    const double w = pv(PV_STRS, c) * (1.0 + c);
    const double g = 0.5 * w / kY / (1.0E-3 + TINY);
    EXPECT_NEAR(cell(kGen, slab_cell(c)), g, 1.0E-5 * g);
    EXPECT_EQ(pv(PV_DISS, c), cell(kGen, slab_cell(c)));
    const double taudke = std::sqrt(CMUCD);
    const double lg = std::log(1.01 + EWAL * std::pow(CMUCD, 0.25) * 0.2 * kY / kNu);
    EXPECT_NEAR(pv(PV_GENR, c), w - std::pow(taudke * 0.04, 1.5) * lg / AK, 1.0E-5 * w);
  }
}

TEST_F(WallFunctions, VelocityAndScalarCoefficients) {
  skin(1);
  fill(-CO, [](int) { return 0.0f; });
  // U is parallel to the south wall and lies between the patch's cells: face means.
  INDVAR = stdvar::U1;
  FNCOEF(1.0f, 1.0f, true);
  const auto sr = [&](int c) { return pv(PV_SKIN, c) * pv(PV_RLVL, c); };
  for (int c = 1; c <= 3; ++c) EXPECT_NEAR(cell(CO, slab_cell(c)), 0.5f * (sr(c) + sr(c + 1)), 1E-7f);
  EXPECT_EQ(cell(CO, slab_cell(4)), cell(CO, slab_cell(3))) << "the last face takes the one before";
  // W is parallel but has no neighbour in the slab: its own s*R, never lowering CO.
  fill(-CO, [](int i) { return i == 1 ? 1.0f : 0.0f; });
  INDVAR = stdvar::W1;
  FNCOEF(1.0f, 1.0f, true);
  EXPECT_EQ(cell(CO, 1), 1.0f);
  EXPECT_FLOAT_EQ(cell(CO, slab_cell(2)), sr(2));

  // A scalar with sigma = sigma_t under law 2: PJ = 0, transfer number s/sigma_t.
  ISKINA = 45;
  skin(2);
  fill(-CO, [](int) { return 0.0f; });
  INDVAR = 16;
  NAME[16] = "C1";
  ISC = 3;
  FNCOEF(0.9f, 0.9f, false);
  for (int c = 1; c <= 4; ++c)
    EXPECT_NEAR(cell(CO, slab_cell(c)), pv(PV_SKIN, c) / 0.9f * pv(PV_RLVL, c), 1.0E-7f);
  // Law 1 of a scalar: s*sigma^-0.667 (sigma = 0.7, sigma_t = 0.9).
  skin(1);
  fill(-CO, [](int) { return 0.0f; });
  ISC = 2;
  FNCOEF(0.7f, 0.9f, false);
  EXPECT_NEAR(cell(CO, slab_cell(1)), pv(PV_SKIN, 1) * std::pow(0.7f, -0.667f) * 2.0f, 1E-7f);
}

TEST_F(WallFunctions, LawsWithoutAResultStopNamingThePatch) {
  runs_left();
  LUSCRN = kPrintUnit;
  EXPECT_THROW(skin(4), RunStop);  // law 4 as the first wall call of the iteration
  WALLA = 0.02f;                   // rough beyond the wall distance 0.01
  EXPECT_THROW(skin(5), RunStop);
  // A TLPX4 enthalpy value without a wall temperature: without TMP1 a termination, with TMP1
  // but no COVAL of it for the patch a stop naming the patch.
  INDVAR = stdvar::H1;
  NAME[stdvar::H1] = "H1";
  ISC = 16;
  EXPECT_THROW(GXWFUN(), RunStop);
  lay_out({{stdvar::KE, "KE", store(1), true}, {27, "TMP1", store(26), false}});
  EXPECT_THROW(GXWFUN(), RunStop);
  const std::vector<std::string> lines = printed();
  EXPECT_TRUE(testing_support::has_line(lines, "Wall patch WALLS: TLPX4 is the first wall call"));
  EXPECT_TRUE(testing_support::has_line(lines, "needs a roughness height below the wall"));
  EXPECT_TRUE(testing_support::has_line(lines, "VAL=TLPX4 for H1 requires STORE(TMP1)"));
  EXPECT_TRUE(testing_support::has_line(lines, "Wall patch WALLS: VAL=TLPX4 for H1 needs a COVAL"));

}

// In a CCM run the wall velocity of a marked wall patch is UNWFUN's: without Cartesian
// velocity components every wall cell's relative speed is 0 when the skin friction is formed.
TEST_F(WallFunctions, CcmHandsTheWallVelocityOver) {
  CCM = true;
  IR1 = 1, IR2 = NUMPAT;
  PBSET(wall_);
  ASSERT_TRUE(PBTEST(wall_));
  INDVAR = stdvar::U1;
  ISC = 2;
  GXWFUN();
  for (int c = 1; c <= 4; ++c) EXPECT_EQ(pv(PV_RLVL, c), 0.0f) << c;
}

}  // namespace
}  // namespace braxo
