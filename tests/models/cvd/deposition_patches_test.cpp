// The deposition module's patches: shower heads widened at start-up and their line of cells, the
// metered inlets and deposition surfaces converted at the first sweep, the surface sources and
// growth rate by regime, the surface-site chemistry of a wall cell and the file srfdat.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "control/main_loop_words.hpp"
#include "models/cvd/deposition_fixture.hpp"
#include "models/cvd/module_data.hpp"
#include "models/cvd/thermo_fits.hpp"
#include "rundata/blocks.hpp"
#include "util/patch/patch_access.hpp"
#include "support/case_directory.hpp"
#include "support/named_entries.hpp"

namespace braxo::testing_support {
namespace {

using namespace cvd;

constexpr int32_t P1 = 1, U1 = 3, R1 = 9, ENUL_V = 46, RHO1_V = 47;
constexpr double kR = 8.31441;

class DepositionPatches : public DepositionModule {
 protected:
  // Nitrogen stored (C1, 16) and silane solved (C2, 17), with P1, U1, ENUL and RHO1 when asked.
  void gas(bool flow = false) {
    if (flow) {
      variables({{16, "C1", false}, {17, "C2", true}}, 0.1f, true, true,
                {{P1, "P1", variable_store(P1), true},
                 {U1, "U1", variable_store(U1), true},
                 {ENUL_V, "ENUL", variable_store(ENUL_V), false},
                 {RHO1_V, "RHO1", variable_store(RHO1_V), false}});
    } else {
      variables({{16, "C1", false}, {17, "C2", true}});
    }
  }
  static float coval_coefficient(int32_t ip, int32_t v) {
    float c = 0.0f, value = 0.0f;
    GETCOV(ip, v, c, value);
    return c;
  }
  static float coval_value(int32_t ip, int32_t v) {
    float c = 0.0f, value = 0.0f;
    GETCOV(ip, v, c, value);
    return value;
  }
  static int32_t extent(int32_t ip, int32_t k) { return patch_extent(ip, k); }
};

// ---- Shower heads -------------------------------------------------------------------------------

// Each shower head is widened by one cell on each side across its plate, renamed SHWX, and keeps
// its mass-flow mark; a later run of the multi-run finds SHWX and leaves it.
TEST_F(DepositionPatches, ShowerHeadsWidenAcrossThePlateOnce) {
  gas();
  patches({{"SHWRE", 2, {.ixf = 2, .ixl = 2, .iyl = 3, .izf = 2, .izl = 2}, true},
           {"SHWRN", 5, {.ixl = 4, .iyf = 2, .iyl = 2, .izl = 3}, true},
           {"SHWRH", 7, {.ixl = 4, .iyl = 3, .izf = 2, .izl = 2}, true},
           {"SURFA", 5, {.ixl = 4, .izl = 3}, true}},
          {});
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE(run);
    reset_cvd_module();
    ASSERT_EQ(start(), End::Normal);
    EXPECT_EQ(NAMPAT[1], "SHWXE");
    EXPECT_EQ(NAMPAT[2], "SHWXN");
    EXPECT_EQ(NAMPAT[3], "SHWXH");
    EXPECT_EQ(NAMPAT[4], "SURFA");
    EXPECT_EQ((std::vector<int32_t>{extent(1, 3), extent(1, 4), extent(1, 5), extent(1, 6)}),
              (std::vector<int32_t>{1, 3, 1, 3}));
    EXPECT_EQ((std::vector<int32_t>{extent(2, 5), extent(2, 6), extent(2, 3), extent(2, 4)}),
              (std::vector<int32_t>{1, 3, 1, 4}));
    EXPECT_EQ((std::vector<int32_t>{extent(3, 7), extent(3, 8), extent(3, 5), extent(3, 6)}),
              (std::vector<int32_t>{1, 3, 1, 3}));
    for (int32_t ip = 1; ip <= 3; ++ip) EXPECT_LT(patch_word(ip, 5), 0.0f) << "mass-flow mark";
    EXPECT_EQ(module_state.shower_count, 3);
    EXPECT_EQ(module_state.surface_count, 1);
    EXPECT_EQ(F[L0SHWR + 4], 2.0f) << "the second shower head's patch number";
    EXPECT_EQ(F[L0SURF + 1], 4.0f);
  }
}

TEST_F(DepositionPatches, ShowerHeadAtTheEdgeStops) {
  gas();
  for (const Patch& p : {Patch{"SHWR1", 3, {.ixl = 1, .iyl = 3}}, Patch{"SHWR2", 4, {.ixl = 4, .iyf = 3, .iyl = 3}},
                         Patch{"SHWR3", 6, {.ixl = 4, .iyl = 3, .izf = 3, .izl = 3}}}) {
    SCOPED_TRACE(p.name);
    reset_cvd_module();
    patches({p}, {});
    EXPECT_EQ(start(), End::ProcessStop);
    EXPECT_TRUE(has_line(new_screen_lines(), "Shower patch too near edge of domain"));
  }
}

// A line of three cells across an east-facing plate (a = IX 1, b = IX 3): G = (w3/w2) /
// (0.5 (nu_b rho_b + nu_a rho_a)) = (0.5/2) / (0.5 (3E-5 0.8 + 1E-5 1.2)) = 13 888.9,
// u = (p_a - p_b) G = 6 G; P1's coefficient G rho_a at both ends (u > 0), values p_b at a and
// p_a at b; U1's value u/w3 at b only; a species takes the other end's value.
TEST_F(DepositionPatches, ShowerLineByHand) {
  gas(true);
  patches({{"SHWRE", 2, {.ixf = 2, .ixl = 2, .iyl = 3, .izf = 2, .izl = 2}, true}},
          {{1, R1, 2.0f, TLPX7}, {1, U1, 0.5f, TLPX7}, {1, 17, 0.0f, TLPX7}});
  ASSERT_EQ(start(), End::Normal);
  at(19, 2);  // the first sweep's conversion
  EXPECT_EQ(coval_coefficient(1, P1), TLPX7);
  EXPECT_EQ(coval_coefficient(1, U1), TLPX7);
  EXPECT_EQ(F[L0SHWR + 2], 2.0f);
  EXPECT_EQ(F[L0SHWR + 3], 0.5f);
  for (int32_t iy = 1; iy <= 3; ++iy) {
    const int32_t a = iy, b = 2 * kNy + iy;
    cell(P1, a) = 10.0f, cell(P1, b) = 4.0f;
    cell(ENUL_V, a) = 1.0e-5f, cell(ENUL_V, b) = 3.0e-5f;
    cell(RHO1_V, a) = 1.2f, cell(RHO1_V, b) = 0.8f;
    cell(17, a) = 0.25f, cell(17, b) = 0.75f;
  }
  at(19, 3);
  current(1);
  F[kCo + 5] = 9.0f;
  at(13, 8, P1);
  EXPECT_EQ(F[kCo + 5], 0.0f) << "the coefficients of the patch are 0";
  const double g = (0.5 / 2.0) / (0.5 * (3.0e-5 * 0.8 + 1.0e-5 * 1.2));
  const double u = 6.0 * g;
  at(13, 19, P1);
  for (int32_t iy = 1; iy <= 3; ++iy) {
    const int32_t a = iy, mid = kNy + iy, b = 2 * kNy + iy;
    EXPECT_NEAR(F[kCo + a], g * 1.2, 1.0e-5 * g);
    EXPECT_NEAR(F[kCo + b], g * 1.2, 1.0e-5 * g);
    EXPECT_EQ(F[kVal + a], 4.0f);
    EXPECT_EQ(F[kVal + b], 10.0f);
    EXPECT_EQ(F[kVal + mid], 0.0f);
  }
  at(13, 19, U1);
  EXPECT_EQ(F[kVal + 1], 0.0f);
  EXPECT_NEAR(F[kVal + 2 * kNy + 1], u / 0.5, 1.0e-5 * u / 0.5);
  at(13, 19, 17);
  EXPECT_EQ(F[kVal + 1], 0.75f);
  EXPECT_EQ(F[kVal + 2 * kNy + 1], 0.25f);
}

// The stops of the shower heads: each coefficient must be positive at the conversion, ENUL and
// RHO1 stored, the patch of an area type and nu rho positive at its cells.
TEST_F(DepositionPatches, ShowerHeadStops) {
  enum Properties { NONE, ENUL_ONLY, BOTH };
  struct Case {
    const char* what;
    std::vector<Coval> covals;
    Properties stored;
    int32_t type;
    float nu;
    const char* line;
  };
  const Case cases[] = {
      {"P1 coefficient 0", {{1, R1, 0.0f, TLPX7}, {1, U1, 0.5f, TLPX7}}, BOTH, 2, 1.0e-5f,
       "Positive P1 CO needed for shower patch"},
      {"no P1 entry", {{1, U1, 0.5f, TLPX7}}, BOTH, 2, 1.0e-5f, "Positive P1 CO needed for shower patch"},
      {"velocity coefficient 0", {{1, R1, 2.0f, TLPX7}, {1, U1, 0.0f, TLPX7}}, BOTH, 2, 1.0e-5f,
       "Positive vel CO needed for shower patch"},
      {"no ENUL", {{1, R1, 2.0f, TLPX7}, {1, U1, 0.5f, TLPX7}}, NONE, 2, 1.0e-5f,
       "STORE(ENUL) required for SHOWER"},
      {"no RHO1", {{1, R1, 2.0f, TLPX7}, {1, U1, 0.5f, TLPX7}}, ENUL_ONLY, 2, 1.0e-5f,
       "STORE(RHO1) required for SHOWER"},
      {"nu rho 0", {{1, R1, 2.0f, TLPX7}, {1, U1, 0.5f, TLPX7}}, BOTH, 2, 0.0f,
       "ENUL*RHO1 must be positive at shower"},
      {"volume patch", {}, BOTH, 8, 1.0e-5f, "SHOWER patch must have an AREA type"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset_cvd_module();
    gas(c.stored == BOTH);
    if (c.stored == NONE) {
      // U1 and P1 for the conversion without the two property fields.
      variables({{16, "C1", false}, {17, "C2", true}}, 0.1f, true, true,
                {{P1, "P1", variable_store(P1), true}, {U1, "U1", variable_store(U1), true}});
    } else if (c.stored == ENUL_ONLY) {
      variables({{16, "C1", false}, {17, "C2", true}}, 0.1f, true, true,
                {{P1, "P1", variable_store(P1), true},
                 {U1, "U1", variable_store(U1), true},
                 {ENUL_V, "ENUL", variable_store(ENUL_V), false}});
    }
    for (int32_t i = 1; i <= 3 * kNfm; ++i) F[variable_store(ENUL_V) + i] = c.nu;
    patches({{"SHWRE", c.type, {.ixf = 2, .ixl = 2, .iyl = 3, .izf = 2, .izl = 2}, true}}, c.covals);
    ASSERT_EQ(start(), End::Normal);
    const End end = ended([&] {
      if (c.type == 2) at(19, 2);
      at(19, 3);
      current(1);
      at(13, 19, P1);
    });
    EXPECT_EQ(end, End::ProcessStop);
    EXPECT_TRUE(has_line(new_screen_lines(), c.line));
  }
}

// ---- Metered inlets -----------------------------------------------------------------------------

// Nitrogen with 10 % silane (W 0.032118 from the elements), 100 sccm at 300 K into PRESS0 =
// 1000 Pa through 1E-3 m2: mean W = 0.028013 + 0.1 (0.032118 - 0.028013) = 0.0284235; standard
// density 0.0284235 * 101325 / 8.31441 / 273.15 = 1.26809 kg/m3; mass flow 100 * 1.26809 / 6E7 =
// 2.1135E-6 kg/s, P1 value 2.1135E-3 kg/m2/s; volume flow 2.1135E-6 * 8.31441 * 300 / 0.0284235
// / 1000 = 1.8548E-4 m3/s, velocity 0.18548 m/s, positive through a west face, negative through
// an east face; silane's mass fraction 0.1 * 0.032118 / 0.0284235 = 0.11300.
TEST_F(DepositionPatches, MeteredInletByHand) {
  for (const int32_t type : {3, 2}) {
    SCOPED_TRACE(type);
    reset_cvd_module();
    gas(true);
    PRESS0 = 1000.0f;
    patches({{"VINLET", type, {.ixl = 1, .iyl = 3, .izl = 3}, true}},
            {{1, R1, FIXFLU, 100.0f}, {1, kTem1, 0.0f, 300.0f}, {1, U1, 0.0f, 1.0e-3f},
             {1, 17, 0.0f, 0.1f}});
    ASSERT_EQ(start(), End::Normal);
    at(19, 2);
    const float sign = type == 3 ? 1.0f : -1.0f;
    EXPECT_NEAR(coval_value(1, U1), sign * 0.18548f, 2.0e-5f);
    EXPECT_EQ(coval_coefficient(1, U1), 0.0f);
    EXPECT_EQ(coval_coefficient(1, P1), FIXFLU);
    EXPECT_NEAR(coval_value(1, P1), 2.1135e-3f, 3.0e-7f);
    EXPECT_EQ(coval_coefficient(1, 17), 0.0f);
    EXPECT_NEAR(coval_value(1, 17), 0.11300f, 2.0e-5f);
    EXPECT_FALSE(module_state.convert_patches) << "once a run";
  }
  // No silane: pure nitrogen, W = 0.028013.
  reset_cvd_module();
  patches({{"VINLET", 3, {.ixl = 1, .iyl = 3, .izl = 3}, true}},
          {{1, R1, FIXFLU, 100.0f}, {1, kTem1, 0.0f, 300.0f}, {1, U1, 0.0f, 1.0e-3f},
           {1, 17, 0.0f, 0.0f}});
  ASSERT_EQ(start(), End::Normal);
  at(19, 2);
  EXPECT_EQ(coval_value(1, 17), 0.0f);
  EXPECT_NEAR(coval_value(1, P1), 100.0f * 0.0280134f * 101325.0f / 8.31441f / 273.15f / 6.0e7f / 1.0e-3f,
              3.0e-7f);
}

TEST_F(DepositionPatches, MeteredInletStops) {
  // Silane (17) and hydrogen (18) fed with nitrogen.
  struct Case {
    const char* what;
    float silane, hydrogen, press0, area;
    const char* line;
  };
  const Case cases[] = {
      {"fraction above 1", 1.5f, 0.0f, 1000.0f, 1.0e-3f, "Mole fractions of VIN patch VINLET"},
      {"negative fraction", -0.1f, 0.0f, 1000.0f, 1.0e-3f, "Mole fractions of VIN patch VINLET"},
      {"sum above 1", 0.6f, 0.6f, 1000.0f, 1.0e-3f, "Mole fractions of VIN patch VINLET"},
      {"PRESS0 below 1", 0.1f, 0.0f, 0.5f, 1.0e-3f, "PRESS0 too low for VIN inlet to be used"},
      {"area 0", 0.1f, 0.0f, 1000.0f, 0.0f, "Velocity VAL for VIN inlet should be +ve"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset_cvd_module();
    variables({{16, "C1", false}, {17, "C2", true}, {18, "C3", true}}, 0.1f, true, true,
              {{P1, "P1", variable_store(P1), true}, {U1, "U1", variable_store(U1), true}});
    PRESS0 = c.press0;
    patches({{"VINLET", 3, {.ixl = 1, .iyl = 3, .izl = 3}, true}},
            {{1, R1, FIXFLU, 100.0f}, {1, kTem1, 0.0f, 300.0f}, {1, U1, 0.0f, c.area},
             {1, 17, 0.0f, c.silane}, {1, 18, 0.0f, c.hydrogen}});
    ASSERT_EQ(start(), End::Normal);
    EXPECT_EQ(ended([] { at(19, 2); }), End::ProcessStop);
    EXPECT_TRUE(has_line(new_screen_lines(), c.line));
  }
}

// A deposition surface's P1 coefficient is its multiplier A, taken as 1.0 (with the two lines)
// when not positive; the entry's coefficient becomes FIXFLU.
TEST_F(DepositionPatches, SurfaceMultiplier) {
  for (const float given : {2.5f, -1.0f}) {
    SCOPED_TRACE(given);
    reset_cvd_module();
    gas();
    patches({{"SURFA", 5, {.ixl = 4, .izl = 3}, true}}, {{1, R1, given, TLPX1}});
    ASSERT_EQ(start(), End::Normal);
    new_screen_lines();
    at(19, 2);
    EXPECT_EQ(F[L0SURF + 2], given > 0.0f ? given : 1.0f);
    EXPECT_EQ(coval_coefficient(1, P1), FIXFLU);
    EXPECT_EQ(has_line(new_screen_lines(), "P1 CO must be positive for SURF patch"), given < 0.0f);
  }
}

// ---- Deposition surfaces without adsorbed species -------------------------------------------------

// Silane (y 0.1 in nitrogen) at 900 K and 1000 Pa over a south-facing surface: law 2 at rate
// ks c, ks 0.2 m/s; the capacity of diffusion D_k = rho D y/(W d), rho 0.005, D 0.01, d half the
// cell width 0.1; the rate by regime: 0 and 4 nothing, 1 the kinetic rate k, 2 the capacity,
// 3 k/(k/D_k + 1). P1's value -A W r, DEPO = DEPMW r 6E11/DEPDEN, silane's -A W r (1 - y), TEM1's
// -A (W cp T - (h(T) - h(250))) (-r) and CSTN -W r area/volume.
class SurfaceRegimes : public DepositionPatches {
 protected:
  static constexpr float kKs = 0.2f, kRho = 0.005f, kD = 0.01f, kWidth = 0.1f, kT = 900.0f;
  static constexpr float kCp = 1000.0f, kA = 2.0f, kArea = 0.3f, kVolume = 0.05f;
  static constexpr int32_t kDensity = 32000, kCpStore = 32100, kAreas = 32200, kWidths = 32300,
                           kVolumes = 32400;

  void SetUp() override {
    DepositionPatches::SetUp();
    PRESS0 = 1000.0f;
  }
  void surface(int32_t regime, int32_t law = 2, float a = kKs) {
    ChemidatEntry e;
    e.phase = 'S';
    e.equation = "SIH4 => D(S)";
    e.rate[0] = a;
    e.species = {{"SIH4", -1}, {"D(S)", 1}};
    e.type = 100 * regime + law;
    e.values = law == 2 ? std::vector<float>{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f} : std::vector<float>{};
    e.solid_name = "D(S)";
    e.solid = std::vector<float>{2330.0f, 0.0280860f, 1.0e-5f};
    cvd_database_write({e});
    gas();
    add_named("CVD", "NSREAC", 'I', "1");
    add_named("CVD", "SREAC(1)", 'I', "1");
    patches({{"SURFA", 5, {.ixl = 4, .izl = 3}, true}}, {{1, R1, kA, TLPX1}});
    ASSERT_EQ(start(), End::Normal);
    at(19, 2);
    for (int32_t i = 1; i <= kNxny; ++i) {
      cell(kTem1, i) = kT;
      cell(16, i) = 0.9f;
      cell(17, i) = 0.1f;
      F[kDensity + i] = kRho;
      F[kCpStore + i] = kCp;
      F[kAreas + i] = kArea;
      F[kWidths + i] = kWidth;
      F[kVolumes + i] = kVolume;
      F[KAP + i] = 0.0f;
      F[field_row(L0WDIF, 2, IZ) + i] = kD;
    }
    DEN1 = -kDensity;  // a negated location stands for itself
    KCP1 = kCpStore;
    KXYDY = kWidths;
    KXYVOL = kVolumes;
    at(19, 3);
    current(1);
    IGE[19] = -kAreas;
  }
  // The kinetic rate of law 2 and the capacity, by hand.
  static double kinetic() {
    const double w1 = 0.0280134, w2 = 0.0321176;
    const double x2 = (0.1 / w2) / (0.9 / w1 + 0.1 / w2);
    return kKs * x2 * 1000.0 / (kR * kT);
  }
  static double capacity() { return kRho * kD * 0.1 / (0.0321176 * 0.5 * kWidth); }
};

TEST_F(SurfaceRegimes, ValuesAndGrowthRateByRegime) {
  const double k = kinetic(), d = capacity();
  const double rates[5] = {0.0, k, d, k / (k / d + 1.0), 0.0};
  for (int32_t regime = 0; regime <= 4; ++regime) {
    SCOPED_TRACE(regime);
    reset_cvd_module();
    NSPDAT = 0;
    surface(regime);
    const double r = rates[regime], w = 0.0321176;
    at(13, 13, P1);
    EXPECT_NEAR(F[kVal + 1], -kA * w * r, 1.0e-4 * kA * w * d);
    EXPECT_NEAR(cell(kDepo, 1), solid.DEPMW * r * 6.0e11 / solid.DEPDEN, 1.0e-4 * 0.028 * d * 6.0e11 / 2330.0);
    at(13, 13, 17);
    EXPECT_NEAR(F[kVal + 1], -kA * w * r * 0.9, 1.0e-4 * kA * w * d);
    // Within the sweep the uptake follows the cell's fraction 0.1: its rate per unit fraction on
    // the diagonal (in the diffusion-limited regime the conductance rho D / (dy/2) of the area).
    EXPECT_NEAR(F[KAP + 1], kA * w * r / 0.1 * kArea, 1.0e-4 * kA * w * d / 0.1 * kArea);
    at(19, 9, kTem1);  // TEM1's assembly clears the sources first
    at(13, 13, kTem1);
    const auto h = [](double t) { return H0(COEFA[2], COEFB[2], TLOW[2], TMID[2], THIGH[2], static_cast<float>(t)); };
    const double heat = -kA * (w * kCp * kT - (h(kT) - h(250.0))) * (-r);
    EXPECT_NEAR(F[kVal + 1], heat, 1.0e-4 * std::fabs(heat) + 1.0e-9);
    EXPECT_NEAR(F[field_row(L0CSTN, 2, IZ) + 1], -w * r * kArea / kVolume, 1.0e-4 * w * d * kArea / kVolume);
  }
}

// A regime code outside 0..4: the line, list-directed, on the printed output, repeated on the
// screen unit by the immediate stop.
TEST_F(SurfaceRegimes, InvalidRegimeStops) {
  surface(5);
  EXPECT_EQ(ended([] { at(13, 13, P1); }), End::ProcessStop);
  EXPECT_TRUE(has_line(new_screen_lines(), "Invalid value of JDEP"));
  EXPECT_TRUE(has_line(printed(), " Invalid value of JDEP"));
}

// A rate whose growth rate overflows single precision (law 1, A = 3E38) stops the process,
// naming the patch and the cell, before it reaches DEPO or a source; a deposition patch of a
// volume type has no face to deposit on.
TEST_F(SurfaceRegimes, RatesBeyondTheRangeAndVolumePatchesStop) {
  surface(1, 1, 3.0e38f);
  EXPECT_EQ(ended([] { at(13, 13, P1); }), End::ProcessStop);
  std::vector<std::string> screen = new_screen_lines();
  EXPECT_TRUE(has_line(screen, "Surface rate not finite"));
  EXPECT_TRUE(has_line(screen, "at patch SURFA"));
  char where[40];
  std::snprintf(where, sizeof where, "cell IX=   1 IY=   1 IZ=%4d", IZ);
  EXPECT_TRUE(has_line(screen, where));
  EXPECT_EQ(cell(kDepo, 1), 0.1f) << "the growth rate as it was";

  reset_cvd_module();
  NSPDAT = 0;
  surface(1);
  patches({{"SURFV", 8, {.ixl = 4, .iyl = 3, .izl = 3}, true}}, {{1, R1, kA, TLPX1}});
  current(1);
  EXPECT_EQ(ended([] { at(13, 13, P1); }), End::ProcessStop);
  EXPECT_TRUE(has_line(new_screen_lines(), "SURF patch must have an AREA type"));
}

// The wall cell's temperature goes to the rate: the neighbour across a north face, unless it is
// blocked, when the cell's own. Law 0 with A = 0 is the collision flux of silane at Tw.
TEST_F(SurfaceRegimes, WallTemperatureOfTheNeighbour) {
  surface(1, 0, 0.0f);
  patches({{"SURFN", 4, {.ixl = 4, .iyf = 2, .iyl = 2, .izl = 3}, true}}, {{1, R1, kA, TLPX1}});
  at(19, 2);
  at(19, 3);
  current(1);
  for (int32_t ix = 1; ix <= kNx; ++ix) cell(kTem1, (ix - 1) * kNy + 3) = 600.0f;
  const auto collision = [](double t) {
    const double w1 = 0.0280134, w2 = 0.0321176;
    const double x2 = (0.1 / w2) / (0.9 / w1 + 0.1 / w2);
    return std::sqrt(kR * t / (6.28319 * w2)) * x2 * 1000.0 / (kR * t);
  };
  at(13, 13, P1);
  EXPECT_NEAR(F[kVal + 2], -kA * 0.0321176 * collision(600.0), 1.0e-4 * kA * 0.03 * collision(600.0));
  // VPOR stored: the neighbour blocked.
  variables({{16, "C1", false}, {17, "C2", true}}, 0.1f, true, true,
            {{48, "VPOR", variable_store(48), false}});
  for (int32_t i = 1; i <= kNxny; ++i) {
    cell(48, i) = 1.0f;
    cell(kTem1, i) = kT;
    cell(16, i) = 0.9f;
    cell(17, i) = 0.1f;
  }
  for (int32_t ix = 1; ix <= kNx; ++ix) {
    cell(kTem1, (ix - 1) * kNy + 3) = 600.0f;
    cell(48, (ix - 1) * kNy + 3) = 0.0f;
  }
  cell(48, kNy + 2) = 0.0f;  // the patch's cell of the second column itself
  fields.VPOR = 48;
  at(19, 3);
  at(13, 13, P1);
  EXPECT_NEAR(F[kVal + 2], -kA * 0.0321176 * collision(kT), 1.0e-4 * kA * 0.03 * collision(kT));
  EXPECT_EQ(F[kVal + kNy + 2], TINY) << "a blocked cell of the patch";
}

}  // namespace
}  // namespace braxo::testing_support

namespace braxo::testing_support {
namespace {

using namespace cvd;

// ---- Deposition surfaces with adsorbed species ----------------------------------------------------

// Silane adsorbs on open sites (SIH4 + 1V(A) <=> 1SIH4(A)) and the adsorbed silane leaves the
// solid D(S) and the site (1SIH4(A) => 1V(A) + D(S)); nitrogen carries it. The cells of a south
// surface in slab 2 at 800 K and 1000 Pa.
class SiteSurface : public DepositionModule {
 protected:
  static constexpr int32_t kV = 18, kA = 19;
  void SetUp() override {
    DepositionModule::SetUp();
    PRESS0 = 1000.0f;
    ChemidatEntry deposit;
    deposit.phase = 'S';
    deposit.number = 2;
    deposit.equation = "1SIH4(A) => 1V(A) + D(S)";
    deposit.rate[0] = 50.0f;
    deposit.species = {{"1SIH4(A)", -1}, {"1V(A)", 1}, {"D(S)", 1}};
    deposit.type = 500;
    deposit.solid_name = "D(S)";
    deposit.solid = std::vector<float>{2330.0f, 0.02809f, 1.0e-5f};
    ChemidatEntry adsorb;
    adsorb.phase = 'S';
    adsorb.number = 1;
    adsorb.equation = "SIH4 + 1V(A) <=> 1SIH4(A)";
    adsorb.rate[0] = 1.0e5f;
    adsorb.species = {{"SIH4", -1}, {"1V(A)", -1}, {"1SIH4(A)", 1}};
    adsorb.type = 0;
    // Adsorption strongly favoured (the adsorbed silane's enthalpy constant -20000 K): most sites
    // are taken.
    std::vector<CaseSpecies> species = deposition_species();
    species[8].a6 = -20000.0f;
    for (const auto& [name, text] : cvd_database_files(species, {deposit, adsorb}))
      write_records(name, {text.substr(0, text.size() - 1)});
    variables({{16, "C1", false}, {17, "C2", true}, {kV, "C6", false}, {kA, "C9", false}});
    add_named("CVD", "NSREAC", 'I', "2");
    add_named("CVD", "SREAC(1)", 'I', "2");
    add_named("CVD", "SREAC(2)", 'I', "1");
    patches({{"SURFA", 5, {.ixl = 4, .izl = 3}, true}}, {{1, 9, 1.0f, TLPX1}});
    ASSERT_EQ(start(), End::Normal);
    for (int32_t i = 1; i <= 3 * kNfm; ++i) {
      F[variable_store(kTem1) + i] = 800.0f;
      F[variable_store(16) + i] = 0.9f;
      F[variable_store(17) + i] = 0.1f;
      F[variable_store(kV) + i] = 1.0f;
      F[variable_store(kA) + i] = 0.0f;
    }
    at(19, 2);
    at(19, 3);
    current(1);
  }
};

// At the last sweep's last iteration the call for the representative species (silane) solves
// the cell's site chemistry: the production rates into FSUR, the fractions into the adsorbed
// species, the growth rate into DEPO, and one record per cell into srfdat, which the end of the
// sweep completes. The file read back line by line.
TEST_F(SiteSurface, SiteChemistryAndTheSurfaceResultsFile) {
  EXPECT_EQ(NADS, 2);
  EXPECT_EQ(KREPSP, 2);
  EXPECT_EQ(module_state.open_site, 3);
  EXPECT_EQ(NSITE[1], 1);
  LSWEEP = ISWSTP = ISWEEP = 5;
  ITHYD = LITHYD = 1;
  at(13, 13, 17);
  const float theta = cell(kA, 1);
  EXPECT_GT(theta, 0.5f) << "most sites taken";
  EXPECT_NEAR(cell(kV, 1) + theta, 1.0f, 1.0e-5f) << "the sites add up to one";
  // DEP = kd SDEN theta; silane's production -DEP; DEPO = DEPMW DEP DUFAC / DEPDEN.
  const double dep = 50.0 * solid.SDEN * theta;
  EXPECT_NEAR(F[field_row(L0FSUR, 2, IZ) + 1], -dep, 1.0e-3 * dep);
  EXPECT_NEAR(cell(kDepo, 1), solid.DEPMW * dep * 6.0e11 / solid.DEPDEN, 1.0e-3 * 0.028 * dep * 6.0e11 / 2330.0);
  EXPECT_FALSE(std::filesystem::exists("srfdat")) << "written whole, at the end of the sweep";
  at(19, 7);
  ASSERT_TRUE(std::filesystem::exists("srfdat"));
  std::ifstream in("srfdat");
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  ASSERT_EQ(lines.size(), 1u + 4u * 12u);
  EXPECT_EQ(lines[0], "SURFACE CHEMISTRY RESULTS:");
  const std::string dashes(29, '-');
  for (int32_t ix = 1; ix <= 4; ++ix) {
    SCOPED_TRACE(ix);
    const size_t at = 1 + 12 * static_cast<size_t>(ix - 1);
    EXPECT_EQ(lines[at], "");
    EXPECT_EQ(lines[at + 1], " SURFA   ");
    char where[40];
    std::snprintf(where, sizeof where, "IX =%3d IY =  1 IZ =  2", ix);
    EXPECT_EQ(lines[at + 2], where);
    EXPECT_EQ(lines[at + 3], dashes);
    EXPECT_EQ(lines[at + 4].substr(0, 19), " DEPOSITION FLUX = ");
    EXPECT_NEAR(std::stod(lines[at + 4].substr(19)), dep, 2.0e-3 * dep);
    EXPECT_EQ(lines[at + 5], dashes);
    EXPECT_EQ(lines[at + 6].substr(0, 8), "FLUX( 1)");
    EXPECT_EQ(lines[at + 7].substr(0, 8), "FLUX( 2)");
    EXPECT_NEAR(std::stod(lines[at + 7].substr(9, 10)), -dep, 2.0e-3 * dep);
    EXPECT_NEAR(std::stod(lines[at + 7].substr(27, 10)), 0.1, 1.0e-3);
    EXPECT_EQ(lines[at + 8], dashes);
    EXPECT_EQ(lines[at + 9].substr(0, 8), "FRAC( 1)");
    EXPECT_NEAR(std::stod(lines[at + 10].substr(9, 10)), theta, 2.0e-3 * theta);
    EXPECT_EQ(lines[at + 11], dashes);
  }
}

// The site chemistry that fails (here a site count of 0, a mechanism the integrator cannot take)
// leaves the cell's production rates, fractions and growth rate as they were.
TEST_F(SiteSurface, FailedSiteChemistryKeepsTheCell) {
  F[field_row(L0FSUR, 2, IZ) + 1] = -7.0f;
  cell(kA, 1) = 0.25f;
  cell(kV, 1) = 0.75f;
  cell(kDepo, 1) = 3.0f;
  F[L0SOCC + 1] = 0.0f;
  at(13, 13, 17);
  EXPECT_EQ(F[field_row(L0FSUR, 2, IZ) + 1], -7.0f);
  EXPECT_EQ(cell(kA, 1), 0.25f);
  EXPECT_EQ(cell(kV, 1), 0.75f);
  EXPECT_EQ(cell(kDepo, 1), 3.0f);
  // The values follow from the FSUR kept: silane's -A (W (-7) - y W (-7)).
  EXPECT_NEAR(F[kVal + 1], -7.0f * MOLW(2) * 0.9f, 1.0e-5f);
}

// A stop after the start-up (here a metered inlet's fractions, at the first sweep) leaves no
// half-written srfdat: the process's closing of its units gives the file up.
TEST_F(SiteSurface, AStopLeavesNoSurfaceResultsFile) {
  patches({{"SURFA", 5, {.ixl = 4, .izl = 3}, true},
           {"VINLET", 3, {.ixl = 1, .iyl = 3, .izl = 3}, true}},
          {{1, 9, 1.0f, TLPX1}, {2, 9, FIXFLU, 100.0f}, {2, 17, 0.0f, 1.5f}, {2, 3, 0.0f, 1.0e-3f}});
  reset_cvd_module();
  ASSERT_EQ(start(), End::Normal);
  EXPECT_EQ(whole_file_temporaries(".", "srfdat").size(), 1u);
  EXPECT_EQ(ended([] { at(19, 2); }), End::ProcessStop);
  recio::close_all_units();  // as the process entry does after an immediate stop
  EXPECT_FALSE(std::filesystem::exists("srfdat"));
  EXPECT_EQ(whole_file_temporaries(".", "srfdat"), std::vector<std::string>{});
}

}  // namespace
}  // namespace braxo::testing_support
