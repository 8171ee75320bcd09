// The sources of the model's equations on fabricated fields, the normalised source sums, and the
// stress and flux divergence of the mean-flow equations.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <string>

#include "rsm_slab.hpp"

namespace braxo {
namespace {

using rsm::words;

class RsmSources : public testing_support::RsmSlab {
 protected:
  static constexpr int32_t kStrs = 19000, kTtrs = 19100;
  void SetUp() override {
    RsmSlab::SetUp();
    KAP = store(75) + kNfm;
    KSU = store(76) + kNfm;
    L0STRS = kStrs;
    L0TTRS = kTtrs;
    ITHYD = LITHYD = 5;
  }
  // Every model store of the sources: cell i of store f is value(f, i).
  static float value(int f, int i) { return 0.1f + 0.013f * f + 0.021f * i; }
  static void fabricate() {
    for (int f = rsm::PK; f <= rsm::PWS2; ++f) {
      if (f == rsm::DZ || f == rsm::AH || f == rsm::WDPC) continue;
      if (!rsm::present(static_cast<rsm::Field>(f))) continue;
      for (int i = 1; i <= kNxny; ++i) field(static_cast<rsm::Field>(f))[i] = value(f, i);
    }
    for (int i = 1; i <= kNxny; ++i) {
      field(rsm::DEN1)[i] = 1.1f + 0.01f * i;
      field(rsm::KE)[i] = 0.5f + 0.02f * i;
    }
  }
  static void clear_coefficients() {
    fill(KAP, [](int) { return 0.0f; });
    fill(KSU, [](int) { return 0.0f; });
  }
  static double dv(int i) { return field(rsm::DEN1)[i] * 0.01; }  // DEN1*VOL
  static double f(rsm::Field x, int i) { return field(x)[i]; }
};

TEST_F(RsmSources, KeEpAndEachStressOnFabricatedCells) {
  for (int32_t option : {0, 3}) {
    full_tensor_run();
    IRSMHM = option;
    set_up_model();
    fabricate();
    const float c1 = option == 3 ? 1.7f : 1.8f;
    const double twice = option == 3 ? 2.0 : 1.0;
    const rsm::Constants c = words.c;
    const int32_t stresses[6] = {kU2, kV2, kW2, kUV, kUW, kVW};
    struct Row {
      int32_t v;
      int k;  // stress index, -1 KE, -2 EP
    };
    std::vector<Row> rows = {{stdvar::KE, -1}, {stdvar::EP, -2}};
    for (int k = 0; k < 6; ++k) rows.push_back({stresses[k], k});
    for (const Row& r : rows) {
      clear_coefficients();
      INDVAR = r.v;
      RESREF[r.v] = 2.0f;
      IGR = 8;
      ISC = 12;
      GXRSTM();
      const std::string at = "option " + std::to_string(option) + " variable " +
                             std::string(NAME[r.v].view());
      double sum = 0.0;
      for (int i = 1; i <= kNxny; ++i) {
        const double nxy = c1 * f(rsm::EPDK, i), ke = f(rsm::KE, i), ep = f(rsm::EPDK, i);
        EXPECT_NEAR(F[KAP + i], dv(i) * nxy, 1e-7) << at;
        double su = 0.0;
        if (r.k == -1) {
          su = (f(rsm::PK, i) - ep * ke) * dv(i);
        } else if (r.k == -2) {
          su = (twice * c.RSCE1 / c.RSC1 * f(rsm::PK, i) - twice * c.RSCE2 / c.RSC1 * ep * ke) *
               nxy * dv(i);
        } else {
          const auto six = [&](rsm::Field family) {
            return f(static_cast<rsm::Field>(family + r.k), i);
          };
          su = r.k < 3 ? ((2.0 / 3.0 - six(rsm::U2DK)) * nxy * ke + six(rsm::PU2) +
                          six(rsm::DU2) - 2.0 / 3.0 * ep * ke)
                       : (-nxy * six(rsm::U2DK) * ke + six(rsm::PU2) + six(rsm::DU2));
          if (option == 3)
            su += six(rsm::R3U2) + six(rsm::R4U2) + six(rsm::R5U2) -
                  c.SSGC1S * f(rsm::PK, i) * six(rsm::BU2);
          su *= dv(i);
        }
        EXPECT_NEAR(F[KSU + i], su, 1e-6 * (1.0 + std::fabs(su))) << at << " cell " << i;
        sum += std::fabs(F[KSU + i]);
      }
      // The normalised source sum, and the sweep total on the last iteration.
      EXPECT_NEAR(F[kStrs + ISOLF(r.v)], sum / 2.0, 1e-5 * sum) << at;
      EXPECT_NEAR(F[kTtrs + ISOLF(r.v)], F[kStrs + ISOLF(r.v)], 1e-6) << at;
    }
  }
}

TEST_F(RsmSources, SweepTotalOnlyOnTheLastIteration) {
  full_tensor_run();
  IRSMHM = 1;
  set_up_model();
  fabricate();
  INDVAR = kUV;
  RESREF[kUV] = 1.0f;
  const int32_t s = ISOLF(kUV);
  IZSTEP = 1;  // the first slab starts the sweep's total
  clear_coefficients();
  UTURSO();
  const float first = F[kStrs + s];
  EXPECT_EQ(F[kTtrs + s], first);
  IZSTEP = 2;
  ITHYD = 3;  // an iteration before the last: only the slab's entry
  clear_coefficients();
  F[KAP + 4] = 2.0E10f;  // a fixed cell does not count
  UTURSO();
  EXPECT_EQ(F[kTtrs + s], first);
  EXPECT_LT(F[kStrs + s], first);
  const float second = F[kStrs + s];
  ITHYD = 5;
  clear_coefficients();
  UTURSO();
  EXPECT_FLOAT_EQ(F[kTtrs + s], first + F[kStrs + s]);
  EXPECT_GT(F[kStrs + s], second);
  const float total = F[kTtrs + s];
  PARAB = true;  // a parabolic run keeps no total
  UTURSO();
  EXPECT_EQ(F[kTtrs + s], total);
}

TEST_F(RsmSources, TransportedFluxVariable) {
  variables({{stdvar::KE, "KE"}, {stdvar::EP, "EP"}, {stdvar::H1, "H1"}, {kU2, "U2RS"},
             {kV2, "V2RS"}, {kW2, "W2RS"}, {kUV, "UVRS"}, {kUT, "UTRS"}, {kVT, "VTRS"}});
  IRSMHM = 2;
  IRSMSM = 2;
  set_up_model();
  ASSERT_EQ(words.SFMODE, 3);
  fabricate();
  for (int i = 1; i <= kNxny; ++i) var(kVT, i) = 0.3f - 0.01f * i;
  clear_coefficients();
  INDVAR = kVT;
  UTURSO();
  const rsm::Constants c = words.c;
  for (int i = 1; i <= kNxny; ++i) {
    const double nxy = c.RSCT2 * f(rsm::EPDK, i);
    EXPECT_NEAR(F[KAP + i], nxy * dv(i), 1e-7);
    const double su = ((1.0 - c.RSCT3) * f(rsm::PVS2, i) + f(rsm::PVS1, i) - nxy * var(kVT, i)) * dv(i);
    EXPECT_NEAR(F[KSU + i], su, 1e-6) << i;
  }
  // Nothing without a model level.
  words.RSMODE = 0;
  clear_coefficients();
  F[kStrs + ISOLF(kVT)] = -5.0f;
  UTURSO();
  EXPECT_EQ(cells(KSU), std::vector<float>(kNxny, 0.0f));
  EXPECT_EQ(F[kStrs + ISOLF(kVT)], -5.0f);
}

// The divergence terms in a run of one slab: what leaves a cell enters its neighbour, so the
// sources of a closed box add up to nothing; a linear u'v' gives -rho d(u'v')/dy VOL inside.
TEST_F(RsmSources, StressDivergenceOfTheMomentumEquations) {
  NZ = 1;
  IZ = IZSTEP = 1;
  variables({{stdvar::U1, "U1"}, {stdvar::V1, "V1"}, {stdvar::W1, "W1"}, {stdvar::KE, "KE"},
             {stdvar::EP, "EP"}, {kU2, "U2RS"}, {kV2, "V2RS"}, {kW2, "W2RS"}, {kUV, "UVRS"},
             {kUW, "UWRS"}, {kVW, "VWRS"}});
  IRSMHM = 0;
  set_up_model();
  for (int i = 1; i <= kNxny; ++i) {
    field(rsm::DEN1)[i] = 1.2f;
    var(kU2, i) = 0.7f;
    var(kV2, i) = 0.4f;
    var(kUV, i) = 0.3f * F[KXYYG + i];  // linear in y
    var(kUW, i) = 0.1f * i - 0.03f * i * i;
    var(kVW, i) = std::sin(0.7f * i);
  }
  for (int32_t v : {stdvar::U1, stdvar::W1}) {
    clear_coefficients();
    INDVAR = v;
    UTURSO();
    const std::vector<float> su = cells(KSU);
    EXPECT_NEAR(std::accumulate(su.begin(), su.end(), 0.0), 0.0, 1e-6) << v;
    EXPECT_TRUE(std::any_of(su.begin(), su.end(), [](float x) { return x != 0.0f; })) << v;
  }
  // U1: the middle row of the first three columns (the fourth has no east face).
  clear_coefficients();
  INDVAR = stdvar::U1;
  UTURSO();
  for (int ix = 1; ix <= 3; ++ix)
    EXPECT_NEAR(F[KSU + (ix - 1) * kNy + 2], -1.2 * 0.3 * 0.01, 1e-7) << ix;
  // V1 on a polar grid: rho VOL u'u'/r at the north face (no v'v' gradient, no u'v' gradient
  // across east faces).
  CARTES = false;
  set_up_model();
  fill(KXYR, [](int i) { return 1.0f + 0.2f * ((i - 1) % kNy); });
  for (int i = 1; i <= kNxny; ++i) var(kUV, i) = 0.0f, field(rsm::DEN1)[i] = 1.2f;
  clear_coefficients();
  INDVAR = stdvar::V1;
  UTURSO();
  for (int iy = 1; iy < kNy; ++iy) {
    const double r = 1.0 + 0.2 * (iy - 1) + 0.1;
    EXPECT_NEAR(F[KSU + iy], 1.2 * 0.01 * 0.7 / r, 1e-6) << iy;
  }
  EXPECT_EQ(F[KSU + kNy], 0.0f);  // the top row has no north face
}

TEST_F(RsmSources, ScalarFluxDivergenceAndItsMissingFlux) {
  NZ = 1;
  IZ = IZSTEP = 1;
  variables({{stdvar::KE, "KE"}, {stdvar::EP, "EP"}, {stdvar::H1, "H1"}, {kUV, "UVRS"},
             {kSc, "SC1"}, {kUsc, "USC1", false}, {kUT, "UTRS", false}, {kVT, "VTRS", false}});
  IRSMHM = 0;
  IRSMSM = 1;
  set_up_model();
  for (int i = 1; i <= kNxny; ++i) {
    field(rsm::DEN1)[i] = 1.0f;
    var(kUT, i) = 0.2f * i;
    var(kVT, i) = 1.0f - 0.1f * i;
  }
  clear_coefficients();
  INDVAR = stdvar::H1;
  UTURSO();
  const std::vector<float> su = cells(KSU);
  EXPECT_NEAR(std::accumulate(su.begin(), su.end(), 0.0), 0.0, 1e-6);
  // The east face of cell 1 carries 0.5 (0.2 + 0.8) * 0.1, its north face 0.5 (0.9 + 0.8) * 0.05.
  EXPECT_NEAR(F[KSU + 1], -(0.05 + 0.0425), 1e-6);
  // SC1 has USC1 but no VSC1: the y term stops the run.
  INDVAR = kSc;
  runs_left();
  EXPECT_TRUE(stops([] { UTURSO(); }));
}

TEST_F(RsmSources, ViscosityAndLengthScale) {
  full_tensor_run();
  IRSMHM = 0;
  set_up_model();
  ENUT = TLPX;
  EL1 = TLPX;
  VARMAX[kLen] = 0.5f;
  VARMIN[kLen] = 0.01f;
  for (int i = 1; i <= kNxny; ++i) {
    var(stdvar::KE, i) = i == 3 ? 0.0f : 0.1f * i;
    var(stdvar::EP, i) = i == 4 ? -1.0f : 0.2f;
    field(rsm::EPDK)[i] = 2.0f;
  }
  URSVIS();
  EXPECT_NEAR(var(kVist, 5), 0.22f * 0.5f / 2.0f, 1e-7);
  URSLEN();
  EXPECT_EQ(var(stdvar::KE, 3), TINY);  // raised before the length scale
  EXPECT_EQ(var(stdvar::EP, 4), TINY);
  EXPECT_EQ(var(kLen, 4), 0.5f);  // clipped above
  EXPECT_NEAR(var(kLen, 1), std::max(0.01, CD * std::pow(0.1, 1.5) / 0.2), 1e-6);
  // Lower bound last: VARMIN above VARMAX gives VARMIN everywhere.
  VARMIN[kLen] = 0.9f;
  URSLEN();
  EXPECT_EQ(cells(M0F[kLen]), std::vector<float>(kNxny, 0.9f));
  // Only TLPX itself selects the model's viscosity.
  ENUT = TLPX1;
  fill(M0F[kVist], [](int) { return 3.0f; });
  URSVIS();
  EXPECT_EQ(var(kVist, 2), 3.0f);
}

}  // namespace
}  // namespace braxo
