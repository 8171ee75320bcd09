// The seven-gas mixture density (density option 7) on a fabricated slab: hand stoichiometry of a
// fuel of 75 % carbon and 25 % hydrogen in air, the lean and rich branches against their
// formulas, wood, the temperature floor, the density bounds, the second phase's interface
// values, and the stops of a cell that cannot be evaluated.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "props/density.hpp"
#include "props/property_slab.hpp"
#include "props/seven_gas_density.hpp"
#include "rundata/input/property_flags.hpp"
#include "rundata/input/q1_readers.hpp"
#include "support/named_entries.hpp"

namespace braxo::testing_support {
namespace {

constexpr double kRgas = 8314.3;
constexpr double kPress0 = 1.0E5;
constexpr double kCp = 1000.0;
// The fuel's stoichiometric mixture fraction: 4 kg of oxygen per kg of fuel.
constexpr double kStoich = 1.0 / (1.0 + 4.0 / 0.232);

class SevenGas : public PropertySlab {
 protected:
  static constexpr int32_t kH1 = 14, kH2 = 15, kMxf1 = 16, kYco = 17, kYco2 = 18, kYh2 = 19,
                           kYh2o = 20, kYo2 = 21, kYn2 = 22, kRmix = 23, kMix = 24, kH01 = 25,
                           kTem = 26, kYvol = 27, kFc = 28, kFh = 29, kFo = 30, kFn = 31,
                           kFwd = 32, kWood = 33, kChar = 34, kDen = 35, kTem2 = 36;

  void SetUp() override {
    PropertySlab::SetUp();
    lay_out({{1, "P1", store(1), true},      {kH1, "H1", store(2), true},
             {kMxf1, "MXF1", store(3), false}, {kYco, "YCO", store(4), false},
             {kYco2, "YCO2", store(5), false}, {kYh2, "YH2", store(6), false},
             {kYh2o, "YH2O", store(7), false}, {kYo2, "YO2", store(8), false},
             {kYn2, "YN2", store(9), false},   {kRmix, "RMIX", store(10), false},
             {kMix, "MIXF", store(11), false}, {kH01, "H0_1", store(12), false},
             {kTem, "TMP1", store(13), false}, {kYvol, "YVOL", store(14), false},
             {kFc, "FC", store(15), false},    {kFh, "FH", store(16), false},
             {kFo, "FO", store(17), false},    {kFn, "FN", store(18), false},
             {kFwd, "nul", store(19), false},  {kWood, "WOOD", store(20), false},
             {kChar, "CHAR", store(21), false}, {kDen, "DEN1", store(22), false},
             {kH2, "H2", store(23), true},     {kTem2, "TMP2", store(24), false}});
    ITEM1 = 0;
    TEMP1 = kTem;
    VARMIN[kTem] = -1.0E10f;
    VARMAX[kTem] = 1.0E10f;
    RHO1 = TLPXN(7);
    RHO1A = 0.75f;
    RHO1B = 0.25f;
    RHO1C = 0.0f;
    PRESS0 = static_cast<float>(kPress0);
    RGAS = static_cast<float>(kRgas);
    NULLPR = true;
    // Slabs made at start-up go after the fixture's stores.
    NFTOT = 17000;
    NFMAX = NFDIM;
    fill(KCP1, [](int) { return static_cast<float>(kCp); });
    add_named("WOODBURN", "MLWTVL", 'R', "30.0");
  }

  // Sets the cells' mixture fraction, stream 1 and enthalpy.
  static void cells_of(const std::vector<std::array<float, 3>>& rows) {
    for (size_t k = 0; k < rows.size(); ++k) {
      const int32_t i = static_cast<int32_t>(k) + 1;
      F[M0F[kMix] + i] = rows[k][0];
      F[M0F[kMxf1] + i] = rows[k][1];
      F[M0F[kH1] + i] = rows[k][2];
    }
  }

  // The density slab of phase 1 by SLBDEN with the seven-gas option, after its start-up.
  bool densities() {
    IPROP = DENST1;
    IPHASE = 1;
    KPROP = KRHO1;
    try {
      INIDEN();
      SLBDEN(7, true, false);
      return true;
    } catch (const RunStop&) {
      stop_lines_ = printed();
      return false;
    } catch (const ProgramStop&) {
      stop_lines_ = printed();
      return false;
    }
  }
  static float at(int32_t v, int32_t i) { return F[M0F[v] + i]; }
};

TEST_F(SevenGas, HandStoichiometryOfAirAndOfTheFuel) {
  runs_left();
  cells_of({{0.0f, 0.0f, 300000.0f}, {static_cast<float>(kStoich), 0.0f, 2.0E6f}});
  ASSERT_TRUE(densities()) << stop_text();

  // Pure air: no fuel, nothing bound, T = H1/cp.
  EXPECT_NEAR(at(kYo2, 1), 0.232, 1e-6);
  EXPECT_NEAR(at(kYn2, 1), 0.768, 1e-6);
  EXPECT_EQ(at(kH01, 1), 0.0f);
  EXPECT_NEAR(at(kTem, 1), 300.0, 1e-3);
  const double r_air = kRgas * (0.232 / 32 + 0.768 / 28);
  EXPECT_NEAR(F[KRHO1 + 1], kPress0 / (r_air * 300.0), 1e-5);

  // The stoichiometric cell: all the oxygen gone into CO2 and water.
  EXPECT_NEAR(at(kYco2, 2), 0.15076, 5e-5);
  EXPECT_NEAR(at(kYh2o, 2), 0.12335, 5e-5);
  EXPECT_NEAR(at(kYn2, 2), 0.72590, 5e-5);
  EXPECT_NEAR(at(kYo2, 2), 0.0, 1e-6);
  EXPECT_NEAR(at(kYco, 2), 0.0, 1e-5);
  const double t = 2000.0;
  const double r = kRgas * (0.15076 / 44 + 0.12335 / 18 + 0.72590 / 28);
  EXPECT_NEAR(at(kTem, 2), t, 0.5);
  EXPECT_NEAR(F[KRHO1 + 2], kPress0 / (r * t), 2e-4 * kPress0 / (r * t));
  EXPECT_NEAR(at(kRmix, 2), r, 1e-3 * r);
  // Element fractions: the fuel's carbon and hydrogen, the air's oxygen and nitrogen.
  EXPECT_NEAR(at(kFc, 2), 0.75 * kStoich, 1e-6);
  EXPECT_NEAR(at(kFh, 2), 0.25 * kStoich, 1e-6);
  EXPECT_EQ(at(kFo, 2), 0.0f);
}

// The branches against the formulas, one cell each: lean, rich with some oxygen, and rich with
// fuel left over (the volatiles of weight MLWTVL); a stream of its own composition enters the
// element sums.
TEST_F(SevenGas, LeanAndRichBranchesFollowTheirFormulas) {
  runs_left();
  const std::string q1 = (std::filesystem::temp_directory_path() /
                          ("q1-7gas-" + std::to_string(::getpid()))).string();
  {
    std::ofstream out(q1);
    out << "7GASBEGIN\nFC1 0.5\nFH1 0.1\nFO1 0.4\nFN1 0.0\n7GASEND\n";
  }
  FREFTB[Q1_REFERENCE].name = q1;
  FREFTB[Q1_REFERENCE].LU = 58;
  FREFTB[Q1_REFERENCE].IOPEN = 2;
  FREFTB[Q1_REFERENCE].ICLOSE = 1;
  cells_of({{0.02f, 0.0f, 1.0E6f}, {0.08f, 0.0f, 5.0E6f}, {1.0f, 0.0f, 1.0E6f},
            {0.0f, 0.05f, 1.0E6f}});
  ASSERT_TRUE(densities()) << stop_text();
  std::filesystem::remove(q1);

  struct Expected {
    double xc, xh, xo, xn;
  };
  const auto elements = [](double mixf, double s) {
    const double air = 1.0 - mixf - s;
    return Expected{0.75 * mixf + 0.5 * s, 0.25 * mixf + 0.1 * s, 0.4 * s + 0.232 * air,
                    0.768 * air};
  };
  const double hcoco2 = (3.2792E7 - 9.208E6) * 0.428571;

  // Lean.
  {
    const Expected e = elements(0.02, 0.0);
    const double yo2 = e.xo - 8.0 / 3 * e.xc - 8 * e.xh, yco2 = 11.0 / 3 * e.xc;
    const double yh2o = 9 * e.xh;
    EXPECT_NEAR(at(kYo2, 1), yo2, 1e-6);
    EXPECT_NEAR(at(kYco2, 1), yco2, 1e-6);
    EXPECT_NEAR(at(kYh2o, 1), yh2o, 1e-6);
    EXPECT_NEAR(at(kYn2, 1), 1 - yo2 - yco2 - yh2o, 1e-6);
    EXPECT_EQ(at(kH01, 1), 0.0f);
  }
  // Rich, lambda at least 0.
  {
    const Expected e = elements(0.08, 0.0);
    const double dx = 1 - e.xo, phi = (4.0 / 3 * e.xc) / (dx + 4.0 / 3 * e.xc);
    const double beta = (1 - phi) / dx;
    const double pst = (8.0 / 3 * e.xc + 8 * e.xh) / (8.0 / 3 * e.xc + 8 * e.xh + dx);
    const double lambda = (e.xo - phi) / (pst - phi);
    ASSERT_GE(lambda, 0.0);
    ASSERT_LT(lambda, 1.0);
    const double alpha = (1 - pst) / dx;
    const double yco2 = 11.0 / 3 * e.xc * alpha * lambda;
    const double yco = (1 - lambda) * 7.0 / 3 * e.xc * beta, yh2 = (1 - lambda) * beta * e.xh;
    const double q = yco * hcoco2 + yh2 * 1.209E8;
    EXPECT_NEAR(at(kYo2, 2), 0.0, 1e-7);
    EXPECT_NEAR(at(kYco2, 2), yco2, 1e-5);
    EXPECT_NEAR(at(kYco, 2), yco, 1e-5);
    EXPECT_NEAR(at(kYh2, 2), yh2, 1e-6);
    EXPECT_NEAR(at(kH01, 2), q, 1e-4 * q);
    EXPECT_NEAR(at(kTem, 2), (5.0E6 - q) / kCp, 1e-3 * (5.0E6 - q) / kCp);
  }
  // Rich, lambda negative: the pure fuel is all volatiles.
  {
    EXPECT_NEAR(at(kYco, 3), 0.0, 1e-6);
    EXPECT_NEAR(at(kYvol, 3), 1.0, 1e-6);
    EXPECT_NEAR(at(kYh2, 3), 0.0, 1e-6);
    EXPECT_NEAR(at(kRmix, 3), kRgas / 30.0, 1e-4);
    const double hvol = 0.75 * 3.2792E7 + 0.0 * 1.209E8;  // without wood HINVL is 0
    EXPECT_NEAR(at(kH01, 3), hvol, 1e-5 * hvol);
  }
  // Stream 1 alone: its own oxygen enters.
  {
    const Expected e = elements(0.0, 0.05);
    EXPECT_NEAR(at(kFo, 4), 0.4 * 0.05, 1e-7);
    EXPECT_NEAR(at(kFc, 4), 0.5 * 0.05, 1e-7);
    EXPECT_NEAR(at(kYco2, 4), 11.0 / 3 * e.xc, 1e-6);
    EXPECT_NEAR(at(kYo2, 4), e.xo - 8.0 / 3 * e.xc - 8 * e.xh, 1e-6);
  }
}

TEST_F(SevenGas, WoodTemperatureFloorAndDensityBounds) {
  runs_left();
  NAME[kFwd] = "FWD";
  add_named("WOODBURN", "MOINWD", 'R', "0.1");
  add_named("WOODBURN", "VLINWD", 'R', "0.7");
  add_named("WOODBURN", "HINVL", 'R', "0.1");
  DEN1 = kDen;
  VARMIN[kDen] = 0.0f;
  VARMAX[kDen] = 1.0E10f;
  cells_of({{0.0f, 0.0f, 50000.0f}, {0.0f, 0.0f, 300000.0f}, {0.0f, 0.0f, 300000.0f}});
  for (int i = 1; i <= kNxny; ++i) F[M0F[kFwd] + i] = F[M0F[kWood] + i] = F[M0F[kChar] + i] = 0.0f;
  // Cell 3: some wood and a trace of wood gas with its char.
  F[M0F[kWood] + 3] = 0.1f;
  F[M0F[kFwd] + 3] = 0.02f;
  F[M0F[kChar] + 3] = 1.0f;
  ASSERT_TRUE(densities()) << stop_text();
  // A low enthalpy: the temperature is raised to 100 before the density is formed.
  EXPECT_EQ(at(kTem, 1), 100.0f);
  const double r_air = kRgas * (0.232 / 32 + 0.768 / 28);
  EXPECT_NEAR(F[KRHO1 + 1], kPress0 / (r_air * 100.0), 1e-4);

  // Wood: moisture and volatiles of the solid appear in the gas; the char is the wood gas's
  // char yield at most; wood and char add to the density.
  const double moinwd = 0.1, vlinwd = 0.7, hinvl = 0.1;
  const double chenwd = (1 - vlinwd) * (1 - moinwd);
  const double ch = 0.02 * chenwd;
  EXPECT_NEAR(at(kChar, 3), ch, 1e-7);
  EXPECT_GE(at(kYvol, 3), 0.1 * vlinwd - 1e-6);
  const double hwood = 3.2792E7 * (1 - vlinwd) + vlinwd * (0.75 * 3.2792E7 + hinvl * 1.209E8);
  EXPECT_GE(at(kH01, 3), 3.2792E7 * ch + hwood * 0.1 - 1.0);
  const float t3 = at(kTem, 3);
  const double rho_gas = kPress0 / (at(kRmix, 3) * static_cast<double>(t3));
  EXPECT_NEAR(F[KRHO1 + 3], rho_gas + 0.1 + ch, 1e-4 * rho_gas);

  // The density's own limits: VARMAX of DEN1 caps, VARMIN raises.
  VARMAX[kDen] = 1.0f;
  ASSERT_TRUE(densities()) << stop_text();
  EXPECT_EQ(F[KRHO1 + 1], 1.0f);
  EXPECT_EQ(F[KRHO1 + 2], 1.0f);
  VARMAX[kDen] = 1.0E10f;
  VARMIN[kDen] = 5.0f;
  ASSERT_TRUE(densities()) << stop_text();
  EXPECT_EQ(F[KRHO1 + 2], 5.0f);
}

TEST_F(SevenGas, SecondPhaseGetsItsTemperatureAndTheInterfaceEnthalpies) {
  runs_left();
  ONEPHS = false;
  TEMP2 = kTem2;
  VARMIN[kTem2] = -1.0E10f;
  VARMAX[kTem2] = 1.0E10f;
  KRHO2 = 10000 + 40 * 42;
  KCP2 = 10000 + 40 * 40;
  fill(KCP2, [](int) { return 2000.0f; });
  KH02 = 10000 + 40 * 41;
  CINT[kH1] = 1.0f;
  CINT[kH2] = 3.0f;
  cells_of({{0.0f, 0.0f, 300000.0f}});
  F[M0F[kH2] + 1] = 1.0E6f;
  ASSERT_TRUE(densities()) << stop_text();
  const double nchx = 1.209E8 * 0.25 + 3.2792E7 * 0.75;
  const double t2 = (1.0E6 - nchx) / 2000.0 < 100.0 ? 100.0 : (1.0E6 - nchx) / 2000.0;
  EXPECT_NEAR(at(kTem2, 1), t2, 1e-3);
  EXPECT_NEAR(F[KH02 + 1], nchx, 1e-6 * nchx);
  ASSERT_NE(seven_gas_interface_slab(1), 0);
  const double tif = (300.0 * 1.0 + t2 * 3.0) / 4.0;
  EXPECT_NEAR(F[seven_gas_interface_slab(1) + 1], tif * kCp, 1e-3 * tif * kCp);
  EXPECT_NEAR(F[seven_gas_interface_slab(2) + 1], tif * 2000.0 + nchx, 1e-5 * nchx);
}

// Cells that cannot be evaluated stop the run with a message instead of an undefined value.
TEST_F(SevenGas, CellsThatCannotBeEvaluatedStopTheRun) {
  struct Case {
    const char* what;
    void (*set)();
    const char* message;
  };
  const Case cases[] = {
      {"fuel left over without MLWTVL", [] { NSPDAT = 0; F[M0F[kMix] + 1] = 1.0f; },
       "needs MLWTVL"},
      {"specific heat 0", [] { F[KCP1 + 5] = 0.0f; }, "specific heat is 0.0"},
      {"interface weights 0",
       [] {
         ONEPHS = false;
         KCP2 = KCP1;
         KRHO2 = KRHO1H;
         CINT[kH1] = CINT[kH2] = 0.0f;
       },
       "CINT(H1) + CINT(H2) is 0.0"},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    runs_left();
    cells_of({{0.0f, 0.0f, 300000.0f}});
    c.set();
    EXPECT_FALSE(densities()) << c.what;
    EXPECT_TRUE(has_line(stop_lines_, c.message)) << c.what << "\n" << stop_text();
  }
}

}  // namespace
}  // namespace braxo::testing_support
