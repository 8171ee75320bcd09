// Time-dependent patch values (GXTIM) on a fabricated slab: every section against its formula,
// the step window, the half-step of a fixed flux, and the settings that stop the run.
#include <gtest/gtest.h>

#include <cmath>

#include "control/time_step_words.hpp"
#include "models/patches/patch_slab.hpp"
#include "talpex/library.hpp"

namespace braxo {
namespace {

class TimeFunctions : public testing_support::PatchSlab {
 protected:
  void SetUp() override {
    PatchSlab::SetUp();
    ip_ = current_patch("TIMWALL");
    INDVAR = 3;  // U1
    TIMA = 2.0f;
    ITIMA = 4;
    ITIMB = 1;
    ITIMC = 100;
    DT = 0.5f;
    for (auto [item, value] : {std::pair{"START", "10"}, {"END", "20"}, {"TSTART", "1"},
                               {"TEND", "3"}}) {
      testing_support::add_named("TIMWALL", std::string(item) + "U1  ", 'R', value);
    }
  }
  // The value GXTIM sets at section `section`; the whole patch gets the same.
  static float at(int32_t section) {
    ISC = section;
    GXTIM();
    for (int i = 2; i <= kNxny; ++i) EXPECT_EQ(val(i), val(1));
    return val(1);
  }
  static void periodic(const char* period, const char* offset) {
    // Later definitions come after earlier ones; the getter takes the first, so each test
    // defines the periodic items once.
    testing_support::add_named("TIMWALL", "PERIODU1  ", 'R', period);
    testing_support::add_named("TIMWALL", "AMPLITUDEU1  ", 'R', "3");
    testing_support::add_named("TIMWALL", "MEANU1  ", 'R', "1");
    testing_support::add_named("TIMWALL", "OFFSETU1  ", 'R', offset);
  }
  int32_t ip_ = 0;
};

TEST_F(TimeFunctions, StepSections) {
  struct Row {
    int32_t step, section;
    double expected;
  };
  const Row rows[] = {
      {1, 13, 2.0},  {2, 13, -2.0}, {3, 13, -2.0}, {4, 13, 2.0},   // square: p = 1, 2, 3, 0
      {1, 14, 0.25}, {2, 14, 0.0},  {3, 14, -0.25}, {4, 14, 0.0},  // triangle of peak 0.25
      {1, 15, 2.0},  {3, 15, -2.0},                                  // sine of amplitude TIMA
  };
  for (const Row& r : rows) {
    ISTEP = r.step;
    EXPECT_NEAR(at(r.section), r.expected, 2.0E-5) << "step " << r.step << " section " << r.section;
  }
  // Section 12 has no function: the last value computed.
  EXPECT_NEAR(at(12), -2.0, 2.0E-5);
  EXPECT_EQ(NAMSUB, "gxtim ");
  EXPECT_EQ(NAMFUN, "gxtim ");
}

TEST_F(TimeFunctions, StepWindowAndPeriodOfNoSteps) {
  ITIMB = 5;
  ITIMC = 10;
  for (int32_t step : {1, 4, 11, 12}) {
    ISTEP = step;
    EXPECT_EQ(at(13), 0.0f) << "step " << step << " lies outside 5..10";
  }
  ISTEP = 5;
  EXPECT_EQ(at(13), 2.0f) << "p = 1 at the window's first step";
  // ITIMA 0 becomes 1 and is written back: every p is 0, the sine 0.0, and with ITIMA/2 = 0 the
  // square wave takes its second half.
  ITIMA = 0;
  EXPECT_EQ(at(15), 0.0f);
  EXPECT_EQ(ITIMA, 1);
  EXPECT_EQ(at(13), -2.0f);
  // A coefficient section sets nothing.
  fill(kVal, [](int) { return -99.0f; });
  EXPECT_EQ(at(5), -99.0f);
}

TEST_F(TimeFunctions, RampAndPeriodicSectionsOfTime) {
  periodic("2", "0");
  TIM = 2.5f;
  EXPECT_NEAR(at(16), 17.5, 1.0E-5);
  TIM = 5.0f;
  EXPECT_NEAR(at(16), 30.0, 1.0E-5) << "beyond TEND the ramp goes on";
  TIM = 1.5f;  // after TSTART 1 of the ramp's items: tau = 0.5 of a period of 2, f = 0.25
  EXPECT_NEAR(at(18), 1.0, 1.0E-5);
  EXPECT_NEAR(at(19), 4.0, 1.0E-5);
  EXPECT_NEAR(at(20), 1.75, 1.0E-5);
  EXPECT_NEAR(at(21), 3.25, 1.0E-5);
  EXPECT_NEAR(at(22), 4.0, 1.0E-5);
  EXPECT_NEAR(at(17), 5.0, 1.0E-5) << "section 17: MEAN plus the last value";
  // On a period boundary the time counts into the next period (the 0.001*DT rule).
  TIM = 3.0f;
  EXPECT_NEAR(at(19), -2.0, 1.0E-5);
  EXPECT_NEAR(at(20), 1.0, 1.0E-5);
  EXPECT_NEAR(at(21), 4.0, 1.0E-5);
}

TEST_F(TimeFunctions, OffsetAndTheHalfStepOfAFixedFlux) {
  periodic("2", "0.5");
  TIM = 2.5f;  // tau = 1.5 + 1: the second period, half a period earlier than without offset
  EXPECT_NEAR(at(19), -2.0, 1.0E-5);
  // A fixed flux is taken at mid-step: t = 1.75 - 0.25 gives tau = 1.5.
  coval(ip_, 3, FIXFLU, TLPXN(10));
  TIM = 1.75f;
  EXPECT_NEAR(at(22), 1.0 + 3.0 * std::sin(2.0 * M_PI * 1.5 / 2.0), 1.0E-5);
}

TEST_F(TimeFunctions, BadSettingsStopNamingPatchAndSetting) {
  testing_support::add_named("TIMWALL", "PERIODV1  ", 'R', "0");
  INDVAR = 5;
  NAME[5] = "V1";
  EXPECT_EQ(stop_of([] { at(22); }), 1);
  EXPECT_TRUE(stopped_with("GXTIM: patch TIMWALL: PERIOD of V1")) << stop_text();
  testing_support::add_named("TIMWALL", "TENDV1  ", 'R', "1");
  testing_support::add_named("TIMWALL", "TSTARTV1  ", 'R', "1");
  EXPECT_EQ(stop_of([] { at(16); }), 1) << "TEND equals TSTART";
}

TEST_F(TimeFunctions, TheLibraryCallsItOnlyWithAnAmplitude) {
  ISTEP = 1;
  ISC = 13;
  USEGRX = true;
  TIMA = 0.0f;
  DORE3();
  EXPECT_EQ(val(1), -99.0f) << "TIMA 0: not called";
  TIMA = 2.0f;
  DORE3();
  EXPECT_EQ(val(1), 2.0f);
}

}  // namespace
}  // namespace braxo
