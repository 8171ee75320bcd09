// The buoyancy terms of the k-e model on a fabricated slab: G_b of a temperature gradient under
// gravity, the coefficient and value of KE and EP in stable and unstable stratification, and the
// stops of the start-up.
#include "models/turbulence/ke_buoyancy.hpp"

#include <gtest/gtest.h>

#include "util/messages/stop.hpp"
#include "ke_slab.hpp"

namespace braxo {
namespace {

class KeBuoyancy : public testing_support::KeSlab {
 protected:
  static constexpr int32_t kTem1 = 27;
  void SetUp() override {
    KeSlab::SetUp();
    LUSCRN = kPrintUnit;  // the screen unit's lines go to the recorded print unit
    lay_out({{stdvar::KE, "KE", store(1), true},
             {stdvar::EP, "EP", store(2), true},
             {kEpke, "EPKE", store(10), false},
             {kTem1, "TEM1", store(26), true}});
    ITEM1 = kTem1;
    PRT[kTem1] = 1.0f;
    RHO1 = 1.2f;  // a constant density: the temperature route
    PARAB = true;  // no z gradient
    NFMAX = NFDIM;
    NFTOT = 18000;
    KD1 = store(30);
    KD2 = store(31);
    KD3 = store(32);
    KD6 = store(33);
    KD7 = store(34);
    KD8 = store(38);
    KDVO1 = store(35);
    KXYDYG = store(36);
    KXYDXG = store(37);
    fill(KXYDYG, [](int) { return 0.1f; });
    fill(KXYDXG, [](int) { return 1.0f; });
    fill(KDVO1, [](int) { return 3.3E-3f; });
    fill(-VIST, [](int) { return 1.0E-3f; });
    fill(M0F[stdvar::KE], [](int) { return 0.5f; });
    fill(M0F[stdvar::EP], [](int) { return 0.2f; });
  }
  static void call(int32_t group, int32_t section) {
    IGR = group;
    ISC = section;
    GXKEGB();
  }
  // dT/dy = +-10 with cell centres 0.1 apart.
  static void temperature_gradient(float dtdy) {
    fill(M0F[kTem1], [dtdy](int i) { return 300.0f + dtdy * 0.1f * ((i - 1) % kNy); });
  }
};

TEST_F(KeBuoyancy, StableAndUnstableStratification) {
  BUOYB = -9.81f;
  call(1, 2);
  EXPECT_TRUE(testing_support::has_line(printed(), "K-E GCEB"));
  const float k = 0.5f, e = 0.2f;
  struct Case {
    float dtdy, gb;
  };
  for (const Case& c : {Case{10.0f, -3.237E-4f}, Case{-10.0f, 3.237E-4f}}) {
    temperature_gradient(c.dtdy);
    call(19, 4);
    for (int32_t n : {stdvar::KE, stdvar::EP}) {
      INDVAR = n;
      call(13, 5);
      call(13, 16);
      const float scale = n == stdvar::KE ? 1.0f : e / k;
      for (int i : {2, 5, 11}) {
        if (c.gb < 0.0f) {
          EXPECT_NEAR(cell(CO, i), -c.gb / k, 1.0E-7f) << "variable " << n;
          EXPECT_EQ(cell(VAL, i), 0.0f);
        } else {
          EXPECT_EQ(cell(CO, i), FIXFLU);
          EXPECT_NEAR(cell(VAL, i) * FIXFLU, scale * c.gb, 1.0E-7f) << "variable " << n;
        }
      }
    }
    EXPECT_FLOAT_EQ(cell(kEpke, 5), e / k) << "EP's value call keeps EP/KE";
  }
}

TEST_F(KeBuoyancy, StartUpStops) {
  runs_left();
  struct Case {
    const char* what;
    void (*set)();
    const char* line;
  };
  const Case cases[] = {
      {"no temperature", [] { ITEM1 = 0; }, "for the current gravity &/or RHO1 models"},
      {"density route", [] { RHO1 = TLPXN(3); }, "GXKEGB requires the STORE(DEN1) in Q1!"},
      {"no turbulent Prandtl number", [] { PRT[kTem1] = 0.0f; }, "is not positive"},
  };
  for (const Case& c : cases) {
    ITEM1 = kTem1;
    RHO1 = 1.2f;
    PRT[kTem1] = 1.0f;
    c.set();
    EXPECT_THROW(call(1, 2), RunStop) << c.what;
  }
  const std::vector<std::string> lines = printed();
  for (const Case& c : cases) EXPECT_TRUE(testing_support::has_line(lines, c.line)) << c.what;
}

}  // namespace
}  // namespace braxo
