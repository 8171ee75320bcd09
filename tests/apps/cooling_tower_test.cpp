// The cooling tower NOFUGR and its wind profile PROFIL: the moist-air relations and the ambient
// state by hand, the surface layer against its worked values; on the 4 x 3 x 3 patch slab the
// transfer fields (a Lewis factor of 1 gives GHFS = GHST), the water march down a fabricated
// zone by hand with and without evaporation, the radial water distributions, the zone
// coefficients in still air and where no rule applies, and the stops of bad settings.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "apps/cooling_tower.hpp"
#include "apps/wind_profile.hpp"
#include "bfc/geometry_access.hpp"
#include "bfc/geometry_storage.hpp"
#include "models/patches/patch_slab.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"
#include "util/access/storage_access.hpp"

namespace braxo {
namespace {

using namespace moist_air;

TEST(MoistAir, RelationsAndAmbientStateByHand) {
  EXPECT_NEAR(saturation_pressure(20.0f), 2339.0, 0.002 * 2339.0);
  const double ps = saturation_pressure(30.0f), p = 101325.0;
  const double cs = 18.02 * ps / ((p - ps) * 28.97 + 18.02 * ps);
  EXPECT_NEAR(saturation_fraction(30.0f, 101325.0f), cs, 1.0E-6);
  EXPECT_NEAR(enthalpy(0.01f, 25.0f), 0.01 * 2501300 + (0.99 * 1004.832 + 0.01 * 1800.3) * 25.0,
              0.05);
  const double m = 1.0 / (0.99 / 28.97 + 0.01 / 18.02);
  EXPECT_NEAR(density(0.01f, 25.0f, 101325.0f), 101325.0 * m / (298.0 * 8314.0), 1.0E-5);
  const AmbientState a = ambient_state(101325.0f, 30.0f, 20.0f);
  EXPECT_NEAR(a.x, 0.010811, 2.0E-6);
  EXPECT_NEAR(a.camb, 0.010811 / 1.010811, 2.0E-6);
  EXPECT_NEAR(a.hamb, enthalpy(a.camb, 30.0f), 1.0E-2);
}

// RG(5) 10: u* 0.86000, L 1247.6 m; the wind 10.000 at 10 m, 4.9605 at 1 m (the log law alone
// gives 4.9506), capped at 26.280 above L; no wind without a reference wind or at the roughness.
TEST(WindProfile, SurfaceLayerAgainstWorkedValues) {
  const SurfaceLayer s = surface_layer(10.0f);
  EXPECT_NEAR(s.ustar, 0.86000, 1.0E-5);
  EXPECT_NEAR(s.length, 1247.6, 0.1);
  EXPECT_NEAR(0.35 * s.ustar * s.length, 375.5, 0.05);
  EXPECT_NEAR(layer_wind(s, 10.0f), 10.000, 1.0E-4);
  EXPECT_NEAR(layer_wind(s, 1.0f), 4.9605, 1.0E-4);
  EXPECT_NEAR(layer_wind(s, 2000.0f), 26.280, 1.0E-3);
  EXPECT_EQ(layer_wind(s, 0.1f), 0.0f);
  const SurfaceLayer calm = surface_layer(0.0f);
  EXPECT_EQ(calm.length, 0.0f);
  EXPECT_EQ(layer_wind(calm, 10.0f), 0.0f);
}

class Tower : public testing_support::PatchSlab {
 protected:
  static constexpr int32_t kTair = 17, kTwtr = 18, kWflr = 19, kAirf = 20, kGcst = 21,
                           kGhst = 22, kAcst = 23, kAlfa = 24, kGhfs = 25, kBeta = 26,
                           kHtcf = 27, kMtcf = 28, kGq = 29, kWevp = 30;
  static constexpr int32_t kArea = 13000;
  void SetUp() override {
    PatchSlab::SetUp();
    cooling_tower_words = CoolingTowerWords{};
    NUMPAT = 0;
    NULLPR = true;
    lay_out_slab(2);
    IAHZ = kArea;
    fill(IAHZ, [](int) { return 0.5f; });
    RG[1] = 2.0f;    // WFLR
    RG[2] = 101325.0f;
    RG[3] = 20.0f;   // TAMB
    RG[4] = 15.0f;
    RG[18] = 40.0f;  // TINI
    RG[30] = 1.0f;   // Lewis factor
    IG[1] = 2;
    IG[2] = 2;
    IGR = 1;
    ISC = 3;
    NOFUGR();
    ISC = 2;
    NOFUGR();
  }
  void TearDown() override {
    cooling_tower_words = CoolingTowerWords{};
    for (int k = 1; k <= 40; ++k) RG[k] = 0.0f, IG[k] = 0;
    for (int k = 1; k <= 8; ++k) LG[k] = false;
    PatchSlab::TearDown();
  }
  static void lay_out_slab(int32_t iz) {
    IZ = IZSTEP = iz;
    lay_out({{1, "P1", store(1), true},        {3, "U1", store(2), true},
             {5, "V1", store(3), true},        {7, "W1", store(4), true},
             {14, "H1", store(9), true},       {kC1, "C1", store(10), true},
             {kTair, "TAIR", store(20), false}, {kTwtr, "TWTR", store(21), false},
             {kWflr, "WFLR", store(22), false}, {kAirf, "AIRF", store(23), false},
             {kGcst, "GCST", store(24), false}, {kGhst, "GHST", store(25), false},
             {kAcst, "ACST", store(26), false}, {kAlfa, "ALFA", store(27), false},
             {kGhfs, "GHFS", store(28), false}, {kBeta, "BETA", store(29), false},
             {kHtcf, "HTCF", store(30), false}, {kMtcf, "MTCF", store(31), false},
             {kGq, "GQ", store(32), false},     {kWevp, "WEVP", store(33), false}});
  }
  // Cell i of slab iz of variable n.
  static float& at(int32_t n, int32_t iz, int i) {
    return F[F_slab(n, iz) + i];
  }
  static int32_t F_slab(int32_t n, int32_t iz) { return M0F[n] + (iz - IZ) * kNfm; }
  static void fill_slab(int32_t n, int32_t iz, float v) {
    for (int i = 1; i <= kNxny; ++i) at(n, iz, i) = v;
  }
};

TEST_F(Tower, LewisFactorOneGivesTheSaturatedEnthalpy) {
  lay_out_slab(1);
  fill_slab(kTwtr, 1, 35.0f);
  fill_slab(kTair, 1, 25.0f);
  fill_slab(kC1, 1, 0.012f);
  fill_slab(kBeta, 1, 0.3f);
  IGR = 19;
  ISC = 3;
  ISWEEP = 3;
  NOFUGR();
  const int in_zone = cell(3, 2), outside = cell(3, 3);
  EXPECT_NEAR(at(kGhfs, 1, in_zone), at(kGhst, 1, in_zone), 1.0E-3 * at(kGhst, 1, in_zone));
  float tw = 35.0f;
  EXPECT_NEAR(at(kGcst, 1, in_zone), saturation_fraction(tw, 101325.0f), 1.0E-7);
  EXPECT_EQ(at(kGhfs, 1, outside), 0.0f) << "rows above the zone are left alone";
}

// The water falls through the two slabs of the zone: each takes the slab above's water (TINI and
// RG(1) entering) less what it evaporates and cools by dT = (GQ A - E c_w T) / (WFLR c_w).
TEST_F(Tower, WaterMarchByHand) {
  for (bool no_evaporation : {false, true}) {
    LG[6] = no_evaporation;
    for (int iz = 1; iz <= 3; ++iz) {
      fill_slab(kTwtr, iz, 35.0f);
      fill_slab(kWflr, iz, 2.0f);
      fill_slab(kGcst, iz, 0.03f);
      fill_slab(kC1, iz, 0.01f);
      fill_slab(kBeta, iz, 0.5f);
      fill_slab(kGq, iz, 10000.0f);
      fill_slab(kWevp, iz, -1.0f);
    }
    IGR = 19;
    ISC = 7;
    ISWEEP = 5;
    LSWEEP = 100;
    NOFUGR();
    EXPECT_EQ(IZSTEP, 1);
    IZSTEP = IZ;
    double t_above = 40.0, w_above = 2.0;
    for (int iz = 2; iz >= 1; --iz) {
      const double a = 0.5;
      const double e = no_evaporation ? 0.0 : a * 0.02 * (0.5 / 0.99) / 0.97;
      const double dt = (10000.0 * a - e * 4179.0 * 35.0) / (2.0 * 4179.0);
      const double t = std::min(std::max(t_above - dt, 20.0), 40.0);
      const int i = cell(2, 2);
      EXPECT_NEAR(at(kTwtr, iz, i), t, 1.0E-4) << iz << no_evaporation;
      EXPECT_NEAR(at(kWflr, iz, i), w_above - e, 1.0E-6) << iz;
      EXPECT_NEAR(at(kWevp, iz, i), no_evaporation ? -1.0 : e, 1.0E-8) << iz;
      EXPECT_EQ(at(kTwtr, iz, cell(2, 3)), 35.0f) << "rows above the zone keep their water";
      t_above = t;
      w_above -= e;
    }
    EXPECT_EQ(at(kTwtr, 3, cell(2, 2)), 40.0f) << "the slab above holds the entering water";
  }
  // A water temperature below TAMB is raised to it.
  fill_slab(kGq, 2, 1.0E6f);
  NOFUGR();
  EXPECT_EQ(at(kTwtr, 2, cell(1, 1)), 20.0f);
}

// The totals against the test's own sums over the zone (U1 solved: the factor 2): the outlet at
// slab 1, the air side at the top slab of the zone.
TEST_F(Tower, PerformanceTotalsAreTheZoneSums) {
  IGR = 19;
  ISC = 6;
  ISWEEP = 2;
  FIINIT[1] = READFI;
  double area = 0, heat = 0, water = 0, air = 0, warm = 0, vapour = 0, dry = 0;
  for (int iz = 1; iz <= 2; ++iz) {
    lay_out_slab(iz);
    fill(M0F[kTwtr], [](int i) { return 25.0f + 0.5f * i; });
    fill(M0F[kWflr], [](int i) { return 1.5f + 0.01f * i; });
    fill(M0F[stdvar::W1], [](int i) { return 0.8f + 0.02f * i; });
    fill(M0F[kC1], [](int i) { return 0.01f + 0.001f * i; });
    fill(M0F[14], [](int i) { return 1000.0f * i; });
    for (int ix = 1; ix <= kNx; ++ix) {
      for (int iy = 1; iy <= 2; ++iy) {
        const int i = cell(ix, iy);
        if (iz == 1) {
          area += 0.5;
          heat += 0.5 * (25.0 + 0.5 * i);
          water += 0.5 * (1.5 + 0.01 * i);
        } else {
          const double m = density(i) * (0.8 + 0.02 * i) * 0.5;
          air += m;
          warm += m * 1000.0 * i;
          vapour += m * (0.01 + 0.001 * i);
          dry += m * (1.0 - (0.01 + 0.001 * i));
        }
      }
    }
    NOFUGR();
  }
  const TowerTotals& t = cooling_tower_words.totals;
  const AmbientState& a = cooling_tower_words.ambient;
  EXPECT_NEAR(t.area, 2.0 * area, 1.0E-5);
  EXPECT_NEAR(t.toutlet, heat / area, 1.0E-4);
  EXPECT_NEAR(t.water_out, 2.0 * water, 1.0E-5);
  EXPECT_NEAR(t.airmsflx, 2.0 * air, 1.0E-4);
  EXPECT_NEAR(t.airwrmup, 2.0 * warm, 1.0);
  EXPECT_NEAR(t.dryairmf, 2.0 * dry, 1.0E-4);
  EXPECT_NEAR(t.conloss, 2.0 * vapour - a.camb * 2.0 * air, 1.0E-5);
  EXPECT_NEAR(t.watcool, 2.0 * 4179.0 * 2.0 * area * (40.0 - heat / area), 1.0);
  EXPECT_NEAR(t.watevapr, 100.0 * t.conloss / t.water_out, 1.0E-4);
}

TEST_F(Tower, RadialWaterDistributions) {
  lay_out_slab(1);
  IG[2] = 3;
  LG[3] = LG[4] = true;
  RG[27] = 30.0f;  // TOPFR: rows 10 wide, centres at 5, 15, 25
  IGR = 19;
  ISC = 3;
  ISWEEP = 1;
  FIINIT[1] = READFI;  // no first-sweep fields
  fill_slab(kWflr, 1, -1.0f);
  NOFUGR();
  EXPECT_EQ(at(kWflr, 1, cell(1, 1)), -1.0f) << "neither law: nothing written";
  LG[7] = true;
  NOFUGR();
  for (int iy = 1; iy <= 3; ++iy)
    EXPECT_NEAR(at(kWflr, 1, cell(2, iy)), 0.6 * 2.0 * (1.0 + (10.0 * iy - 5.0) / 30.0), 1.0E-5);
  LG[8] = true;
  NOFUGR();
  for (int iy = 1; iy <= 3; ++iy)
    EXPECT_NEAR(at(kWflr, 1, cell(2, iy)),
                0.35252 * 2.0 * (1.0 + std::pow(10.0 * iy - 5.0, 1.3) / 30.0), 1.0E-5);
}

TEST_F(Tower, ZoneCoefficientsStayFinite) {
  fill_slab(kAirf, 2, 0.0f);  // still air
  fill_slab(kWflr, 2, 2.0f);
  fill_slab(kGcst, 2, 0.03f);
  fill_slab(kC1, 2, 0.01f);
  RG[14] = 0.3f;
  RG[15] = 0.7f;
  current_patch("RAIN1");
  IGR = 13;
  ISC = 2;
  INDVAR = kC1;
  NOFUGR();
  for (int i = 1; i <= kNxny; ++i) EXPECT_TRUE(std::isfinite(co(i))) << i;
  // Section 7 at a patch where no rule applies: W1 with U1 solved.
  current_patch("INLET1");
  ISC = 7;
  INDVAR = stdvar::W1;
  NOFUGR();
  EXPECT_EQ(co(4), 0.0f);
  INDVAR = stdvar::V1;
  RG[20] = 3.0f;
  fill(M0F[stdvar::V1], [](int) { return -2.0f; });
  NOFUGR();
  EXPECT_NEAR(co(4), 0.5 * 3.0 * density(4) * 2.0, 1.0E-5);
}

TEST_F(Tower, BadZoneSettingsStop) {
  struct Case {
    int32_t ig1, ig2, ig5;
    const char* text;
  };
  const Case cases[] = {{4, 2, 0, "NOFUGR: IG(1) = 4 slabs of water zone in NZ = 3"},
                        {2, 5, 0, "NOFUGR: IG(2) = 5 rows of water zone in NY = 3"},
                        {2, 2, 3, "NOFUGR: IG(5) = 3 outer rows exceed the IG(2) = 2 rows"}};
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    IG[1] = c.ig1;
    IG[2] = c.ig2;
    IG[5] = c.ig5;
    IGR = 1;
    ISC = 1;
    EXPECT_EQ(stop_of(NOFUGR), 1) << c.text;
    bool found = false;
    for (const std::string& l : stop_lines_) found = found || l.find(c.text) != std::string::npos;
    EXPECT_TRUE(found) << c.text;
  }
}

TEST_F(Tower, ProfileMassFluxOnlyThroughFaces) {
  lay_out_slab(1);
  current_patch("BFT1", 8);  // a VOLUME patch
  IGR = 13;
  ISC = 13;
  INDVAR = stdvar::P1;
  ISWEEP = FSWEEP = 1;
  RG[5] = 10.0f;
  int32_t nx = kNx, ny = kNy, nz = kNz;
  EXPECT_EQ(stop_of([&] { PROFIL(nx, ny, nz); }), 2);
  // Three message lines of 40 characters, the texts right-justified.
  const std::vector<std::string> expected = {"                 PROFIL: CALL DISALLOWED.",
                                             "  ONLY PATCHES OF TYPES; \"EAST\",...,\"LOW\"",
                                             "                           ARE PERMITTED."};
  auto at_start = std::search(stop_lines_.begin(), stop_lines_.end(), expected.begin(), expected.end());
  EXPECT_NE(at_start, stop_lines_.end());
  EXPECT_NEAR(RG[36], 375.5, 0.05);
  EXPECT_NEAR(RG[40], 1247.6, 0.1);
}

// On a grid of 0.1 x 0.05 x 1 m boxes (corners in F): the first sweep's mass flux through a
// boundary face is BFCA times the Cartesian velocity across it, positive into the domain (an
// x wind enters by WEST, leaves by EAST), and the wind of the slab's height as V1's resolute.
TEST_F(Tower, ProfileMassFluxThroughBoundaryFaces) {
  const int32_t corners = (kNx + 1) * (kNy + 1) * (kNz + 1);
  L0B[XCORNR] = 13100;
  L0B[YCORNR] = 13100 + corners;
  L0B[ZCORNR] = 13100 + 2 * corners;
  for (int iz = 1; iz <= kNz + 1; ++iz)
    for (int iy = 1; iy <= kNy + 1; ++iy)
      for (int ix = 1; ix <= kNx + 1; ++ix) {
        SETCRN(XCORNR, ix, iy, iz, 0.1f * (ix - 1));
        SETCRN(YCORNR, ix, iy, iz, 0.05f * (iy - 1));
        SETCRN(ZCORNR, ix, iy, iz, 1.0f * (iz - 1));
      }
  lay_out_slab(1);
  NPHI = 40;
  NAME[35] = "UCRT";
  lay_out({{1, "P1", store(1), true}, {35, "UCRT", store(34), false}});
  RG[5] = 10.0f;
  BFCA = 1.2f;
  IGR = 13;
  ISC = 13;
  INDVAR = stdvar::P1;
  ISWEEP = FSWEEP = 1;
  int32_t nx = kNx, ny = kNy, nz = kNz;
  for (auto [type, sign] : {std::pair{3, 1.0f}, {2, -1.0f}}) {  // WEST, EAST
    const int32_t ip = current_patch(type == 3 ? "BFT1" : "BFT2", type);
    coval(ip, 35, 0.0f, 3.0f);  // UCRT 3 m/s
    wind_profile_words.ucrt = 35;
    fill(kVal, [](int) { return -99.0f; });
    PROFIL(nx, ny, nz);
    for (int i = 1; i <= kNxny; ++i) EXPECT_NEAR(val(i), sign * 1.2f * 3.0f, 1.0E-5) << type;
  }
  // The slab's height, the centre of its top row, is 0.5 m: V1's resolute is the layer's wind
  // there, blowing towards -y.
  EXPECT_NEAR(-wind_profile_words.v, layer_wind(surface_layer(10.0f), 0.5f), 1.0E-5);
}

TEST_F(Tower, ProfileRenamesItsBoundaryPatches) {
  const int32_t nftot = NFTOT;
  NFTOT = kCleared;
  for (const char* name : {"BFC1", "IBFC2", "XBFC", "IBFX"})
    testing_support::append_patch_record(name, 2, {1, kNx, 1, kNy, 1, kNz, 1, 100});
  IGR = 1;
  ISC = 1;
  int32_t nx = kNx, ny = kNy, nz = kNz;
  PROFIL(nx, ny, nz);
  EXPECT_EQ(NAMPAT[1], "BFT1");
  EXPECT_EQ(NAMPAT[2], "IBFT2");
  EXPECT_EQ(NAMPAT[3], "XBFC");
  EXPECT_EQ(NAMPAT[4], "IBFX");
  EXPECT_EQ(NAMSUB, "profil");
  NFTOT = nftot;
}

}  // namespace
}  // namespace braxo
