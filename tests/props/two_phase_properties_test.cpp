// The two-phase properties on fabricated slabs (a two-phase run needs the two-phase assembly to
// go further): every interphase-friction option and drag law at its breakpoints with the side
// fields, the particle-size factor, the mass-transfer, virtual-mass, interface-value and
// transfer-coefficient options, the start-up checks of INIFRC, and options that do not exist.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "control/auxiliary_indices.hpp"
#include "models/two_phase/virtual_mass.hpp"
#include "props/property_slab.hpp"
#include "props/two_phase_properties.hpp"

namespace braxo::testing_support {
namespace {

class TwoPhase : public PropertySlab {
 protected:
  static constexpr int32_t kRs = 11, kMix = 24, kSize = 33, kReyd = 34, kNuss = 35;
  static constexpr int32_t kSlab0 = 11400;  // further slabs of the K-pointer block

  void SetUp() override {
    PropertySlab::SetUp();
    lay_out({{1, "P1", store(1), true},     {3, "U1", store(2), true},  {4, "U2", store(3), true},
             {5, "V1", store(4), true},     {6, "V2", store(5), true},  {9, "R1", store(6), true},
             {10, "R2", store(7), true},    {kRs, "RS", store(8), false},
             {12, "KE", store(9), true},    {13, "EP", store(10), true}, {14, "H1", store(11), true},
             {15, "H2", store(12), true},   {kMix, "MIXF", store(13), false},
             {kSize, "SIZE", store(14), false}, {kReyd, "REYD", store(15), false},
             {kNuss, "NUSS", store(16), false}});
    ONEPHS = false;
    ITEM1 = 0;
    GENK = false;
    not_built_record_only = true;  // the strain rate is not built: S is the lower bound
    int k = 0;
    for (int32_t* w : {&KRHO2, &KS12, &KM1, &KM2, &IVOL, &KMDOT, &KD7, &KD8, &KD12})
      *w = kSlab0 + 40 * k++;
    fill(KRHO1, [](int i) { return rho1(i); });
    fill(KRHO2, [](int i) { return rho2(i); });
    fill(IVOL, [](int i) { return vol(i); });
    fill(KM1, [](int i) { return vol(i) * rho1(i) * r1(i); });
    fill(KM2, [](int i) { return vol(i) * rho2(i) * r2(i); });
    fill(KMULM, [](int) { return 1.0f; });
    fill(KS12, [](int i) { return friction(i); });
    fill(KL1, [](int i) { return length(i); });
    fill_variable(9, r1);
    fill_variable(10, r2);
    fill_variable(kRs, [](int i) { return r2(i) + 0.1f; });
    fill_variable(kMix, [](int i) { return 0.02f * static_cast<float>(i); });
    EL1 = TLPX;  // the length scale is the phase-1 slab
    RLOLIM = 1.0E-3f;
    LBSIZE = kSize;
    LBREYD = kReyd;
    LBNUSS = kNuss;
    LBMIXF = kMix;
    // Scratch slabs of the start-up go after the fixture's stores.
    NFTOT = 17000;
    NFMAX = NFDIM;
  }
  static float rho1(int i) { return 1000.0f + 10.0f * static_cast<float>(i); }
  static float rho2(int i) { return 1.2f + 0.01f * static_cast<float>(i); }
  static float vol(int i) { return 1.0E-3f * (1.0f + 0.1f * static_cast<float>(i)); }
  static float r2(int i) { return 0.05f * static_cast<float>(i); }
  static float r1(int i) { return 1.0f - r2(i); }
  static float friction(int i) { return 10.0f + static_cast<float>(i); }

  // Fills the slab at `into` with property iprop by its slab routine; false when the run stopped.
  bool property(int32_t iprop, int32_t phase, int32_t into, void (*routine)(int32_t, bool),
                int32_t iopt) {
    IPROP = iprop;
    IPHASE = phase;
    KPROP = into;
    try {
      routine(iopt, false);
      return true;
    } catch (const RunStop&) {
      stop_lines_ = printed();
      return false;
    }
  }
  bool start_up() {
    try {
      INIFRC();
      return true;
    } catch (const RunStop&) {
      stop_lines_ = printed();
      return false;
    }
  }
};

TEST_F(TwoPhase, FrictionOptionsPerUnitMassAndInTheRelativeSpeed) {
  runs_left();
  CFIPA = 2.0f;
  CFIPB = 1.5f;
  CFIPC = 3.0f;
  CFIPD = 0.5f;
  const double s = 2.0;
  struct Case {
    int32_t option;
    float cfips;
    std::function<double(int)> expected;
  };
  const auto m1 = [](int i) { return double(vol(i)) * rho1(i) * r1(i) * std::max(1.0E-3f, r2(i)); };
  const auto m2 = [](int i) { return double(vol(i)) * rho2(i) * r2(i) * std::max(1.0E-3f, r1(i)); };
  const Case cases[] = {
      {-1, 4.0f, [&](int i) { return 4.0 * m1(i); }},
      {-1, -4.0f, [&](int i) { return 4.0 * m2(i); }},
      {1, TLPXN(1), [&](int i) { return 3.0 * m1(i); }},
      {2, TLPXN(2), [&](int i) { return 3.0 * m1(i) * s / length(i); }},
      {3, TLPXN(3), [&](int i) { return 3.0 * m1(i) * std::pow(s, 1.5); }},
      {4, TLPXN(4), [&](int i) { return 3.0 * m1(i) * std::pow(s, 1.5) * std::pow(double(length(i)), 0.5); }},
      {5, TLPXN(5), [&](int i) { return 3.0 * m2(i) * std::pow(s, 1.5) * std::pow(double(length(i)), 0.5); }},
      {6, TLPXN(6), [&](int i) { return 3.0 * vol(i); }},
  };
  for (const Case& c : cases) {
    CFIPS = c.cfips;
    PRPRTY = c.cfips;
    ASSERT_TRUE(start_up()) << c.option << stop_text();
    ASSERT_TRUE(property(INTFCO, 2, KS12, SLBFRC, c.option)) << c.option << stop_text();
    expect_cells(KS12, c.expected, "friction option " + std::to_string(c.option), 1.0E-5);
    // Options 2 and 4 keep the relative speed in the "VSLP" scratch slab.
    if (c.option == 2) {
      ASSERT_NE(side_field_scratch.vslp, 0);
      EXPECT_EQ(F[side_field_scratch.vslp + 7], 2.0f);
    }
  }

  // The particle-size factor of options 1 to 8: (R2/RS)^-2/3 with the ratio in [TINY, 1].
  PRTSIZ = true;
  ISLN[kRs] = 6;
  F[L0ISL + kRs] = 20.0f;
  F[L0SL + 20] = static_cast<float>(kRs);
  CFIPS = TLPXN(1);
  ASSERT_TRUE(start_up()) << stop_text();
  ASSERT_TRUE(property(INTFCO, 2, KS12, SLBFRC, 1)) << stop_text();
  expect_cells(KS12, [&](int i) {
    const double r = std::min(std::max(double(r2(i)) / F[M0F[kRs] + i], 1.0E-30), 1.0);
    return 3.0 * m1(i) * std::pow(r, -0.6667);
  }, "size factor", 1.0E-5);
}

// The drag laws at their breakpoints: Re = S (diameter 1, viscosity 1), one law per row.
TEST_F(TwoPhase, DragLawsAtTheirBreakpoints) {
  runs_left();
  CFIPB = 1.0f;
  fill(KMULM, [](int) { return 1.0f; });
  struct Case {
    int32_t selector;
    float re;
    double cd;
  };
  const auto standard = [](double re) { return 24.0 * (1 + 0.15 * std::pow(re, 0.687)) / re; };
  const Case cases[] = {
      {0, 338000.0f, standard(338000.0) + 0.42 / (1 + 42500.0 / std::pow(338000.0, 1.16))},
      {0, 350000.0f, 29.78 - 5.3 * std::log10(350000.0)},
      {0, 400000.0f, 29.78 - 5.3 * std::log10(400000.0)},
      {0, 1.0E6f, 0.1 * 6.0 - 0.49},
      {0, 2.0E6f, 0.19 - 80000.0 / 2.0E6},
      {1, 50.0f, 24.0 / 50.0},
      {2, 50.0f, 0.44},
      {3, 1000.0f, 0.44},   // the standard curve's 0.4383 is below the floor
      {3, 10.0f, standard(10.0)},
      {5, 50.0f, 6.3 / std::pow(50.0, 0.385)},
      {4, 0.4f, 16.0 / 0.4},
      {4, 50.0f, 20.68 / std::pow(50.0, 0.643)},
  };
  EXPECT_NEAR(standard(1000.0), 0.4383, 1e-4);
  for (const Case& c : cases) {
    SCOPED_TRACE("selector " + std::to_string(c.selector) + " at Re " + std::to_string(c.re));
    CFIPS = TLPXN(7);
    CFIPD = static_cast<float>(c.selector);
    CFIPA = c.re;
    CFIPC = 1.0E30f;  // bubbles: a Weber number of 0
    ASSERT_TRUE(start_up()) << stop_text();
    ASSERT_TRUE(property(INTFCO, 2, KS12, SLBFRC, 7)) << stop_text();
    const int32_t cd = side_field_scratch.cd;
    ASSERT_NE(cd, 0);
    for (int i = 1; i <= kNxny; ++i) {
      EXPECT_NEAR(F[cd + i], c.cd, 2e-5 * std::max(1.0, c.cd)) << i;
      EXPECT_NEAR(F[M0F[kReyd] + i], c.re, 1e-6 * c.re);
      EXPECT_EQ(F[M0F[kSize] + i], 1.0f);
      // K = Cd * A/2 * rho_c * S * Rc, A = 1.5 max(RLOLIM, Rd) VOL / D.
      const double area = 1.5 * std::max(1.0E-3f, r2(i)) * vol(i);
      EXPECT_NEAR(F[side_field_scratch.aprj + i], area, 1e-5 * area);
      const double k = F[cd + i] * 0.5 * area * rho1(i) * c.re * std::max(1.0E-3f, r1(i));
      EXPECT_NEAR(F[KS12 + i], k, 2e-5 * k);
    }
  }

  // Bubbles at Re >= 100 with We exactly 8: We*0.3333 (2065.1/8^2.6 < Re); above 8: 2.666.
  CFIPD = 4.0f;
  CFIPA = 200.0f;
  CFIPC = rho1(1) * 200.0f * 200.0f / 8.0f;
  ASSERT_TRUE(property(INTFCO, 2, KS12, SLBFRC, 7)) << stop_text();
  EXPECT_NEAR(F[side_field_scratch.cd + 1], 8.0 * 0.3333, 1e-5);
  EXPECT_NEAR(F[side_field_scratch.cd + 2], 2.666, 1e-6) << "We above 8";

  // Dense-to-dilute: at Rc = 0.8 the dilute branch, below it the packed bed, also at Rc = 0.
  CFIPD = 7.0f;
  CFIPA = 2.0f;
  fill_variable(9, [](int i) { return i == 1 ? 0.8f : i == 2 ? 0.5f : 0.0f; });
  fill_variable(10, [](int) { return 0.3f; });
  ASSERT_TRUE(property(INTFCO, 2, KS12, SLBFRC, 7)) << stop_text();
  {
    const double re = 2.0 * 0.8;
    const double cd = std::max(24.0 * (1 + 0.15 * std::pow(re, 0.687)) / re, 0.44);
    EXPECT_NEAR(F[KS12 + 1], vol(1) * rho1(1) * 0.75 * cd * 0.3 * 2.0 / std::pow(0.8, 1.65), 1e-4);
    EXPECT_NEAR(F[KS12 + 2], vol(2) * rho1(2) * 0.3 * (1.75 * 2.0 + 150.0 * 0.3 / 0.5), 1e-3);
    EXPECT_EQ(F[side_field_scratch.cd + 2], 0.0f);
    EXPECT_TRUE(std::isfinite(F[KS12 + 3])) << "no continuous phase: its fraction is bounded";
  }
}

// Where the relative speed is zero (the strain rate of a uniform flow: the first sweep, the
// interior of a settled column) a law whose drag coefficient falls as c/Re keeps its viscous
// limit, c/2 A rho_c nu / D, rather than losing the friction: diameter 1 and viscosity 1 here.
TEST_F(TwoPhase, DragLawsKeepTheirViscousLimitWithoutRelativeSpeed) {
  runs_left();
  CFIPB = 1.0f;
  fill(KMULM, [](int) { return 1.0f; });
  CFIPS = TLPXN(7);
  CFIPA = 0.0f;
  struct Case {
    int32_t selector;
    double c;  // the limit of Cd Re at small Re
  };
  const Case cases[] = {{0, 24.0}, {1, 24.0}, {3, 24.0}, {4, 16.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("selector " + std::to_string(c.selector));
    CFIPD = static_cast<float>(c.selector);
    ASSERT_TRUE(start_up()) << stop_text();
    ASSERT_TRUE(property(INTFCO, 2, KS12, SLBFRC, 7)) << stop_text();
    for (int i = 1; i <= kNxny; ++i) {
      const double area = 1.5 * std::max(1.0E-3f, r2(i)) * vol(i);
      const double k = c.c * 0.5 * area * rho1(i) * std::max(1.0E-3f, r1(i));
      EXPECT_NEAR(F[KS12 + i], k, 1e-3 * k) << i;
    }
  }
}

TEST_F(TwoPhase, MassTransferVirtualMassInterfaceValuesAndTransferCoefficients) {
  runs_left();
  CMDTA = 2.0f;
  CMDTB = 0.1f;
  CMDTC = 0.5f;
  // Mass transfer: a plain setting times the friction coefficient, or CMDOT*R1*R2*VOL.
  CMDOT = 0.3f;
  PRPRTY = CMDOT;
  ASSERT_TRUE(property(INTMTR, 2, KMDOT, SLBIMS, -1)) << stop_text();
  expect_cells(KMDOT, [](int i) { return 0.3 * friction(i); }, "CMDOT plain");
  EQUVEL = true;
  ASSERT_TRUE(property(INTMTR, 2, KMDOT, SLBIMS, -1)) << stop_text();
  expect_cells(KMDOT, [](int i) { return 0.3 * r1(i) * r2(i) * vol(i); }, "EQUVEL");
  EQUVEL = false;
  const auto x = [](int i) { return 2.0 * (r2(i) - 0.1); };
  const std::vector<std::pair<int32_t, std::function<double(int)>>> rates = {
      {1, x},
      {3, [&](int i) { return x(i) * (0.5 - 0.02 * i); }},
      {4, [&](int i) { return x(i) / std::pow(double(r2(i)) * r1(i), 0.5); }},
  };
  for (const auto& [option, rate] : rates) {
    ASSERT_TRUE(property(INTMTR, 2, KMDOT, SLBIMS, option)) << stop_text();
    expect_cells(KMDOT, [&](int i) { return rate(i) * friction(i); }, "CMDOT " + std::to_string(option), 1e-5);
  }

  // Virtual mass: the run's constant CVMA; option 2 with Rb at or above 0.2 gives 0.444*A.
  CVMA = 0.5f;
  virtual_mass_first_phase = true;
  ASSERT_TRUE(property(IVRMCO, 1, KD12, SLBVRM, 1)) << stop_text();
  expect_cells(KD12, [](int i) { return 0.5 * r1(i); }, "CVM 1");
  ASSERT_TRUE(property(IVRMCO, 1, KD12, SLBVRM, 2)) << stop_text();
  expect_cells(KD12, [](int i) { return 0.5 * (1 - 2.78 * std::min(r2(i), 0.2f)); }, "CVM 2");
  EXPECT_NEAR(F[KD12 + 4], 0.5 * 0.444, 1e-6);

  // Interface value 1: a negative absolute pressure counts as 0.
  PHNH1A = 2.0f;
  PHNH1B = 0.5f;
  PHNH1C = 7.0f;
  HUNIT = 10.0f;
  PRESS0 = -1.0E5f - 6500.0f;  // P1 is 1.0E5 + 1000 i: cells 1..6 below zero
  ASSERT_TRUE(property(INTVL1, 1, KD1, SLBIVL, 1)) << stop_text();
  expect_cells(KD1, [](int i) {
    return (2.0 * std::sqrt(std::max(1000.0 * i - 6500.0, 0.0)) + 7.0) * 10.0;
  }, "PHINT 1", 1e-5);
  EXPECT_EQ(F[KD1 + 1], 70.0f);
  // Option 2 works on what the slab holds.
  ASSERT_TRUE(property(INTVL1, 1, KD1, SLBIVL, 2)) << stop_text();
  EXPECT_NEAR(F[KD1 + 1], 0.5 * 70.0 + 2.0, 1e-5);

  // Transfer coefficient 8 at Re 100, Pr 0.7: Nu = 2 + 0.6*10*0.7^(1/3) = 7.327.
  CFIPS = 1.0f;
  CINH1C = 100.0f;  // S
  CINH2C = 1.0f;    // the fallback diameter
  INDVAR = 14;
  PRNDTL[14] = 0.7f;
  CINT[15] = 1.0E10f;  // the partner's setting exactly 1.0E10: full factor
  LBSIZE = 0;          // no diameter stored: the fallback of the correlation
  ASSERT_TRUE(start_up()) << stop_text();
  ASSERT_TRUE(property(INTRC1, 1, KD7, SLBIDF, 8)) << stop_text();
  EXPECT_NEAR(F[M0F[kNuss] + 1], 7.327, 1e-3);
  for (int i = 1; i <= kNxny; ++i) {
    // Re and d of the cell's stores, filled by the fallback: d = CINH2C times the cube root of
    // the dispersed fraction over RS (RS is not solved here: 1).
    EXPECT_NEAR(F[M0F[kReyd] + i], 100.0, 1e-4);
    const double lambda = 1.0 / 0.7;
    const double k = 6.0 * r2(i) * vol(i) * rho1(i) * lambda * 7.327;
    EXPECT_NEAR(F[KD7 + i], k, 1e-4 * k) << i;
  }
  CINT[15] = 2.0E10f;
  ASSERT_TRUE(property(INTRC1, 1, KD7, SLBIDF, 8)) << stop_text();
  EXPECT_NEAR(F[KD7 + 1], 0.5 * 6.0 * r2(1) * vol(1) * rho1(1) / 0.7 * 7.327, 1e-3);
  // Option 7 at Re 400 and 2000: the first and second formulas.
  for (const float re : {400.0f, 2000.0f}) {
    CINH1C = re;
    ASSERT_TRUE(property(INTRC1, 1, KD7, SLBIDF, 7)) << stop_text();
    const double g = std::pow(0.7 + 1.0 / re, 0.3333);
    const double nu = re <= 400.0f ? 1 + g * std::pow(re, 0.41) : 1 + 0.752 * g * std::pow(re, 0.472);
    EXPECT_NEAR(F[M0F[kNuss] + 1], nu, 1e-4 * nu) << re;
  }
  ASSERT_TRUE(property(INTRC1, 1, KD7, SLBIDF, 1)) << stop_text();
  expect_cells(KD7, [](int) { return 0.0; }, "CINT 1");
  CINH2A = 4.5f;
  ASSERT_TRUE(property(INTRC2, 2, KD8, SLBIDF, 9)) << stop_text();
  expect_cells(KD8, [](int) { return 4.5; }, "CINT 9 of phase 2");
}

// The start-up's stops, and options that the properties do not have.
TEST_F(TwoPhase, StartUpChecksAndRefusedOptions) {
  struct Case {
    const char* what;
    void (*set)();
    const char* message;
  };
  const Case cases[] = {
      {"length scale", [] { CFIPS = TLPXN(4); LEN1 = 0; EL1 = 0.0f; },
       "CFIPS=TLPX3-TLPX5 needs storage of LEN1!"},
      {"diameter", [] { CFIPS = TLPXN(7); CFIPB = 0.0f; }, "CFIPS=TLPX7/TLPX8 require CFIPB = diameter"},
      {"RS of phase 1", [] {
         CFIPS = TLPXN(8);
         CFIPB = 1.0f;
         ISLN[kRs] = 6;
         F[L0ISL + kRs] = 20.0f;
         F[L0SL + 20] = static_cast<float>(kRs);
         ITERMS[kRs] = 2;  // not a first-phase variable
       }, "CFIPS=TLPX8 requires TERMS(RS,P,P,P,P,Y,P)"},
      {"MIXF", [] { CMDOT = TLPXN(3); LBMIXF = 0; }, "CMDOT=TLPX3 requires storage of MIXF in Q1"},
      {"friction 9", [] { CFIPS = TLPXN(9); }, "selects option 9"},
      {"drag law 8", [] { CFIPS = TLPXN(7); CFIPB = 1.0f; CFIPD = 8.0f; }, "selects option 8"},
      {"mass transfer 7", [] { CMDOT = TLPXN(7); }, "selects option 7"},
      {"virtual mass 3", [] { CVM = TLPXN(3); }, "selects option 3"},
      {"transfer 2", [] { CINT[14] = TLPXN(2); }, "CINT of H1 selects option 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    runs_left();
    c.set();
    EXPECT_FALSE(start_up());
    EXPECT_TRUE(has_line(stop_lines_, c.message)) << stop_text();
  }
  // The warning of the three-scalar density: the run goes on without IBUOYA.
  TearDown();
  SetUp();
  RHO2 = TLPXN(1);
  IBUOYA = 3;
  IBUOYB = 4;
  ASSERT_TRUE(start_up());
  EXPECT_EQ(IBUOYA, 0);
  // A slab routine entered with an option its property lacks stops too.
  runs_left();
  EXPECT_FALSE(property(IVRMCO, 1, KD12, SLBVRM, 5));
  EXPECT_TRUE(has_line(stop_lines_, "selects option 5")) << stop_text();
}

}  // namespace
}  // namespace braxo::testing_support
