// The wind profile PROFIL: the surface layer of a 10 m/s reference wind against hand values, the
// guards of a still layer and of heights at or below the roughness, and on a small body-fitted
// box (2 x 2 x 3 cells, slab centres at 1, 11 and 1510 m) the renamed patches, the mass flux and
// velocity values of the first sweep, kept in the later sweeps, and the stop on a patch that is
// no face.
#include <gtest/gtest.h>

#include <cmath>

#include "apps/wind_profile.hpp"
#include "bfc/body_fitted_fixture.hpp"
#include "bfc/geometry_driver.hpp"
#include "control/run_state.hpp"
#include "rundata/patches/patch_tables.hpp"

namespace braxo {
namespace {

TEST(SurfaceLayer, TenMetresPerSecondByHand) {
  const SurfaceLayer s = surface_layer(10.0f);
  EXPECT_NEAR(s.ustar, 0.86000, 5E-5);
  EXPECT_NEAR(s.L, 1247.6, 0.1);
  EXPECT_NEAR(0.35 * s.ustar * s.L, 375.5, 0.05);
  struct Case {
    float z;
    double v;
  };
  // V(1) lies above the plain log law 2.5 u* ln(10) = 4.9506.
  const Case cases[] = {{10.0f, 10.000}, {1.0f, 4.9605}, {2000.0f, 26.280}, {1247.0f, 26.280},
                        {0.1f, 0.0},     {0.05f, 0.0},   {-3.0f, 0.0}};
  for (const Case& c : cases) EXPECT_NEAR(wind_speed(s, c.z), c.v, 2E-4 * std::max(1.0, c.v)) << c.z;
  // RG(5) left open: a still layer, no division by L = 0.
  const SurfaceLayer still = surface_layer(0.0f);
  EXPECT_EQ(still.ustar, 0.0f);
  EXPECT_EQ(still.L, 0.0f);
  EXPECT_EQ(wind_speed(still, 10.0f), 0.0f);
}

class WindBox : public testing_support::BodyFitted {
 protected:
  static constexpr int32_t kPatches = 40000, kVal = 42000, kPatchwise = 43000;
  static constexpr float kPlanes[4] = {0.0f, 2.0f, 20.0f, 3000.0f};
  static constexpr int32_t kUcrt = 9, kVcrt = 10, kWcrt = 11;

  void SetUp() override {
    BodyFitted::SetUp();
    lay_out_variables({{"P1", true, true}, {"P2", false, false}, {"U1", true, true},
                       {"U2", false, false}, {"V1", true, true}, {"V2", false, false},
                       {"W1", true, true}, {"W2", false, false}, {"UCRT", true, false},
                       {"VCRT", true, false}, {"WCRT", true, false}});
    grid(2, 2, 3);
    lay_out();
    for (int32_t k = 1; k <= 4; ++k)
      for (int32_t i = 1; i <= 3; ++i)
        for (int32_t j = 1; j <= 3; ++j)
          SETXYZ(XCORNR, YCORNR, ZCORNR, i, j, k, i - 1.0f, j - 1.0f, kPlanes[k - 1]);
    BGEOM(1);
    BGEOM(2);
    I0PAT = kPatches;
    patch("BFCN", 4, 2);  // NORTH, row 2
    patch("BFCS", 5, 1);  // SOUTH, row 1
    patch("IBFCI", 1, 1);
    patch("BFCX", 1, 1);  // no face
    patch("XBFC", 4, 2);
    covals({{kUcrt, 1.0f}, {kVcrt, 5.0f}, {kWcrt, 0.5f}});
    pwv_h0 = 0;
    pwv_h1 = NUMPAT;
    for (int32_t pv = PV_VMAS; pv <= PV_WRES; ++pv) {
      L0PWV[pv] = kPatchwise + 20 * pv;
      for (int32_t ip = 1; ip <= NUMPAT; ++ip)
        set_word_int(L0PWV[pv] + ip, kPatchwise + 200 + 20 * (5 * pv + ip));
    }
    BFCA = 1.2f;
    RG[5] = 10.0f;
    FSWEEP = ISWEEP = 1;
    VAL = -kVal;
    wind_profile_words() = WindProfileWords{};
    IGR = 1;
    ISC = 1;
    PROFIL(NX, NY, NZ);
  }
  static void patch(const char* name, float type, int32_t row) {
    ++NUMPAT;
    NAMPAT[NUMPAT] = name;
    const int64_t r = I0PAT + 10 * int64_t{NUMPAT - 1};
    const float words[10] = {static_cast<float>(NUMPAT), type, 1, 2, float(row), float(row), 1, 3, 1, 1};
    for (int k = 0; k < 10; ++k) F[r + 1 + k] = words[k];
  }
  // One COVAL value per variable, the same on every patch.
  static void covals(std::initializer_list<std::pair<int32_t, float>> values) {
    int32_t q = I0PAT + 10 * NUMPAT;
    for (auto [v, value] : values) {
      I0PHCV[v] = q;
      for (int32_t ip = 1; ip <= NUMPAT; ++ip) {
        F[q + 1] = static_cast<float>(ip);
        F[q + 2] = 1.0f;
        F[q + 3] = value;
        F[q + 4] = 0.0f;
        q += 4;
      }
      I0PHCL[v] = 4 * NUMPAT;
    }
    NPATCV = q - I0PAT;
    for (int32_t w = 1; w <= NPHI; ++w)
      if (I0PHCL[w] == 0) I0PHCV[w] = I0PAT + NPATCV;
  }
  static void on_patch(int32_t ip, int32_t iz) {
    IREG = ip;
    CURPAT = NAMPAT[ip];
    ITYPE = static_cast<int32_t>(F[I0PAT + 10 * (ip - 1) + 2]);
    IXF = 1;
    IXL = 2;
    IYF = IYL = static_cast<int32_t>(F[I0PAT + 10 * (ip - 1) + 5]);
    IZSTEP = IZ = iz;
  }
  // The value of column ix on the current patch's row.
  static float val(int32_t ix) { return F[kVal + IYF + (ix - 1) * NY]; }
  static float wind(float z) { return wind_speed(surface_layer(10.0f), z); }
  void values_at(int32_t ip, int32_t igr, int32_t isc, int32_t var) {
    IGR = igr;
    ISC = isc;
    INDVAR = var;
    for (int32_t iz = 1; iz <= 3; ++iz) {
      on_patch(ip, iz);
      std::fill(&F[kVal + 1], &F[kVal + 5], -9.0f);
      PROFIL(NX, NY, NZ);
      got_[iz - 1][0] = val(1);
      got_[iz - 1][1] = val(2);
    }
  }
  float got_[3][2] = {};
};

TEST_F(WindBox, PatchesRenamedForTheProfile) {
  EXPECT_EQ(NAMPAT[1], "BFTN");
  EXPECT_EQ(NAMPAT[2], "BFTS");
  EXPECT_EQ(NAMPAT[3], "IBFTI");
  EXPECT_EQ(NAMPAT[5], "XBFC") << "only the leading characters";
  EXPECT_EQ(NAMSUB, "profil");
}

TEST_F(WindBox, MassFluxOfTheFirstSweepIsKept) {
  const float heights[3] = {1.0f, 11.0f, 1510.0f};
  values_at(1, 13, 13, 1);
  EXPECT_NEAR(RG[40], 1247.6f, 0.1f);
  EXPECT_NEAR(RG[36], 375.5f, 0.05f);
  float first[3][2];
  for (int iz = 0; iz < 3; ++iz) {
    for (int ix = 0; ix < 2; ++ix) {
      // The wind blows along -y: it enters through the north boundary, BFCA*V(z) per unit area.
      EXPECT_NEAR(got_[iz][ix], 1.2f * wind(heights[iz]), 1E-4) << "slab " << iz + 1;
      first[iz][ix] = got_[iz][ix];
    }
  }
  EXPECT_NEAR(got_[2][0], 1.2 * 26.280, 1E-3) << "above L: the capped speed";
  values_at(2, 13, 13, 1);
  EXPECT_NEAR(got_[1][0], -first[1][0], 1E-5) << "SOUTH is the low side";

  // Later sweeps: another wind and other COVALs, the same values.
  ISWEEP = 2;
  RG[5] = 20.0f;
  covals({{kUcrt, 7.0f}, {kVcrt, 5.0f}, {kWcrt, 3.0f}});
  values_at(1, 13, 13, 1);
  for (int iz = 0; iz < 3; ++iz)
    for (int ix = 0; ix < 2; ++ix) EXPECT_EQ(got_[iz][ix], first[iz][ix]) << "slab " << iz + 1;
}

TEST_F(WindBox, VelocitiesAlongTheGridDirections) {
  const float heights[3] = {1.0f, 11.0f, 1510.0f};
  values_at(1, 13, 13, 5);  // V1: the wind along -y
  for (int iz = 0; iz < 3; ++iz) EXPECT_NEAR(got_[iz][1], -wind(heights[iz]), 1E-4);
  values_at(1, 13, 13, 3);  // U1: the x component of UCRT
  for (int iz = 0; iz < 3; ++iz) EXPECT_NEAR(got_[iz][0], 1.0f, 1E-5);
  values_at(1, 13, 13, 7);  // W1: WCRT
  EXPECT_NEAR(got_[1][0], 0.5f, 1E-5);
  values_at(1, 13, 13, 12);  // no velocity: no value
  EXPECT_EQ(got_[1][0], -9.0f);
  values_at(3, 11, 2, 5);  // initial values of an IBFT patch
  EXPECT_NEAR(got_[0][0], -wind(1.0f), 1E-4);
  EXPECT_NEAR(got_[2][1], -wind(1510.0f), 1E-4);
}

TEST_F(WindBox, MassFluxOnAPatchThatIsNoFaceStops) {
  runs_left();
  IGR = 13;
  ISC = 13;
  INDVAR = 1;
  on_patch(4, 1);
  EXPECT_EQ(stop_code([] { PROFIL(NX, NY, NZ); }), 2);
  EXPECT_TRUE(shown(" PROFIL: CALL DISALLOWED.                ")) << shown_lines();
  EXPECT_TRUE(shown(" ONLY PATCHES OF TYPES; \"EAST\",...,\"LOW\" ")) << shown_lines();
  EXPECT_TRUE(shown(" ARE PERMITTED.                          ")) << shown_lines();
}

}  // namespace
}  // namespace braxo
