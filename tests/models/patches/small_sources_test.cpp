// Fire sources, the source from another variable or cell, the polar uniform stream and the
// vorticity ratio on a fabricated slab, against values worked by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "control/time_step_words.hpp"
#include "models/patches/patch_slab.hpp"
#include "models/turbulence/velocity_derivatives.hpp"
#include "talpex/library.hpp"

namespace braxo {
namespace {

using testing_support::add_named;

class SmallSources : public testing_support::PatchSlab {
 protected:
  void SetUp() override {
    PatchSlab::SetUp();
    INFPAT = 16900;  // no patch is an object's
    ISPH1 = kstore(KCP1);
  }
  // The fire items of a patch: pairs of key and value text.
  static void fire(const char* patch, std::initializer_list<std::pair<const char*, const char*>> items) {
    std::string item = patch;
    item.resize(14, ' ');
    for (const auto& [key, value] : items) {
      const bool integer = std::string_view(key) == "IQHT" || std::string_view(key) == "IMAS";
      add_named(key, item, integer ? 'I' : 'R', value);
    }
  }
  // Section 20 for variable v at time t; false when the run stopped.
  void fire_value(int32_t v, float t) {
    INDVAR = v;
    TIM = t;
    ISC = 20;
    GXFIRS();
  }
};

TEST_F(SmallSources, FireWindowEndsAndRamp) {
  current_patch("FIRE1");
  fire("FIRE1", {{"TSRT", "10"}, {"TDUR", "5"}, {"IQHT", "2"}, {"IMAS", "4"}, {"PRTM", "300"},
                 {"MSTART", "2"}, {"MEND", "4"}, {"FFLU", "1000"}});
  struct Row {
    float t;
    bool active;
    float m;
  };
  for (const Row& r : {Row{9.99f, false, 0}, Row{10.0f, true, 2.0f}, Row{12.5f, true, 3.0f},
                       Row{15.0f, true, 4.0f}, Row{15.01f, false, 0}}) {
    fill(kVal, [](int) { return -99.0f; });
    fire_value(1, r.t);
    if (!r.active) {
      EXPECT_EQ(val(5), 0.0f) << "t " << r.t;
      fire_value(3, r.t);
      EXPECT_EQ(val(5), 0.0f) << "any variable outside the window, t " << r.t;
      continue;
    }
    EXPECT_EQ(co(5), FIXFLU);
    EXPECT_NEAR(val(5) * FIXFLU, r.m, 1.0E-5 * r.m) << "t " << r.t;
    fire_value(kTem1, r.t);
    EXPECT_NEAR(val(5), 300.0 + 1000.0 / r.m / cp(5), 1.0E-3) << "t " << r.t;
  }
  EXPECT_EQ(NAMSUB, "") << "GXFIRS leaves the routine name alone";
}

TEST_F(SmallSources, FireWithoutMassAndSharedWords) {
  current_patch("FIRE1");
  fire("FIRE1", {{"TSRT", "0"}, {"TDUR", "5"}, {"IQHT", "2"}, {"IMAS", "1"}, {"FFLU", "800"}});
  fire_value(1, 1.0f);
  EXPECT_EQ(val(1), 0.0f);
  EXPECT_EQ(co(1), -88.0f) << "P1's coefficient untouched";
  fire_value(kTem1, 1.0f);
  EXPECT_EQ(co(1), FIXFLU);
  EXPECT_NEAR(val(1) * FIXFLU, 800.0, 1.0E-3) << "a fixed heat flow";
  // A second fire that defines no TDUR uses the first one's: active up to t = 5.
  current_patch("FIRE2");
  fire("FIRE2", {{"TSRT", "0"}, {"IQHT", "1"}, {"IMAS", "2"}, {"FMAS", "1"}, {"FTEM", "500"}});
  fire_value(kTem1, 4.0f);
  EXPECT_EQ(val(2), 500.0f);
  EXPECT_EQ(co(2), FIXVAL);
  fire_value(kTem1, 6.0f);
  EXPECT_EQ(val(2), 0.0f);
  // Section 9: the coefficient of RDAT(68) for P1 and the temperature only.
  RDAT[68] = 7.0f;
  ISC = 9;
  INDVAR = 3;
  GXFIRS();
  EXPECT_EQ(co(3), FIXVAL);
  INDVAR = 1;
  GXFIRS();
  EXPECT_EQ(co(3), 7.0f);
}

TEST_F(SmallSources, FireGrowthLawAndBadMassKinds) {
  STEADY = true;  // always active, t used by the growth law all the same
  current_patch("FIRE1");
  fire("FIRE1", {{"TSRT", "100"}, {"TDUR", "0"}, {"IQHT", "3"}, {"IMAS", "3"}, {"PRTM", "0"},
                 {"BETA", "0.5"}, {"COFA", "-1"}, {"COFB", "0.5"}, {"COFC", "2"},
                 {"EFFI", "0.5"}, {"HCMB", "4000"}});
  fire_value(1, 1.0f);  // m0 = max(0, -1 + 0.5) = 0
  EXPECT_EQ(val(1), 0.0f);
  fire_value(1, 4.0f);  // m0 = 7, no AREA: not divided
  const double m0 = 7.0, rate = m0 * (1.0 - std::exp(-0.5 * std::sqrt(m0)));
  EXPECT_NEAR(val(1) * FIXFLU, rate, 1.0E-5 * rate);
  fire_value(kTem1, 4.0f);
  EXPECT_NEAR(val(1), 2000.0 / cp(1), 1.0E-4) << "the combustion heat per unit mass";

  current_patch("FIRE2");
  fire("FIRE2", {{"IMAS", "7"}});
  EXPECT_EQ(stop_of([this] { fire_value(1, 4.0f); }), 1);
  EXPECT_TRUE(stopped_with("GXFIRS: patch FIRE2: IMAS is 7")) << stop_text();
}

TEST_F(SmallSources, FireRampOfNoDurationStops) {
  current_patch("FIRE3");
  fire("FIRE3", {{"TSRT", "1"}, {"TDUR", "0"}, {"IQHT", "1"}, {"IMAS", "4"}});
  EXPECT_EQ(stop_of([this] { fire_value(1, 1.0f); }), 1);
  EXPECT_TRUE(stopped_with("TDUR 0.0")) << stop_text();
}

TEST_F(SmallSources, NeighbourPatchFields) {
  INDVAR = 12;  // KE; the next variable is EP
  ISC = 20;
  GXNEPA("NEP7");
  for (int i = 1; i <= kNxny; ++i) EXPECT_EQ(val(i), dissipation(i)) << "INDVAR + 1, unshifted";
  fill(kVal, [](int) { return -99.0f; });
  ISC = 21;
  GXNEPA("NEP7");
  EXPECT_EQ(val(1), -99.0f) << "section 21 sets nothing";
  EXPECT_EQ(NAMSUB, "GXNEPA") << "the lower-case name only after setting VAL";
  // NEN1 in section 14: two cells north; the last row keeps its own value.
  ISC = 14;
  GXNEPA("NEN1");
  for (int ix = 1; ix <= kNx; ++ix) {
    EXPECT_EQ(val(cell(ix, 1)), kinetic(cell(ix, 3)));
    EXPECT_EQ(val(cell(ix, 2)), kinetic(cell(ix, 3)));
    EXPECT_EQ(val(cell(ix, 3)), kinetic(cell(ix, 3)));
  }
  EXPECT_EQ(NAMSUB, "gxnepa");
  // West of the first column and below slab 1: the edge cells themselves.
  ISC = 17;
  GXNEPA("NEW1");
  EXPECT_EQ(val(cell(1, 2)), kinetic(cell(1, 2)));
  EXPECT_EQ(val(cell(3, 2)), kinetic(cell(1, 2)));
  go_to_slab(3);
  ISC = 18;
  GXNEPA("NEH1");
  EXPECT_EQ(val(4), kinetic(4) * 1.5f) << "the slab beyond the last is the last itself";
}

TEST_F(SmallSources, NeighbourPatchBadChoicesStop) {
  struct Row {
    const char* name;
    int32_t indvar, section;
    const char* text;
  };
  const Row rows[] = {
      {"NEP5", 38, 20, "the source variable 43 of NEP5 lies outside 1..40"},
      {"NEM2", 1, 20, "the source variable -1"},
      {"NEN1", 12, 13, "a previous-time value of a shifted"},
      {"NEO1", 12, 20, "OLD USED FOR PHI WITH TERMS( ,,,,N,,)"},  // EP has no transient term
  };
  for (const Row& r : rows) {
    TearDown();
    SetUp();
    INDVAR = r.indvar;
    ISC = r.section;
    CURPAT = r.name;
    ITERMS[13] = 1;  // EP without its transient term
    EXPECT_EQ(stop_of([&] { GXNEPA(r.name); }), 1) << r.name;
    EXPECT_TRUE(stopped_with(r.text)) << r.name << "\n" << stop_text();
  }
}

TEST_F(SmallSources, PolarUniformStream) {
  KXYXU = 11500;
  fill(KXYXU, [](int i) { return 0.3f * static_cast<float>((i - 1) / kNy); });
  POLRA = 2.0f;
  ISC = 13;
  INDVAR = 5;
  GXPOLR("UP");
  EXPECT_EQ(val(1), -99.0f) << "a UPOL patch sets nothing for V1";
  INDVAR = 3;
  GXPOLR("UP");
  EXPECT_NEAR(val(cell(3, 1)), -2.0 * std::sin(0.6), 1.0E-6);
  INDVAR = 5;
  GXPOLR("VP");
  EXPECT_NEAR(val(cell(2, 3)), 2.0 * std::cos(x_centre(cell(2, 3))), 1.0E-6);
  // The library enters it for ?POL patches on a polar grid only.
  USEGRX = true;
  CARTES = true;
  CURPAT = "VPOLAR";
  fill(kVal, [](int) { return -99.0f; });
  DORE3();
  EXPECT_EQ(val(1), -99.0f);
  CARTES = false;
  DORE3();
  EXPECT_NEAR(val(1), 2.0 * std::cos(x_centre(1)), 1.0E-6);
}

class VorticityRatio : public SmallSources {
 protected:
  void SetUp() override {
    SmallSources::SetUp();
    NAME[kVosq] = "DUDY";
    NAME[kOmeg] = "DVDX";
    LSG[72] = true;  // dU/dy
    LSG[74] = true;  // dV/dx
    GENK = false;  // only the two derivatives asked for
    IGR = 1;
    GXGENF(1, 0);
    IGR = 19;
    ISC = 4;
    IENUTA = 12;
    KXYEA1 = 11600;  // the work slab of one vorticity term
  }
  static float fomg(int i) { return F[M0F[kFomg] + i]; }
  // The derivatives and the generation of a flow of the two gradients a = dU/dy, b = dV/dx.
  static void flow(float a, float b) {
    fill(M0F[kVosq], [a](int) { return a; });
    fill(M0F[kOmeg], [b](int) { return b; });
    fill(M0F[kGen1], [a, b](int) { return (a + b) * (a + b); });
  }
};

TEST_F(VorticityRatio, ShearStrainAndRotation) {
  ASSERT_TRUE(derivative_requests().request[0][1]);
  ASSERT_TRUE(derivative_requests().request[1][0]);
  flow(3.0f, 0.0f);  // simple shear: vorticity and strain alike
  GXOMEG();
  for (int i = 1; i <= kNxny; ++i) EXPECT_NEAR(fomg(i), 1.0, 1.0E-6);
  flow(3.0f, 3.0f);  // pure strain
  GXOMEG();
  EXPECT_EQ(fomg(5), 0.0f);
  flow(-3.0f, 3.0f);  // rigid rotation: no strain at all
  GXOMEG();
  EXPECT_EQ(fomg(5), 1.0f) << "capped";
  IENUTA = 13;
  GXOMEG();
  EXPECT_GT(fomg(5), 1.0E10f) << "uncapped";
  EXPECT_EQ(NAMSUB, "gxomeg");
}

TEST_F(VorticityRatio, NoRequestGivesZeroAndAMissingStoreStops) {
  LSG[72] = LSG[74] = false;
  IGR = 1;
  GXGENF(1, 0);
  IGR = 19;
  flow(3.0f, 1.0f);
  GXOMEG();
  EXPECT_EQ(fomg(7), 0.0f);
  NAME[kFomg] = "nul";
  EXPECT_EQ(stop_of([] { GXOMEG(); }), 1);
}

}  // namespace
}  // namespace braxo
