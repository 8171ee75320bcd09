// The model's changes of the neighbour coefficients: the generalised-gradient diffusion of the
// turbulence equations, the curvature terms of polar grids, the scalar diffusion at flux level
// 1 and the angular convection coupling; and the velocity gradients GXGENF hands the model.
#include <gtest/gtest.h>

#include <string>

#include "assembly/assembly_words.hpp"
#include "rsm_slab.hpp"

namespace braxo {
namespace {

using rsm::words;

class RsmTermChanges : public testing_support::RsmSlab {
 protected:
  void SetUp() override {
    RsmSlab::SetUp();
    KAN = store(80) + kNfm;
    KAS = store(81) + kNfm;
    KAE = store(82) + kNfm;
    KAW = store(83) + kNfm;
    KD11 = store(84) + kNfm;
    KAP = store(85) + kNfm;
    KSU = store(86) + kNfm;
    KD7 = store(87) + kNfm;
    KD8 = store(88) + kNfm;
  }
  void coefficients() {
    for (int32_t k : {KAN, KAS, KAE, KAW, KD11}) fill(k, [](int i) { return 1.0f + 0.1f * i; });
    for (int32_t k : {KAP, KSU, KD7, KD8}) fill(k, [](int) { return 0.0f; });
  }
  void model(int32_t option = 0) {
    full_tensor_run();
    IRSMHM = option;
    set_up_model();
    for (int i = 1; i <= kNxny; ++i)
      for (int k = 0; k < 6; ++k) {
        field(static_cast<rsm::Field>(rsm::U2DK + k))[i] = 0.2f + 0.1f * k + 0.01f * i;
        var(kU2 + k, i) = 0.05f * (k + 1) + 0.002f * i;
      }
    for (int i = 1; i <= kNxny; ++i) field(rsm::DEN1)[i] = 1.2f, var(stdvar::U1, i) = 0.3f * i;
  }
  static void call(int32_t section, int32_t v, int32_t ndirec) {
    INDVAR = v;
    NDIREC = ndirec;
    IGR = 8;
    ISC = section;
    GXRSTM();
  }
  static double ratio(rsm::Field f, int i) { return field(f)[i]; }
};

TEST_F(RsmTermChanges, GeneralisedGradientDiffusionOnACartesianGrid) {
  model();
  const double g = per_variable(words.GCSRAT, kUV);
  coefficients();
  call(9, kUV, 1);
  for (int i = 1; i <= kNxny; ++i) {
    const bool top = i % kNy == 0;
    const double expect = top ? 1.0 + 0.1 * i
                              : 0.5 * (ratio(rsm::V2DK, i) + ratio(rsm::V2DK, i + 1)) *
                                    (1.0 + 0.1 * i) * g;
    EXPECT_NEAR(F[KAN + i], expect, 1e-6) << i;
  }
  coefficients();
  call(9, kUV, 3);
  for (int i = 1; i <= kNxny; ++i) {
    const bool last = i > kNxny - kNy;
    const double expect = last ? 1.0 + 0.1 * i
                               : 0.5 * (ratio(rsm::U2DK, i) + ratio(rsm::U2DK, i + kNy)) *
                                     (1.0 + 0.1 * i) * g;
    EXPECT_NEAR(F[KAE + i], expect, 1e-6) << i;
  }
  coefficients();
  call(9, kUV, 5);
  for (int i = 1; i <= kNxny; ++i)
    EXPECT_NEAR(F[KD11 + i], (1.0 + 0.1 * i) * ratio(rsm::W2DK, i) * g, 1e-6) << i;
  // The mean flow is left alone, and on a Cartesian grid convection is never changed.
  coefficients();
  call(9, stdvar::U1, 1);
  call(10, kUV, 3);
  EXPECT_NEAR(F[KAN + 2], 1.2f, 1e-6);
  EXPECT_EQ(cells(KD8), std::vector<float>(kNxny, 0.0f));
  EXPECT_EQ(cells(KSU), std::vector<float>(kNxny, 0.0f));
}

TEST_F(RsmTermChanges, CurvatureTermsOfAPolarGrid) {
  CARTES = false;
  model();
  fill(KXYR, [](int i) { return 1.0f + 0.5f * ((i - 1) % kNy); });
  const float r[4] = {0.0f, 1.0f, 1.5f, 2.0f};
  for (int32_t v : {kUV, kU2}) {
    coefficients();
    F[KAN] = 99.0f;  // the cell before the slab: never read
    call(9, v, 1);
    for (int i = 1; i <= kNxny; ++i) {
      const int iy = (i - 1) % kNy + 1;
      // The diffusion scaled first (rows below the top), then the curvature terms with it.
      const double g = per_variable(words.GCSRAT, v);
      auto kan = [&](int j) {
        return j % kNy == 0 ? 1.0 + 0.1 * j
                            : 0.5 * (ratio(rsm::V2DK, j) + ratio(rsm::V2DK, j + 1)) *
                                  (1.0 + 0.1 * j) * g;
      };
      const double a = iy < kNy ? r[iy + 1] / r[iy] - 1.0 : 0.0;
      const double b = iy > 1 ? r[iy - 1] / r[iy] - 1.0 : 0.0;
      const double c = (iy > 1 ? b * kan(i - 1) : 0.0) + a * kan(i);
      const double q = ratio(rsm::U2DK, i) / ratio(rsm::V2DK, i);
      const double nxy = v == kUV ? 4.0 * q : -2.0 * (1.0 - q);
      EXPECT_NEAR(F[KAP + i], v == kUV ? c * nxy : c, 1e-5) << NAME[v].view() << i;
      EXPECT_NEAR(F[KSU + i], -c * var(v, i) * nxy, 1e-6) << NAME[v].view() << i;
    }
  }
}

TEST_F(RsmTermChanges, ScalarDiffusionAtFluxLevelOne) {
  variables({{stdvar::KE, "KE"}, {stdvar::EP, "EP"}, {stdvar::H1, "H1"}, {kUV, "UVRS"}});
  IRSMHM = 0;
  IRSMSM = 0;
  set_up_model();
  ASSERT_EQ(words.SFMODE, 1);
  const double g = CMUCD / 0.22;
  coefficients();
  call(9, stdvar::H1, 1);
  EXPECT_NEAR(F[KAN + 5], 1.5 * g, 1e-6);
  EXPECT_NEAR(F[KAS + 5], 1.5 * g, 1e-6);
  EXPECT_NEAR(F[KAE + 5], 1.5, 1e-6);
  coefficients();
  call(9, stdvar::H1, 5);
  EXPECT_NEAR(F[KD11 + 5], 1.5 * g, 1e-6);
}

TEST_F(RsmTermChanges, AngularConvectionCouplesTheStresses) {
  CARTES = false;
  model();
  fill(KXYR, [](int i) { return 1.0f + 0.5f * ((i - 1) % kNy); });
  coefficients();
  call(10, kUV, 3);
  for (int i = 1; i <= kNxny - kNy; ++i) {
    const int e = i + kNy;
    const double ne = var(kU2, e) - var(kV2, e), ni = var(kU2, i) - var(kV2, i);
    const double c = 0.5 * (ni + ne) * 0.1 / F[KXYR + i];
    EXPECT_NEAR(F[KD8 + i], -c, 1e-7) << i;
    EXPECT_NEAR(F[KD7 + e], c, 1e-7) << e;  // what leaves i's east face enters e
  }
  for (int i = 1; i <= kNy; ++i) EXPECT_EQ(F[KD7 + i], 0.0f) << i;
  // W2RS has no coupling; the north-face call of a grid of several columns does nothing.
  coefficients();
  call(10, kW2, 3);
  call(10, kUV, 1);
  EXPECT_EQ(cells(KD8), std::vector<float>(kNxny, 0.0f));
}

}  // namespace
}  // namespace braxo
