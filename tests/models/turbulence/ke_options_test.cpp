// The option routines of the k-e family at their edge values: the damping factors, the Yap
// correction, the RNG term and the two-scale model's sources per unit mass.
#include "models/turbulence/ke_options.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "assembly/patch_source_words.hpp"
#include "util/messages/stop.hpp"
#include "ke_slab.hpp"
#include "util/access/named_data.hpp"

namespace braxo {
namespace {

class KeOptions : public testing_support::KeSlab {};

TEST_F(KeOptions, DampingFactorsAtTheirEdges) {
  const int32_t fmu = M0F[kFmu], fone = M0F[kFone], ftwo = M0F[kFtwo];
  const int32_t reyt = M0F[kReyt], reyn = M0F[kReyn];
  // None of the factors checked below can equal -5, so a cell that GXLRDF skips fails its check.
  for (int32_t l : {fmu, fone, ftwo}) fill(l, [](int) { return -5.0f; });
  // Cells: REYN 800 (f = 1), REYT 4 (FTWO = 1), REYT 1 (FTWO = 1 - exp(-1)).
  fill(reyn, [](int i) { return i == 1 ? 800.0f : 50.0f; });
  fill(reyt, [](int i) { return i == 2 ? 4.0f : i == 3 ? 1.0f : 30.0f; });
  GXLRDF(1, fmu, fone, ftwo, reyt, reyn);
  EXPECT_FLOAT_EQ(F[fmu + 1], 1.0f);
  EXPECT_FLOAT_EQ(F[ftwo + 2], 1.0f);
  EXPECT_NEAR(F[ftwo + 3], 1.0 - std::exp(-1.0), 1.0E-6);
  // Cell 4 has REYN 50 and REYT 30: f = 1 - exp(-0.825) = 0.5618, so FMU = 1.6833 * 0.3156 =
  // 0.531, below the cap of 1.
  const double f = 1.0 - std::exp(-0.0165 * 50.0);
  EXPECT_NEAR(F[fmu + 4], std::min((1.0 + 20.5 / 30.0) * f * f, 1.0), 1.0E-6);
  EXPECT_NEAR(F[fone + 4], 1.0 + std::pow(0.05 / F[fmu + 4], 3), 1.0E-3);
  EXPECT_TRUE(sentinels_intact(fmu) && sentinels_intact(ftwo));
  // Flag 0 leaves FONE and FTWO.
  F[fone + 4] = -1.0f;
  GXLRDF(0, fmu, fone, ftwo, reyt, reyn);
  EXPECT_EQ(F[fone + 4], -1.0f);

  // REYN 0 would give FMU 0, so a floor of 1E-9 is expected. At 350 the exponential alone would
  // give 0.999, so the exact 1 checks that the damping is switched off there.
  fill(reyn, [](int i) { return i == 1 ? 0.0f : i == 2 ? 350.0f : 100.0f; });
  GXFMU(fmu, reyn);
  EXPECT_FLOAT_EQ(F[fmu + 1], 1.0E-9f);
  EXPECT_FLOAT_EQ(F[fmu + 2], 1.0f);
  EXPECT_NEAR(F[fmu + 3], 1.0 - std::exp(-1.98), 1.0E-6);
  // FTWO's store is reused for the result. REYN 0 must give the finite limit 1E6 instead of a
  // division by zero, and 1.053 is 1 + 5.3/100.
  GXFEPS(ftwo, reyn);
  EXPECT_FLOAT_EQ(F[ftwo + 1], 1.0E6f);
  EXPECT_FLOAT_EQ(F[ftwo + 2], 1.0f);
  EXPECT_NEAR(F[ftwo + 3], 1.053, 1.0E-6);
}

TEST_F(KeOptions, YapCorrection) {
  // A*y is the length that l is compared with. Setting y = 1/(r*A) therefore gives each cell its
  // chosen ratio r.
  const float a = AK / std::pow(CMUCD, 0.75f);
  fill(M0F[stdvar::KE], [](int i) { return i == 4 ? 0.0f : 1.0f; });
  fill(M0F[stdvar::EP], [](int i) { return i == 5 ? -1.0f : 1.0f; });
  // l = KE^1.5/EP = 1: r = 1/(A*y). Cell 1 r = 1, cell 2 r = 2, cell 3 r = 0.5, cell 6 y = 0.
  fill(M0F[kWdis], [a](int i) {
    return i == 2 ? 0.5f / a : i == 3 ? 2.0f / a : i == 6 ? 0.0f : 1.0f / a;
  });
  GXEYAP();
  EXPECT_NEAR(cell(VAL, 1), 0.0f, 1.0E-6f);
  // With KE = EP = 1 the correction is 0.83 * (r - 1) * r^2. It is 3.32 at r = 2, while r = 0.5
  // would give -0.10 and is cut to 0.
  EXPECT_NEAR(cell(VAL, 2), 0.83f * 1.0f * 4.0f, 1.0E-4f);
  EXPECT_EQ(cell(VAL, 3), 0.0f) << "a negative correction is none";
  EXPECT_EQ(cell(VAL, 4), 0.0f) << "no KE";
  EXPECT_EQ(cell(VAL, 5), 0.0f) << "no EP";
  EXPECT_EQ(cell(VAL, 6), 0.0f) << "at the wall";
  runs_left();
  NAME[kWdis] = "nul";
  EXPECT_THROW(GXEYAP(), RunStop);
  EXPECT_TRUE(testing_support::has_line(printed(), "needs the wall distance"));
}

TEST_F(KeOptions, RngTerm) {
  IGR = 1;
  ISC = 3;
  NFMAX = NFDIM;
  NFTOT = 18000;
  // The set-up call at group 1 comes before any source call; section 5 then writes CO and section
  // 16 VAL.
  GXRNGM();
  IGR = 13;
  INDVAR = stdvar::EP;
  fill(M0F[stdvar::KE], [](int) { return 2.0f; });
  fill(M0F[stdvar::EP], [](int) { return 1.0f; });
  // t = 0.5 + 1E-10; eta = sqrt(G)/t: 4.38 in cell 1, 2 in cell 2, 8 in cell 3; G < 0 in cell 4.
  fill(M0F[kGen], [](int i) {
    // t is EP/KE = 1/2, so a wanted eta needs G = (eta/2)^2: G = 16 gives eta = 8.
    const float t = 0.5f;
    return i == 1 ? (4.38f * t) * (4.38f * t) : i == 2 ? 1.0f : i == 3 ? 16.0f : -1.0f;
  });
  ISC = 5;
  GXRNGM(VIST, LEN1, FIXFLU);
  ISC = 16;
  GXRNGM(VIST, LEN1, FIXFLU);
  EXPECT_NEAR(cell(CO, 1), 0.0f, 1.0E-5f);
  EXPECT_NEAR(cell(VAL, 1), 0.0f, 1.0E-5f);
  // Below 4.38 r is positive and the term is a sink, carried by the coefficient r*EP/KE with a
  // value of 0.
  const double eta = 2.0, r = CMUCD * eta * eta * eta * (4.38 - eta) / (4.38 * (1 + 0.012 * 8));
  EXPECT_NEAR(cell(CO, 2), 0.5 * r, 1.0E-5);
  EXPECT_EQ(cell(VAL, 2), 0.0f);
  EXPECT_EQ(cell(CO, 3), FIXFLU) << "eta above eta0: a fixed source";
  const double r3 = CMUCD * 512.0 * (4.38 - 8.0) / (4.38 * (1 + 0.012 * 512));
  // Above 4.38 r is negative and the term becomes a source. VAL holds the flux divided by FIXFLU,
  // so the product recovers -r*EP^2/KE.
  EXPECT_NEAR(cell(VAL, 3) * FIXFLU, -r3 * 1.0 / 2.0, 1.0E-5);
  EXPECT_EQ(cell(CO, 4), 0.0f) << "no strain";
  // The negative G of cell 4 must not reach the square root and leave a NaN.
  EXPECT_TRUE(std::isfinite(cell(VAL, 4)));
  // Without a generation store the run stops.
  runs_left();
  GEN1 = 0;
  ISC = 5;
  EXPECT_THROW(GXRNGM(VIST, LEN1, FIXFLU), RunStop);
}

TEST_F(KeOptions, TwoScaleSourcesPerUnitMass) {
  NAME[27] = "KP";
  NAME[28] = "KT";
  NAME[29] = "ET";
  lay_out({{stdvar::KE, "KE", store(1), true}, {stdvar::EP, "EP", store(2), true},
           {kGen, "GEN1", store(3), false}, {27, "KP", store(26), true},
           {28, "KT", store(27), true}, {29, "ET", store(28), true}});
  IGR = 1;
  ISC = 3;
  NFMAX = NFDIM;
  NFTOT = 18000;
  GXTSKE();
  EXPECT_TRUE(testing_support::has_line(printed(), "2-scale K-E turbulence model constants"));
  EXPECT_EQ(two_scale_variables().kt, 28);
  IGR = 13;
  const float kp = 0.6f, kt = 0.4f, ep = 0.3f, et = 0.2f, g = 5.0f, nut = 0.01f, mass = 2.0f;
  fill(M0F[27], [=](int) { return kp; });
  fill(M0F[28], [=](int) { return kt; });
  fill(M0F[29], [=](int) { return et; });
  fill(M0F[stdvar::EP], [=](int) { return ep; });
  fill(M0F[kGen], [=](int) { return g; });
  // VIST is the negated location of its store, hence the minus sign.
  fill(-VIST, [=](int) { return nut; });
  fill(KM1, [=](int) { return mass; });
  const double p = g * nut;
  struct Case {
    int32_t n;
    float phi;
    double per_mass;
  };
  // EP first: it renews KE, PRAT, EPOL and PROD for the others.
  const Case cases[] = {
      {stdvar::EP, ep, C1E * p * ep / kp + 0.21 * p * p / kp - C2E * ep * ep / kp},
      {27, kp, p - ep},
      {29, et, 0.29 * ep * ep / kt + 1.28 * ep * et / kt - 1.66 * et * et / kt},
      {28, kt, ep - et},
  };
  for (const Case& c : cases) {
    // KSU and the total are cleared for each variable, so that the checks below see its sources
    // alone.
    fill(KSU, [](int) { return 0.0f; });
    model_source_total = 0.0f;
    INDVAR = c.n;
    ISC = 6;
    GXTSKE(VIST, LEN1, FIXFLU);
    ISC = 17;
    GXTSKE(VIST, LEN1, FIXFLU);
    // The net source is the linearised part CO*(VAL - phi) plus the explicit part, which KSU holds
    // per cell and not per unit mass. For KP the sum must be 0.05 - 0.3 = -0.25.
    const double source = cell(CO, 5) * (cell(VAL, 5) - c.phi) + F[KSU + 5] / mass;
    // The sinks carry the factors 1.3333*0.75 and 1.5*0.6667 of their linearisation.
    EXPECT_NEAR(source, c.per_mass, 2.0E-3 * std::fabs(c.per_mass) + 1.0E-6) << "variable "
                                                                              << c.n;
    // The slab is uniform, so the total is one cell's explicit source times the number of cells.
    EXPECT_NEAR(model_source_total, F[KSU + 5] * kNxny, 1.0E-3);
  }
  EXPECT_FLOAT_EQ(cell(stdvar::KE, 5), kp + kt);
}

}  // namespace
}  // namespace braxo
