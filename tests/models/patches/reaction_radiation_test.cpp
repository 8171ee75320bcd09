// The simple reaction rate, the composite-flux radiation patches, the rotating frame and the
// inlet profiles on a fabricated slab, against values worked by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "models/patches/patch_slab.hpp"
#include "props/turbulence_constants.hpp"

namespace braxo {
namespace {

using testing_support::add_named;

// Expected values are worked in double precision with this factor of T^4, while the stored fields
// are float, so the radiation checks use tolerances relative to the result.
constexpr double kSigma = 5.6697E-8;

class ReactionRate : public testing_support::PatchSlab {
 protected:
  void SetUp() override {
    PatchSlab::SetUp();
    current_patch("CHSO1");
    VARMIN[kTem1] = -1.0E10f;
  }
  static float phi(int i) { return F[M0F[INDVAR] + i]; }
};

// With CHSOA = 0.2 the burnt fuel fraction is (f - 0.2)/(1 - 0.2), clipped at zero: f = 0.1 gives
// 0, f = 0.6 gives 0.5 and f = 0.4 gives 0.25. The later steps reuse these fields, so the order of
// the blocks matters.
TEST_F(ReactionRate, EddyBreakUpFuelFractionAndOptions) {
  CHSOA = 0.2f;
  fill(M0F[kMixf], [](int i) { return i == 1 ? 0.1f : i == 2 ? 0.6f : 0.4f; });
  fill(M0F[kFuel], [](int i) { return i == 1 ? 0.05f : i == 2 ? 1.0f : 0.3f; });
  INDVAR = kFuel;
  ISC = 21;
  GXCHSO(kTem1);
  EXPECT_EQ(val(1), 0.0f);
  EXPECT_NEAR(val(2), 0.5, 1.0E-6);
  EXPECT_NEAR(val(3), 0.25, 1.0E-6);
  // CHSOE 2.95 is option 3: CHSOB*VIST/(LEN1^2 + TINY).
  VIST = kMixl;
  LEN1 = kWdis;
  CHSOB = 4.0f;
  CHSOE = 2.95f;
  ISC = 10;
  GXCHSO(kTem1);
  // The viscosity is 0.01*i and the length 0.01*i, so the rate falls as 1/i: cell 5 gives
  // 4*0.05/0.0025 = 80.
  for (int i : {1, 5, 12})
    EXPECT_NEAR(co(i), 4.0 * 0.01 * i / (0.0001 * i * i), 1.0E-3) << i;
  // Option 0 with EPKE stored: CHSOB*EPKE.
  CHSOE = 0.0f;
  fill(M0F[kEpke], [](int i) { return 0.5f * static_cast<float>(i); });
  GXCHSO(kTem1);
  EXPECT_NEAR(co(4), 4.0 * 2.0, 1.0E-6);
  // CHSOD > 0: cells past the extinction test are 0.0, the others take CHSOB.
  CHSOD = 1.0f;  // cell 2: (f - fmin)*1 = 0.1 < fu - fmin = 0.5: extinct
  GXCHSO(kTem1);
  EXPECT_EQ(co(2), 0.0f);
  EXPECT_NEAR(co(1), 4.0 * 0.5, 1.0E-6) << "f - fmin = 0.1 >= fu - fmin = 0.05";
  // CHSOD < 0 where f = fmin: a finite rate.
  CHSOD = -1.0f;
  fill(M0F[kMixf], [](int) { return 1.0f; });
  fill(M0F[kFuel], [](int) { return 1.0f; });  // fmin = 1 = f
  GXCHSO(kTem1);
  // Both f - fmin and fu - fmin are zero here, so a quotient of the two would be 0/0. The check
  // asks for a finite number and leaves its value open.
  EXPECT_TRUE(std::isfinite(co(3)));
}

TEST_F(ReactionRate, CoefficientForms) {
  CHSOA = 0.1f;
  CHSOB = 2.0f;
  CHSOC = 0.5f;
  CHSOD = 1.0f;
  CHSOE = 3.0f;
  INDVAR = kC2;  // phi; no MIXF stored in this run's names below, so M is C1
  NAME[kMixf] = "nul";
  ISC = 6;
  GXCHSO(kTem1);
  const int i = 7;
  // M and the second reactant are both C1 in this set-up, which is why c1 appears twice, once
  // weighted by CHSOB and once by CHSOC.
  const double c = std::max(0.1 + 2.0 * c1(i) + 0.5 * c1(i), 0.0);
  EXPECT_NEAR(co(i), c * temperature(i) * 3.0, 1.0E-3);
  // Section 7 where T + CHSOE is not above TINY: 0.0.
  CHSOE = -2000.0f;
  ISC = 7;
  GXCHSO(kTem1);
  EXPECT_EQ(co(i), 0.0f);
  // Section 8 with phi < 0: 0.0 for a positive exponent.
  fill(M0F[kC2], [](int j) { return j == 3 ? -0.5f : 0.25f; });
  ISC = 8;
  GXCHSO(kTem1);
  // Squaring -0.5 would give 0.1*0.25 = 0.025, so an exact zero shows that the sign of phi is
  // tested before the power is taken.
  EXPECT_EQ(co(3), 0.0f);
  EXPECT_NEAR(co(4), 0.1 * std::pow(0.25, 2.0), 1.0E-7);
  EXPECT_EQ(NAMSUB, "gxchso");
}

// The weights 1, 2 and 3 in the expected coefficient are CONSTC, CONSTD and CONSTE. Section 2 has
// to run before section 13, because the CHSO record checked at the end is built from the
// coefficient that section 2 left behind.
TEST_F(ReactionRate, WoodReactionAndItsSourceRecord) {
  NAME[kBtau] = "WOOD";
  NAME[kOmeg] = "CHSO";
  for (auto [item, value] : {std::pair{"REACT1", "C1"}, {"REACT2", "C2"}, {"REACT3", "C3"}})
    add_named("CHSOC-", item, 'C', value);
  for (auto [item, value] : {std::pair{"CONSTC", "1"}, {"CONSTD", "2"}, {"CONSTE", "3"}})
    add_named("CHSOC-", item, 'R', value);
  add_named("CHSOC+", "REACT4", 'C', "C4");
  add_named("CHSOC+", "CONSTA", 'R', "2");
  add_named("CHSOC+", "CONSTB", 'R', "1");
  INDVAR = kC1;
  ISC = 2;
  GXCHSO(kTem1);
  EXPECT_NEAR(co(5), c1(5) + 2.0 * c1(5) + 3.0 * c3(5), 1.0E-6);
  ISC = 13;
  GXCHSO(kTem1);
  EXPECT_NEAR(val(5), 2.0 * c3(5) * temperature(5), 1.0E-3);
  // A value section records CO*VAL - CO*phi in CHSO.
  EXPECT_NEAR(F[M0F[kOmeg] + 5], co(5) * val(5) - co(5) * c1(5), 1.0E-3);
}

// Fixture for GXRADI with absorption a = RADIA = 0.5 and scattering s = RADIB = 0.2. A test first
// chooses its flux variables and named stores, then calls set_up_run, and then asks for
// coefficient (ISC 2) and value (ISC 13) sections.
class RadiationPatches : public testing_support::PatchSlab {
 protected:
  void SetUp() override {
    PatchSlab::SetUp();
    current_patch("RADI1");
    KXYEA1 = 11600;
    RADIA = 0.5f;
    RADIB = 0.2f;
  }
  // Emission goes with the fourth power of the absolute temperature, so the offset kTemp0 is added
  // to the stored one.
  static double absolute(int i) { return temperature(i) + kTemp0; }
  // The group 1 call must follow the choice of fluxes, since it stops the run when there are none.
  // IGR is left at 13 for the source calls that come next.
  void set_up_run() {
    IGR = 1;
    GXRADI(CARTES, kTem1, DEN1, RHO1);
    IGR = 13;
  }
};

TEST_F(RadiationPatches, OneFlux) {
  IRADX = kC1;
  set_up_run();
  INDVAR = kC1;
  ISC = 2;
  GXRADI(CARTES, kTem1, DEN1, RHO1);
  EXPECT_EQ(co(4), 0.5f) << "ABS = a";
  ISC = 13;
  GXRADI(CARTES, kTem1, DEN1, RHO1);
  EXPECT_NEAR(val(4), kSigma * std::pow(absolute(4), 4), 1.0E-5 * val(4)) << "no scattering term";
  // The energy equation of the stored temperature: source G - EMT*T^4, EMT = 2*a*sigma.
  const double emt = 2.0 * 0.5 * kSigma, g = 2.0 * 0.5 * c1(4);
  INDVAR = kTem1;
  ISC = 2;
  GXRADI(CARTES, kTem1, DEN1, RHO1);
  EXPECT_NEAR(co(4), emt * std::pow(absolute(4), 3), 1.0E-5 * co(4));
  ISC = 13;
  GXRADI(CARTES, kTem1, DEN1, RHO1);
  EXPECT_NEAR(co(4) * val(4), g, 1.0E-5 * g);
  EXPECT_EQ(NAMSUB, "gxradi");
}

TEST_F(RadiationPatches, ThreeFluxesScatterIntoEachOther) {
  IRADX = kC1;
  IRADY = kC2;
  IRADZ = stdvar::H1;
  NAME[kBtau] = "EMPO";
  set_up_run();
  INDVAR = kC2;
  ISC = 2;
  GXRADI(CARTES, kTem1, DEN1, RHO1);
  // ABS = 0.6333 and SC = 0.1053, so the emission weight a/ABS = 0.7895 and the two scattering
  // weights add up to 1: a flux surrounded by others equal to the emissive power takes that same
  // value. H1 serves as the z flux, hence enthalpy(6) below.
  const double abs = 2.0 / 3.0 * 0.2 + 0.5, sc = 0.2 / (abs * 3.0);
  EXPECT_NEAR(co(6), abs, 1.0E-6);
  ISC = 13;
  GXRADI(CARTES, kTem1, DEN1, RHO1);
  const double e = kSigma * std::pow(absolute(6), 4);
  EXPECT_NEAR(F[M0F[kBtau] + 6], e, 1.0E-5 * e) << "EMPO holds the emissive power";
  const double expected = e * 0.5 / abs + sc * (c1(6) + enthalpy(6));
  EXPECT_NEAR(val(6), expected, 1.0E-5 * expected);
  // No absorption and no scattering: ABS = SC = 0.
  RADIA = RADIB = 0.0f;
  set_up_run();
  ISC = 2;
  GXRADI(CARTES, kTem1, DEN1, RHO1);
  EXPECT_EQ(co(6), 0.0f);
}

TEST_F(RadiationPatches, EnthalpyEquationWithSrad) {
  ITEM1 = 0;  // the enthalpy is solved: TV is H1, its temperature the argument
  NAME[kBtau] = "SRAD";
  ISPH1 = kstore(KCP1);
  HUNIT = 1.0f;
  set_up_run();
  INDVAR = stdvar::H1;
  ISC = 2;
  GXRADI(CARTES, kTem1, DEN1, RHO1);
  const double emt = 4.0 * 0.5 * kSigma;
  // The coefficient is the derivative of EMT*T^4 with respect to enthalpy, 4*EMT*T^3/cp, unlike
  // the temperature equation above, which uses EMT*T^3.
  EXPECT_NEAR(co(3), 4.0 * emt / cp(3) * std::pow(absolute(3), 3), 1.0E-5 * co(3));
  fill(M0F[kBtau], [](int i) { return 100.0f * static_cast<float>(i); });
  ISC = 13;
  GXRADI(CARTES, kTem1, DEN1, RHO1);
  const double g = 4.0 * 0.5 * 300.0;
  // The source is recovered as CO*(VAL - phi), as the solver would apply it. VAL lies close to the
  // enthalpy itself, and the float difference loses digits, hence the wider tolerance of 1E-3.
  const double source = co(3) * (val(3) - enthalpy(3));
  const double expected = g - emt * std::pow(absolute(3), 4);
  EXPECT_NEAR(source, expected, 1.0E-3 * std::fabs(expected));
}

TEST_F(RadiationPatches, NoFluxOrNoAbsoluteTemperatureStops) {
  IGR = 1;
  EXPECT_EQ(stop_of([] { GXRADI(CARTES, kTem1, DEN1, RHO1); }), 1);
  EXPECT_TRUE(stopped_with("GXRADI has been called because")) << stop_text();
  EXPECT_TRUE(stopped_with("a patch named RADI.. exists, but"));
  EXPECT_TRUE(stopped_with("no radiation flux is being solved"));
}

TEST_F(RadiationPatches, TemperatureNotAboveZeroStops) {
  IRADX = kC1;
  set_up_run();
  TEMP0 = 0.0f;
  // One bad cell is enough to stop the run. It is put in after set_up_run, so the stop comes from
  // the value section.
  fill(M0F[kTem1], [](int i) { return i == 8 ? 0.0f : 300.0f; });
  INDVAR = kC1;
  ISC = 13;
  EXPECT_EQ(stop_of([] { GXRADI(CARTES, kTem1, DEN1, RHO1); }), 1);
  EXPECT_TRUE(stopped_with("absolute temperature of TEM1 is not positive")) << stop_text();
}

// Fixture with Omega = 3, so the Coriolis factor 2*Omega is 6 and the centrifugal factor Omega^2
// is 9. V1 is quadratic in the cell number so that an average over the wrong neighbours gives a
// different result.
class RotatingFrame : public testing_support::PatchSlab {
 protected:
  void SetUp() override {
    PatchSlab::SetUp();
    current_patch("ROTA1");
    CARTES = false;
    ANGVEL = 3.0f;
    fill(M0F[3], [](int i) { return 0.1f * static_cast<float>(i); });            // U1
    fill(M0F[5], [](int i) { return 1.0f + 0.2f * static_cast<float>(i * i); });  // V1
    fill(KXYRV, [](int i) { return 0.5f + 0.1f * static_cast<float>(i); });
    ISC = 13;
  }
  static double v1(int ix, int iy) { return 1.0 + 0.2 * cell(ix, iy) * cell(ix, iy); }
  static double u1(int ix, int iy) { return 0.1 * cell(ix, iy); }
};

TEST_F(RotatingFrame, CoriolisAndCentrifugalTerms) {
  INDVAR = 3;
  GXROTA(false, NX);
  // U1 sits on the east face and V1 on the north face, so V at a U point is the mean of this
  // column and the next, in this row and the one to the south: (6 + 4.2 + 13.8 + 10.8)/4 = 8.7,
  // and the source is -52.2.
  const double v_at_u = (v1(2, 2) + v1(2, 1) + v1(3, 2) + v1(3, 1)) / 4.0;
  EXPECT_NEAR(val(cell(2, 2)), -6.0 * v_at_u, 1.0E-4);
  GXROTA(false, 1);  // one column: no east averaging
  EXPECT_NEAR(val(cell(2, 2)), -6.0 * (v1(2, 2) + v1(2, 1)) / 2.0, 1.0E-4);
  INDVAR = 5;
  GXROTA(false, NX);
  const int c = cell(3, 2);
  const double u_at_v = (u1(3, 2) + u1(3, 3) + u1(2, 2) + u1(2, 3)) / 4.0;
  const double r = 0.5 + 0.1 * c;
  // Cell 8 has a mean U of 0.7 and a face radius of 1.3: 6*0.7 + 9*1.3 = 15.9.
  EXPECT_NEAR(val(c), 6.0 * u_at_v + 9.0 * r, 1.0E-4);
  IROTAA = 1;
  GXROTA(false, NX);
  EXPECT_NEAR(val(c), 6.0 * u_at_v, 1.0E-5) << "the Coriolis term alone";
  ANGVEL = 0.0f;
  IROTAA = 0;
  GXROTA(false, NX);
  EXPECT_EQ(val(c), 0.0f);
  EXPECT_EQ(NAMSUB, "gxrota");
  // Coefficient sections are not the routine's.
  fill(kVal, [](int) { return -99.0f; });
  ISC = 2;
  GXROTA(false, NX);
  EXPECT_EQ(val(c), -99.0f);
}

class InletProfiles : public testing_support::PatchSlab {
 protected:
  void SetUp() override {
    PatchSlab::SetUp();
    current_patch("PROF1");
    PROFA = 0.01f;
    PROFB = 0.1f;   // delta: rows 2 and 3 lie at or beyond it
    PROFC = 1.0f / 7.0f;
    PROFD = 10.0f;  // U infinity
    CMUCD = 0.09f;
    CD = 0.1643f;
    AK = 0.41f;
    // Cell 1 lies on the wall, the first cells of the other columns at half of delta, and the
    // remaining rows keep their cell centres.
    fill(KXYYG, [](int i) { return (i - 1) % kNy == 0 ? (i == 1 ? 0.0f : 0.05f) : y_centre(i); });
    ISC = 15;
  }
};

TEST_F(InletProfiles, BoundaryLayerAtTheWallAndBeyondIt) {
  // The wall value of k is 0.5*PROFA*U^2/sqrt(CMUCD) = 0.5/0.3 = 1.667.
  const double k0 = 0.5 * 0.01 * 100.0 / std::sqrt(0.09);
  INDVAR = stdvar::W1;
  GXPROF(DEN1, 1.2f, 500.0f);
  EXPECT_EQ(val(1), 0.0f) << "y = 0";
  EXPECT_NEAR(val(4), 10.0 * std::pow(0.5, 1.0 / 7.0), 1.0E-5);
  EXPECT_EQ(val(2), 10.0f) << "y = delta";
  EXPECT_EQ(val(3), 10.0f) << "y beyond delta";
  INDVAR = stdvar::P1;
  GXPROF(DEN1, 1.2f, 500.0f);
  // For P1 the value is a mass flux, density times velocity: 1.2*10.
  EXPECT_NEAR(val(3), 12.0, 1.0E-5);
  INDVAR = stdvar::KE;
  GXPROF(DEN1, 1.2f, 500.0f);
  EXPECT_NEAR(val(1), k0, 1.0E-5 * k0);
  EXPECT_EQ(val(3), 0.0f);
  INDVAR = stdvar::EP;
  // The dissipation is computed from the stored KE, not from the KE profile, which is zero outside
  // the layer; the 0.5 put here shows which one is used.
  fill(M0F[stdvar::KE], [k0](int i) { return i == 1 ? static_cast<float>(k0) : 0.5f; });
  GXPROF(DEN1, 1.2f, 500.0f);
  // The length is zero at the wall and is floored at 1E-30, so the result is huge but still within
  // float range. Outside the layer the length is 0.09*delta = 0.009.
  EXPECT_NEAR(val(1), 0.1643 * std::pow(k0, 1.5) / 1.0E-30, 1.0E-5 * val(1));
  EXPECT_NEAR(val(3), 0.1643 * std::pow(0.5, 1.5) / (0.09 * 0.1), 1.0E-4);
  INDVAR = stdvar::H1;
  TEMP0 = 300.0f;
  GXPROF(DEN1, 1.2f, 500.0f);
  EXPECT_NEAR(val(1), 300.0, 1.0E-4) << "the wall temperature";
  EXPECT_NEAR(val(3), 500.0, 1.0E-3) << "the initial value outside the layer";
}

// The profile depends on y/delta, so a zero PROFB has to stop the run before the division.
TEST_F(InletProfiles, LayerOfNoThicknessStops) {
  PROFB = 0.0f;
  INDVAR = stdvar::W1;
  EXPECT_EQ(stop_of([] { GXPROF(DEN1, 1.2f, 500.0f); }), 1);
  EXPECT_TRUE(stopped_with("GXPROF: patch PROF1: the boundary-layer thickness PROFB")) << stop_text();
}

TEST_F(InletProfiles, PolarStreamAtAnAngleOfZero) {
  KXYXU = 11500;
  // The centre angles (0, then pi/2) and the U-face angles (pi/2, then 0) are deliberately
  // opposite, so a component evaluated with the wrong array swaps its two results and fails.
  fill(KXYXG, [](int i) { return (i - 1) / kNy == 0 ? 0.0f : static_cast<float>(M_PI / 2); });
  fill(KXYXU, [](int i) { return (i - 1) / kNy == 0 ? static_cast<float>(M_PI / 2) : 0.0f; });
  FIINIT[stdvar::V1] = 4.0f;
  FIINIT[stdvar::U1] = 0.0f;
  IGR = 11;
  INDVAR = stdvar::V1;
  GXIPOL();
  EXPECT_NEAR(val(1), 4.0, 1.0E-6) << "radial: V0 at theta 0";
  EXPECT_NEAR(val(kNy + 1), 0.0, 1.0E-5) << "and 0 at pi/2";
  INDVAR = stdvar::U1;
  GXIPOL();
  EXPECT_NEAR(val(1), -4.0, 1.0E-5) << "angular: -V0 sin(theta_u)";
  EXPECT_NEAR(val(kNy + 1), 0.0, 1.0E-5);
  EXPECT_EQ(NAMSUB, "gxipol");
}

}  // namespace
}  // namespace braxo
