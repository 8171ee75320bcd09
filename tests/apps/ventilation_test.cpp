// The ventilation module on the 4 x 3 patch slab: the resultant temperature, the residence time
// and air exchanged of a room of known volume and inflow, the print times, TM patches and the
// speed of the air.
#include <gtest/gtest.h>

#include "apps/electronics_cooling.hpp"
#include "apps/ventilation.hpp"
#include "control/run_defaults.hpp"
#include "control/time_step_words.hpp"
#include "models/patches/patch_slab.hpp"

namespace braxo {
namespace {

using testing_support::append_patch_record;
using testing_support::has_line;

class Ventilation : public testing_support::PatchSlab {
 protected:
  void SetUp() override {
    PatchSlab::SetUp();
    reset_cooling_fans();
    ventilation_words() = VentilationWords{};
  }
  void TearDown() override {
    reset_cooling_fans();
    ventilation_words() = VentilationWords{};
    PatchSlab::TearDown();
  }
};

TEST(ResultantTemperature, WeighsAirAndRadiantBySpeed) {
  struct Case {
    float tem1, trad, speed, expected;
  };
  const Case cases[] = {
      {20.0f, 30.0f, 0.0f, 30.0f},                          // still air: TRAD
      {20.0f, 30.0f, 0.1f, 25.0f},                          // s = 1
      {20.0f, 30.0f, -0.1f, 25.0f},                         // the speed's sign does not count
      {20.0f, 32.0f, 0.4f, (2.0f * 20.0f + 32.0f) / 3.0f},  // s = 2
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(resultant_temperature(c.tem1, c.trad, c.speed), c.expected) << c.speed;
}

TEST_F(Ventilation, ResidenceTimeAndAirExchanged) {
  // 30 m^3 of free volume, 0.1189 kg/s of air in: 0.1 m^3/s, 300 s; 60 s steps exchange 20 %.
  const int32_t in = current_patch("IN", 3);
  coval(in, stdvar::R1, 1.0f, 0.0f);
  F[next_coval_] = 0.1189f;  // the fourth word: the patch's mass inflow
  ITEM1 = 0;  // no hot-spot report of the fan handling
  VentilationWords& w = ventilation_words();
  w.absv_stored = true;
  w.volume = 30.0f;
  w.mass = 30.0f * 1.189f;  // air
  w.nprt = 101;
  STEADY = false;
  DT = 60.0f;
  TIM = 600.0f;
  NTPRIN = 1;
  ISTEP = 10;
  ISWEEP = LSWEEP = 20;
  IGR = 19;
  ISC = 7;
  JRVAGR();
  EXPECT_NEAR(w.rt, 300.0f, 1E-3);
  ISC = 8;
  JRVAGR();
  const std::vector<std::string> lines = printed();
  for (const char* text : {"Overall residence time calculated as",
                           "free volume/volum.flow-rate (in seconds)",
                           "for the time period ending at ", "RES.TIME=", "3.000000E+02",
                           "Percentage of air exchanged during this", "time period was",
                           "   AIR %=", "2.000000E+01"})
    EXPECT_TRUE(has_line(lines, text)) << text;
}

TEST_F(Ventilation, PrintTimes) {
  struct Case {
    bool steady;
    int32_t sweep, step, nprint, nprt;
    bool converged, expected;
  };
  // A steady run of 100 sweeps without a dump interval (NPRT 101).
  const Case cases[] = {
      {true, 50, 1, 100000, 101, false, false}, {true, 99, 1, 100000, 101, false, true},
      {true, 100, 1, 100000, 101, false, true}, {true, 50, 1, 100000, 101, true, true},
      {true, 49, 1, 10, 101, false, true},      {true, 49, 1, 0, 101, false, false},
      {false, 99, 3, 1, 101, false, true},      {false, 50, 3, 1, 101, false, false},
      {false, 99, 3, 2, 101, false, false},     {false, 99, 3, 0, 0, false, false},
  };
  for (const Case& c : cases) {
    STEADY = c.steady;
    LSWEEP = 100;
    ISWEEP = c.sweep;
    ISTEP = c.step;
    NPRINT = NTPRIN = c.nprint;
    ventilation_words().nprt = c.nprt;
    ENUFSW = Logical(c.converged);
    EXPECT_EQ(ventilation_print_time(), c.expected)
        << "steady " << c.steady << " sweep " << c.sweep << " interval " << c.nprint;
  }
}

TEST_F(Ventilation, BannerAndTmPatches) {
  IGR = 1;
  ISC = 1;
  JRVAGR();
  EXPECT_EQ(OBJTYPL[5], "OPENING");
  RG[47] = 10.0f;
  IGR = 13;
  ISC = 12;
  IREG = append_patch_record("TM7", 1, {1, kNx, 1, kNy, 1, kNz, 1, 10});
  CURPAT = "TM7";
  ISTEP = 1;
  JRVAGR();
  EXPECT_FLOAT_EQ(val(cell(1, 1)), 0.5f);
  for (const char* bad : {"TMX", "TM161"}) {
    TearDown();
    SetUp();
    IGR = 13;
    ISC = 12;
    CURPAT = bad;
    EXPECT_EQ(stop_of([] { JRVAGR(); }), 1) << bad;
    EXPECT_TRUE(stopped_with("Error in number denoting a TM patch.")) << bad;
    EXPECT_TRUE(stopped_with("Check Q1 for TMx, where 0 < x <999")) << bad;
  }
}

TEST_F(Ventilation, SpeedOfTheAirFromTheFaceVelocities) {
  // One slab thick: W1 does not count. U1 = 1 on every east face, V1 = 2 on every north face.
  NZ = 1;
  IZSTEP = 1;
  fill_variable(stdvar::U1, [](int) { return 1.0f; });
  fill_variable(stdvar::V1, [](int) { return 2.0f; });
  fill_variable(stdvar::W1, [](int) { return 5.0f; });
  KXYVOL = 13000;
  fill(KXYVOL, [](int) { return 0.5f; });
  VentilationWords& w = ventilation_words();
  w.absv = kReyt;  // a laid-out field standing for ABSV
  w.absv_stored = true;
  STEADY = true;
  ISWEEP = LSWEEP = 10;
  IGR = 19;
  ISC = 6;
  JRVAGR();
  const float* absv = F + L0F(kReyt);
  EXPECT_NEAR(absv[cell(2, 2)], std::sqrt(5.0f), 1E-6) << "interior: the means are 1 and 2";
  EXPECT_NEAR(absv[cell(1, 1)], std::sqrt(5.0f), 1E-6) << "first column: the east face alone";
  EXPECT_NEAR(absv[cell(kNx, kNy)], std::sqrt(5.0f), 1E-6) << "last: the west and south faces";
  EXPECT_FLOAT_EQ(w.volume, 12 * 0.5f);
  EXPECT_EQ(LITER[kReyt], 1);
}

}  // namespace
}  // namespace braxo
