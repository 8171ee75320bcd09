// The short ZIVO routines on the 4 x 3 patch slab: the atmospheric inlet profiles of GXXUMI
// against the log and power laws worked by hand, its fire sources (window, growth, kinds) and
// their bad input; the wind stress of GXKIRN by the patch's plane; GXVUMA's file stamp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "apps/zivo_routines.hpp"
#include "control/time_step_words.hpp"
#include "models/patches/patch_slab.hpp"
#include "props/turbulence_constants.hpp"
#include "rundata/layout/work_array.hpp"
#include "rundata/run_state.hpp"

namespace braxo {
namespace {

using testing_support::add_named;
using testing_support::append_patch_record;

class ZivoRoutines : public testing_support::PatchSlab {
 protected:
  static constexpr int32_t kInfo = 16900, kHdis = 13000;
  void SetUp() override {
    PatchSlab::SetUp();
    atmospheric_words = AtmosphericWords{};
    wind_stress_words = WindStressWords{};
    INFPAT = kInfo;
    NUMPAT = 0;
    atmospheric_words.HDIS = kHdis;
    KZZG = 11700;
    TIM = 0.0f;
  }
  void TearDown() override {
    atmospheric_words = AtmosphericWords{};
    wind_stress_words = WindStressWords{};
    TIM = 0.0f;
    PatchSlab::TearDown();
  }
  // An object patch of the whole slab (patch type `type`) made the current one.
  int32_t object(const char* name, int32_t type = 1) {
    const int32_t ip = current_patch(name, type);
    set_word_int(kInfo + ip, 7);
    return ip;
  }
  static void set(const char* set, std::initializer_list<std::pair<const char*, const char*>> items) {
    for (const auto& [item, value] : items) {
      const std::string_view i(item);
      const char type = i == "BLTY" ? 'C' : (i == "IMAS" || i == "IQHT") ? 'I' : 'R';
      add_named(set, item, type, value);
    }
  }
  // GXXUMI at a value section for variable v; VAL and CO refilled with their sentinels first.
  static void value_call(int32_t v, int32_t section) {
    fill(kVal, [](int) { return -99.0f; });
    fill(kCo, [](int) { return -88.0f; });
    IGR = 13;
    ISC = section;
    INDVAR = v;
    GXXUMI();
  }
};

// 5 m/s at REFH 10 over ZO 0.1: U = (u*/0.41) ln(z/z0), u* = 0.41 * 5 / ln(100) = 0.44515.
TEST_F(ZivoRoutines, AtmosphericInletOnTheLogAndPowerLaws) {
  object("ATM1", 2);  // EAST: the normal component is VELX
  set("^ATM1", {{"VELX", "5"}, {"VELY", "0"}, {"VELZ", "0"}, {"RHOIN", "1.2"}, {"ZO", "0.1"},
                {"REFH", "10"}, {"BLTY", "LOGL"}});
  atmospheric_words.VDIR = 'Z';
  struct Case {
    float z;
    int32_t v;
    double expected;
  };
  const Case cases[] = {{1.0f, stdvar::U1, 2.5000},  {50.0f, stdvar::U1, 6.7474},
                        {1.0f, stdvar::P1, 1.2 * 2.5}, {1.0f, stdvar::V1, 0.0},
                        {1.0f, stdvar::KE, 0.66053}, {1.0f, stdvar::EP, 0.21515},
                        // At and below the roughness length: no wind, the dissipation of z0.
                        {0.1f, stdvar::U1, 0.0},     {0.05f, stdvar::U1, 0.0},
                        {0.05f, stdvar::EP, 2.1515}};
  for (const Case& c : cases) {
    F[KZZG + IZ] = c.z;
    CMUCD = 0.0f;
    value_call(c.v, 19);
    for (int i = 1; i <= kNxny; ++i) EXPECT_NEAR(val(i), c.expected, 1.0E-4) << c.z << " " << c.v;
    if (c.v == stdvar::KE) { EXPECT_EQ(CMUCD, 0.09f); }
  }
}

// The power law with alpha 0.14: U(1) = 5 / 10^0.14.
TEST_F(ZivoRoutines, PowerLawAndUnknownProfiles) {
  object("ATM2", 3);  // WEST
  set("^ATM2", {{"BLTY", "POWL"}, {"VELX", "-5"}, {"ZO", "0.1"}, {"REFH", "10"},
                {"ALPHA", "0.14"}, {"RHOIN", "1"}});
  atmospheric_words.VDIR = 'Y';
  fill(KXYYG, [](int) { return 1.0f; });
  value_call(stdvar::U1, 19);
  EXPECT_NEAR(val(5), -3.6222, 1.0E-4);
  value_call(stdvar::P1, 19);
  EXPECT_NEAR(val(5), 3.6222, 1.0E-4) << "the mass flux takes the component's magnitude";
  // A profile neither LOGL nor POWL sets nothing.
  object("ATM3", 2);
  set("^ATM3", {{"BLTY", "FLAT"}, {"VELX", "5"}, {"ZO", "0.1"}, {"REFH", "10"}});
  for (int32_t v : {stdvar::P1, stdvar::U1, stdvar::KE}) {
    value_call(v, 19);
    EXPECT_EQ(val(5), -99.0f) << v;
  }
  // A log law over a roughness of 0 has no profile: the run stops naming the patch.
  object("ATM4", 2);
  set("^ATM4", {{"BLTY", "LOGL"}, {"VELX", "5"}, {"ZO", "0"}, {"REFH", "10"}});
  EXPECT_EQ(stop_of([] { value_call(stdvar::U1, 19); }), 1);
  bool named = false;
  for (const std::string& l : stop_lines_) named = named || l.find("GXXUMI: patch ATM4: ZO =") != std::string::npos;
  EXPECT_TRUE(named);
}

TEST_F(ZivoRoutines, FireSourceWindowGrowthAndKinds) {
  object("FIR1");
  // Growth: m = COFB TIM^COFC + COFA, M = (1 - exp(-BETA sqrt(m))) m.
  set("^FIR1", {{"IMAS", "3"}, {"IQHT", "3"}, {"TSRT", "10"}, {"TDUR", "5"}, {"COFA", "0.1"},
                {"COFB", "0.02"}, {"COFC", "2"}, {"BETA", "3"}, {"EFFI", "0.8"},
                {"HCMB", "4E7"}, {"PRTM", "300"}});
  STEADY = false;
  TFIRST = 0.0f;
  const double m = 0.02 * 12.0 * 12.0 + 0.1;
  const double flow = (1.0 - std::exp(-3.0 * std::sqrt(m))) * m;
  for (float t : {9.0f, 12.0f, 15.5f}) {
    TIM = t;
    value_call(stdvar::P1, 20);
    const bool on = t >= 10.0f && t <= 15.0f;
    for (int i = 1; i <= kNxny; ++i) {
      if (!on) {
        EXPECT_EQ(val(i), 0.0f) << t;
        continue;
      }
      EXPECT_EQ(co(i), FIXFLU);
      EXPECT_NEAR(val(i) * FIXFLU, flow, 1.0E-5 * flow) << t;
    }
  }
  TIM = 12.0f;
  value_call(ITEM1, 20);
  for (int i = 1; i <= kNxny; ++i)
    EXPECT_NEAR(val(i), 4E7 * 0.8 / cp(i) + 300.0 - kTemp0, 1.0E-3) << i;
  // A steady run is always on.
  STEADY = true;
  TIM = 100.0f;
  value_call(stdvar::P1, 20);
  EXPECT_GT(val(1), 0.0f);
  // The coefficient of the fixed-value condition at section 9.
  RDAT[68] = 1.0E10f;
  value_call(stdvar::P1, 9);
  EXPECT_EQ(co(3), 1.0E10f);
}

TEST_F(ZivoRoutines, FireSourceWithoutMass) {
  struct Case {
    const char* iqht;
    double value;  // of the energy variable; CO FIXFLU where the heat is a fixed flow
    bool fixed_flow;
  };
  const Case cases[] = {{"1", 950.0, false}, {"2", 2.0E5 / -1.0, true}, {"3", 0.0, false}};
  int n = 0;
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    const std::string name = "FIR" + std::to_string(++n);
    object(name.c_str());
    STEADY = true;
    set(("^" + name).c_str(), {{"IMAS", "1"}, {"IQHT", c.iqht}, {"FTEM", "950"}, {"FFLU", "2E5"}});
    value_call(ITEM1, 20);
    if (c.fixed_flow) {
      EXPECT_EQ(co(2), FIXFLU);
      EXPECT_NEAR(val(2) * FIXFLU, 2.0E5, 1.0);
    } else {
      EXPECT_EQ(val(2), static_cast<float>(c.value)) << c.iqht;
    }
    value_call(stdvar::P1, 20);
    EXPECT_EQ(val(2), 0.0f) << "no mass, no mass source";
  }
  // A source kind outside 1..3 stops the run naming the patch.
  TearDown();
  SetUp();
  object("FIR9");
  set("^FIR9", {{"IMAS", "4"}, {"IQHT", "1"}});
  EXPECT_EQ(stop_of([] { value_call(stdvar::P1, 20); }), 1);
  bool named = false;
  for (const std::string& l : stop_lines_) named = named || l.find("patch FIR9: IMAS = 4") != std::string::npos;
  EXPECT_TRUE(named);
}

TEST_F(ZivoRoutines, WindStressByThePatchPlane) {
  RG[1] = 4.0f;
  RG[2] = 30.0f;
  RG[10] = 0.5f;
  RG[11] = 0.002f;
  const double ua = 4.0 * std::cos(3.141593 * 30.0 / 180.0), ub = 4.0 * std::sin(3.141593 * 30.0 / 180.0);
  add_named("ZIVO", "SPPNAM", 'C', "KIRNOD");
  IGR = 1;
  ISC = 1;
  NULLPR = true;
  GXKIRN();
  ASSERT_TRUE(wind_stress_words.selected);
  // Thick every way: no velocity applies.
  current_patch("WIND");
  IGR = 13;
  ISC = 8;
  INDVAR = stdvar::U1;
  GXKIRN();
  EXPECT_NEAR(co(5), 0.001 * std::hypot(ua, ub), 1.0E-7);
  // One cell thick in x: V1 and W1 in the plane, V1 against W cos a.
  const int32_t ip = append_patch_record("WIND", 1, {2, 2, 1, kNy, 1, kNz, 1, 100});
  IREG = ip;
  IXF = IXL = 2;
  GXKIRN();
  const int i = cell(2, 2);
  const double dv = F[M0F[stdvar::V1] + i] - ua, dw = F[M0F[stdvar::W1] + i] - ub;
  EXPECT_NEAR(co(i), 0.001 * std::sqrt(dv * dv + dw * dw), 1.0E-6);
  ISC = 19;
  INDVAR = stdvar::V1;
  GXKIRN();
  EXPECT_NEAR(val(i), ua, 1.0E-6) << "the first in-plane component takes the cosine";
  INDVAR = stdvar::W1;
  GXKIRN();
  EXPECT_NEAR(val(i), ub, 1.0E-6);
  // Another application: no coefficient.
  wind_stress_words.selected = false;
  fill(kCo, [](int) { return -88.0f; });
  ISC = 8;
  GXKIRN();
  EXPECT_EQ(co(i), -88.0f);
}

TEST_F(ZivoRoutines, FileStamps) {
  IGR = 1;
  ISC = 1;
  NULLPR = false;
  LUSCRN = LUPRT;
  GXVUMA();
  ISC = 2;
  GXVUMA();  // not at sections 2 and 3
  const std::vector<std::string> lines = printed();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) {
                            return l.find("Call special Talpex GXVUMA of: 260397") !=
                                   std::string::npos;
                          }),
            1);
}

}  // namespace
}  // namespace braxo
