// The deposition module's own diffusion terms on a fabricated slab: the multicomponent
// correction flow of a face by hand, closed faces, the stored species' fluxes, the thermal-
// diffusion update sweeps, the enthalpy carried into TEM1, the output copies, and DBINRY's
// options.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "assembly/assembly_words.hpp"
#include "models/cvd/binary_diffusion.hpp"
#include "models/cvd/collision_integrals.hpp"
#include "models/cvd/deposition_fixture.hpp"
#include "models/cvd/module_data.hpp"
#include "models/cvd/thermo_fits.hpp"
#include "rundata/blocks.hpp"
#include "support/named_entries.hpp"

namespace braxo::testing_support {
namespace {

using namespace cvd;

// DBINRY's options: the temperature T1 for 1 and 2, T2 for 0, 3, 4; the constant 5.9551E-4 for
// 1 and 3, 6.77E-4 - 4.92E-6 M for 0, 2, 4; nothing for another option.
TEST(BinaryCoefficient, OptionsChooseTemperatureAndConstant) {
  const float w1 = 0.028f, s1 = 3.6f, e1 = 97.0f, w2 = 0.004f, s2 = 2.6f, e2 = 10.2f;
  const double m = std::sqrt((w1 + w2) / (w1 * w2));
  const auto hand = [&](double t, double b) {
    const double s = 0.5 * (s1 + s2);
    return b * t * std::sqrt(t) * m / (1.0e5 * s * s * OM11(static_cast<float>(t / std::sqrt(e1 * e2))));
  };
  const double fixed = 5.9551e-4, varying = 6.77e-4 - 4.92e-6 * m;
  const double expected[5] = {hand(600, varying), hand(300, fixed), hand(300, varying),
                              hand(600, fixed), hand(600, varying)};
  for (int32_t option = 0; option <= 4; ++option) {
    EXPECT_NEAR(DBINRY(w1, s1, e1, w2, s2, e2, 300.0f, 600.0f, 1.0e5f, option), expected[option],
                1.0e-5 * expected[option])
        << option;
  }
  EXPECT_EQ(DBINRY(w1, s1, e1, w2, s2, e2, 300.0f, 600.0f, 1.0e5f, 5), 0.0f);
}

// Nitrogen (stored), silane and hydrogen (solved) with USOURC, MCDOPT 3 and BINOPT 2; the
// correction on (the representative species' PRNDTL is -TLPX8) unless a test turns it off.
// Faces: area 2 m2, centre distance 0.5 m, width 0.4 m; TEM1 600 + 100 IX K.
class DiffusionTerms : public DepositionModule {
 protected:
  static constexpr int32_t kAreas = 32000, kDistances = 32100, kWidths = 32200, kLinks = 32300,
                           kNeighbours = 32400, kSu = 32500, kAp = 32600, kKd1 = 32700;
  void SetUp() override {
    DepositionModule::SetUp();
    USOURC = true;
    variables({{16, "C1", false}, {17, "C2", true}, {18, "C3", true}}, 0.1f, true, true,
              {{49, "PRPS", variable_store(49), false},
               {46, "MD02", variable_store(46), false},
               {47, "MD01", variable_store(47), false},
               {48, "TD02", variable_store(48), false}});
    add_named("CVD", "MCDOPT", 'I', "3");
    add_named("CVD", "BINOPT", 'I', "2");
    add_named("CVD", "THMDIF", 'L', "T");
    add_named("CVD", "THMFRQ", 'I', "3");
    ASSERT_EQ(start(), End::Normal);
    PRNDTL[17] = -TLPX8;
    for (int32_t i = 1; i <= kNxny; ++i) {
      F[kAreas + i] = 2.0f;
      F[kDistances + i] = 0.5f;
      F[kWidths + i] = 0.4f;
      F[kLinks + i] = 3.0f;
      F[kKd1 + i] = 0.125f;
    }
    KXYAE = KXYAN = KXYAH = kAreas;
    KXYDXG = KXYDYG = KXYDZG = kDistances;
    KXYDX = KXYDY = KXYDZ = kWidths;
    KAE = KAN = KAH = kLinks;
    KD8 = KD7 = kNeighbours;
    KSU = kSu;
    KAP = kAp;
    KD1 = kKd1;
    for (int32_t iz = 1; iz <= kNz; ++iz) {
      for (int32_t i = 1; i <= kNxny; ++i) {
        const int32_t ix = (i - 1) / kNy + 1;
        cell(kTem1, i, iz) = 600.0f + 100.0f * ix;
        cell(16, i, iz) = 0.7f;
        cell(17, i, iz) = 0.1f + 0.01f * ix;
        cell(18, i, iz) = 0.2f - 0.01f * ix;
        cell(49, i, iz) = 0.0f;
        for (int32_t k = 1; k <= 3; ++k) F[field_row(L0WDIF, k, iz) + i] = 1.0e-3f * k;
      }
    }
    ISWEEP = 1;
    at(19, 2);
    at(19, 3);
  }
  // The whole-field flux row of species k through the east face, slab IZ.
  static float& jfl(int32_t k, int32_t i) { return F[field_row(L0JFLE, k, IZ) + i]; }
  static float& tfl(int32_t k, int32_t i) { return F[slab_row(L0TFLE, k) + i]; }
  static float& jt(int32_t k, int32_t i) { return F[field_row(L0JTE, k, IZ) + i]; }
  static float& thdi(int32_t k, int32_t i) { return F[field_row(L0THDI, k - 1, IZ) + i]; }
  static void east_faces(int32_t v) {
    at(19, 9, v);
    NDIREC = 3;
    at(8, 11, v);
  }
};

// The east face of cell 1 (IX 1) to cell 4 (IX 2): V = -(M_N - M_P) (rho D)_f A/(M_f w) +
// M_f D_f S, S = sum over the other species j of JFL_j/(D_ij W_j), with equal centre distances
// D_f the harmonic mean of the two cells' WDIF; TFL = a (phi_P - phi_N) + max(V y_P, 0) -
// max(-V y_N, 0).
TEST_F(DiffusionTerms, CorrectionFlowOfAFaceByHand) {
  jfl(1, 1) = 4.0e-5f;
  jfl(3, 1) = -1.5e-5f;
  for (int32_t i = 1; i <= kNxny; ++i) F[kNeighbours + i] = cell(17, i + kNy <= kNxny ? i + kNy : i);
  east_faces(17);
  const auto mixture = [&](int32_t i) {
    return 1.0 / (1.0e-20 + cell(16, i) / MOLW(1) + cell(17, i) / MOLW(2) + cell(18, i) / MOLW(3));
  };
  const double mp = mixture(1), mn = mixture(4), mf = 0.5 * (mp + mn);
  const double dp = 1.0e-3 * 2, rho = 1.0;  // WDIF of silane; the fixture's density 1
  const double s = 4.0e-5 / (BIND(2, 1) * MOLW(1)) + -1.5e-5 / (BIND(2, 3) * MOLW(3));
  const double v = -(mn - mp) * (rho * dp) * 2.0 / (mf * 0.4) + mf * dp * s;
  EXPECT_NEAR(F[L0UDFE + 1], v, 1.0e-4 * std::fabs(v));
  const double yp = cell(17, 1), yn = cell(17, 4);
  const double expected = 3.0 * (yp - yn) + std::max(v * yp, 0.0) - std::max(-v * yn, 0.0);
  EXPECT_NEAR(tfl(2, 1), expected, 1.0e-4 * std::fabs(expected));
  // The last column has no east face (no XCYCLE): nothing through it.
  EXPECT_EQ(F[L0UDFE + 3 * kNy + 1], 0.0f);

  // The other binary options take DBINRY with the option itself: TMP1A (1) or the face
  // temperature 750 K (0, 3, 4) at PRESS0.
  for (const int32_t option : {0, 1, 3, 4}) {
    SCOPED_TRACE(option);
    BINOPT = option;
    east_faces(17);
    const auto d = [&](int32_t j) {
      return DBINRY(MOLW(2), STGB(2), EPSK(2), MOLW(j), STGB(j), EPSK(j), TMP1A, TEMP0 + 750.0f,
                    PRESS0, option);
    };
    const double so = 4.0e-5 / (d(1) * MOLW(1)) + -1.5e-5 / (d(3) * MOLW(3));
    const double vo = -(mn - mp) * (rho * dp) * 2.0 / (mf * 0.4) + mf * dp * so;
    EXPECT_NEAR(F[L0UDFE + 1], vo, 1.0e-4 * std::fabs(vo));
    EXPECT_NE(d(1), BIND(2, 1)) << "not the table of option 2";
  }
}

// A face whose neighbour is solid carries no correction and no thermal-diffusion flux; with an
// ordinary PRNDTL the fluxes are Fickian only.
TEST_F(DiffusionTerms, ClosedFacesAndFickianFluxes) {
  for (int32_t i = 1; i <= kNxny; ++i) F[kNeighbours + i] = 0.0f;
  for (int32_t k = 2; k <= 3; ++k)
    for (int32_t i = 1; i <= kNxny; ++i) thdi(k, i) = 1.0e-6f;
  cell(49, 4) = 150.0f;  // IX 2, IY 1 solid
  east_faces(17);
  EXPECT_EQ(F[L0UDFE + 1], 0.0f);
  EXPECT_EQ(tfl(2, 1), 0.0f);
  EXPECT_EQ(jt(2, 1), 0.0f);
  EXPECT_NE(F[L0UDFE + 2], 0.0f) << "the open face beside it";
  EXPECT_NE(jt(2, 2), 0.0f);
  PRNDTL[17] = 0.7f;
  east_faces(17);
  EXPECT_EQ(tfl(2, 2), 3.0f * cell(17, 2)) << "a (phi_P - phi_N) alone";
}

// The thermal-diffusion fluxes are formed in sweeps 1, 2, 3 and then every THMFRQ = 3rd (6, 9);
// in the sweeps between the source comes from SORT. JT = A D_T (T_P - T_N)/(w T_m).
TEST_F(DiffusionTerms, ThermalFluxesEveryThirdSweep) {
  PRNDTL[17] = 0.7f;  // Fickian: the sources below are the thermal ones alone
  for (int32_t k = 2; k <= 3; ++k)
    for (int32_t i = 1; i <= kNxny; ++i) thdi(k, i) = 2.0e-6f;
  std::vector<int32_t> formed;
  for (int32_t sweep = 1; sweep <= 9; ++sweep) {
    ISWEEP = sweep;
    at(19, 2);
    jt(2, 1) = -1.0f;
    east_faces(17);
    if (jt(2, 1) != -1.0f) formed.push_back(sweep);
  }
  EXPECT_EQ(formed, (std::vector<int32_t>{1, 2, 3, 6, 9}));
  const double tp = 700.0, tn = 800.0;
  EXPECT_NEAR(jt(2, 1), 2.0 * 2.0e-6 * (tp - tn) / (0.4 * 0.5 * (tp + tn)), 1.0e-10);
  // Sweep 9 with hydrogen, the last solved species: the stored species' flux closes the sum.
  east_faces(18);
  EXPECT_NEAR(jt(1, 1), -(jt(2, 1) + jt(3, 1)), 1.0e-12);
  // The source: -JTE(P) + JTE(W), kept in SORT; in sweep 10 (no update) SU gains SORT again.
  for (int32_t i = 1; i <= kNxny; ++i) F[kSu + i] = 0.0f;
  at(19, 9, 17);
  at(8, 12, 17);
  const float source = F[kSu + kNy + 1];  // IX 2, IY 1
  EXPECT_NEAR(source, -jt(2, kNy + 1) + jt(2, 1), 1.0e-12);
  ISWEEP = 10;
  at(19, 2);
  jt(2, 1) = 5.0f;  // not read in a sweep without the update
  for (int32_t i = 1; i <= kNxny; ++i) F[kSu + i] = 0.0f;
  at(8, 12, 17);
  EXPECT_EQ(F[kSu + kNy + 1], source);
}

// The update of the whole-field fluxes: relaxed by SMRLX with the correction, and with the last
// solved species the stored species' flux closes the sum of the others.
TEST_F(DiffusionTerms, FluxUpdateAndTheStoredSpecies) {
  ISWEEP = 4;  // a sweep without the thermal update
  at(19, 2);
  jfl(2, 1) = 1.0f;
  tfl(2, 1) = 3.0f;
  for (int32_t i = 1; i <= kNxny; ++i) F[kSu + i] = F[kAp + i] = 0.0f;
  at(19, 9, 17);
  at(8, 12, 17);
  EXPECT_FLOAT_EQ(jfl(2, 1), 0.5f * 1.0f + 0.5f * 3.0f);
  at(19, 9, 18);
  tfl(3, 1) = -0.5f;
  jfl(3, 1) = -0.5f;
  at(8, 12, 18);
  EXPECT_FLOAT_EQ(jfl(1, 1), -(jfl(2, 1) + jfl(3, 1)));
}

// The output copies of the last sweep: MD02 the exchange coefficient of the property call (KD1),
// MD01 the stored species' WDIF, TD02 silane's thermal-diffusion coefficient.
TEST_F(DiffusionTerms, OutputCopiesOfTheLastSweep) {
  for (int32_t i = 1; i <= kNxny; ++i) thdi(2, i) = 7.0e-7f;
  LSWEEP = ISWSTP = 1;
  at(19, 9, 17);
  at(9, 7, 17);
  EXPECT_EQ(cell(46, 5), 0.125f);
  EXPECT_EQ(cell(47, 5), 1.0e-3f);
  EXPECT_NE(cell(48, 5), 0.1f) << "TD02 takes the coefficient of the call";
  EXPECT_EQ(cell(48, 5), thdi(2, 5));
}

// TEM1's equation takes the enthalpy that the species' fluxes carry. A flux leaving through the
// cell's own east face at T_P: SU -= Q, AP += Q/T_P, Q = (h(T_P) - h(250))/W J; the same flux
// entering the east neighbour through its west face at the upwind T_P: SU += Q there, AP not.
TEST_F(DiffusionTerms, EnthalpyCarriedByTheFluxes) {
  for (int32_t k = 1; k <= 3; ++k)
    for (int32_t i = 1; i <= kNxny; ++i) {
      jfl(k, i) = 0.0f;
      F[field_row(L0JTE, k, IZ) + i] = 0.0f;
    }
  jfl(2, 1) = 1.0e-3f;
  for (int32_t i = 1; i <= kNxny; ++i) F[kSu + i] = F[kAp + i] = 0.0f;
  at(19, 9, kTem1);
  at(8, 12, kTem1);
  const double tp = 700.0;
  const double q = (H0(COEFA[2], COEFB[2], TLOW[2], TMID[2], THIGH[2], 700.0f) -
                    H0(COEFA[2], COEFB[2], TLOW[2], TMID[2], THIGH[2], 250.0f)) /
                   MOLW(2) * 1.0e-3;
  EXPECT_NEAR(F[kSu + 1], -q, 1.0e-4 * q);
  EXPECT_NEAR(F[kAp + 1], q / tp, 1.0e-4 * q / tp);
  EXPECT_NEAR(F[kSu + kNy + 1], q, 1.0e-4 * q);
  EXPECT_EQ(F[kAp + kNy + 1], 0.0f);
}

}  // namespace
}  // namespace braxo::testing_support
