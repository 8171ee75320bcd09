// Diffusion of the collocated method on a sheared grid: index derivatives, face gradients, the
// assembled diffusion and the face exchange coefficient.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "bfc/geometry_storage.hpp"
#include "gbfc/diffusion_fluxes.hpp"
#include "gbfc/gbfs_fixture.hpp"
#include "gbfc/geometry_primitives.hpp"
#include "gbfc/linear_solver.hpp"
#include "util/access/variable_lookup.hpp"
#include "util/patch/patch_access.hpp"

namespace braxo {
namespace {

constexpr int32_t kVar = 20;
constexpr double kDeg = 3.14159265358979 / 180.0;
// The linear field and its gradient.
constexpr double kGx = 0.7, kGy = -1.3, kGz = 0.4, kC = 2.0;

// Unit cells sheared by 20 degrees in x-y (an affine grid), dz 0.5.
void sheared(int32_t i, int32_t j, int32_t k, float* p) {
  const double s = std::tan(20.0 * kDeg);
  p[0] = static_cast<float>((i - 1) + s * (j - 1));
  p[1] = static_cast<float>(j - 1);
  p[2] = 0.5f * static_cast<float>(k - 1);
}

class GbfsDiffusion : public testing_support::Gbfs {
 protected:
  // The linear system and the exchange coefficient in a free area of F.
  static void own_system() {
    int32_t l = 26000000;
    for (int32_t* p : {&gbls.K3AN, &gbls.K3AS, &gbls.K3AE, &gbls.K3AW, &gbls.K3AH, &gbls.K3AL,
                       &gbls.K3AP, &gbls.K3SU, &gbst.GDIF}) {
      *p = l;
      std::fill(&F[l], &F[l + 1000], 0.0f);
      l += 1000;
    }
  }
  void run(int32_t nx, int32_t ny, int32_t nz,
           const testing_support::CornerFunction& corner = sheared) {
    grid_with(nx, ny, nz, corner);
    variables({{1, "P1", true}, {kVar, "TEMP", true}});
    start_method();
    own_system();
    for (int32_t iz = 1; iz <= nz; ++iz)
      for (int32_t ix = 1; ix <= nx; ++ix)
        for (int32_t iy = 1; iy <= ny; ++iy) {
          float c[3];
          BFCENT(ix, iy, iz, gbfs_k(ix, iy, iz), c[0], c[1], c[2]);
          value(kVar, ix, iy, iz) = static_cast<float>(kGx * c[0] + kGy * c[1] + kGz * c[2] + kC);
          F[gbst.GDIF + gbfs_k(ix, iy, iz)] = 1.0f;
        }
  }
};

// On an affine grid the index derivative of a linear field is exact, at the boundary cells too.
TEST_F(GbfsDiffusion, IndexDerivativeOfLinearFieldIsExact) {
  run(5, 4, 3);
  const double s = std::tan(20.0 * kDeg);
  const double along[7] = {0, kGx * s + kGy, 0, kGx, 0, 0.5 * kGz, 0};
  for (int32_t k : {FACE_N, FACE_E, FACE_H}) {
    DPHDN(gbpt.gradient_work[k], k, kVar);
    for (int32_t iz = 1; iz <= 3; ++iz)
      for (int32_t ix = 1; ix <= 5; ++ix)
        for (int32_t iy = 1; iy <= 4; ++iy)
          EXPECT_NEAR(store_at(gbpt.gradient_work[k], ix, iy, iz), along[k], 2e-5)
              << "face " << k << " cell " << ix << "," << iy << "," << iz;
  }
}

// A wall patch with a COVAL coefficient above 1E-6 sets the wall gradient; 1E-6 leaves it.
TEST_F(GbfsDiffusion, WallValuesOfTheDerivative) {
  for (float coef : {1.0f, 1.0e-6f}) {
    SCOPED_TRACE(coef);
    grid_with(3, 4, 1, testing_support::box(1.0f, 1.0f, 1.0f));
    variables({{1, "P1", true}, {kVar, "TEMP", true}});
    const int32_t p = patch("HOT", TYPE_SWALL, {1, 3, 1, 1, 1, 1});
    set_coval(p, kVar, coef, 5.0f);
    start_method();
    for (int32_t ix = 1; ix <= 3; ++ix)
      for (int32_t iy = 1; iy <= 4; ++iy) value(kVar, ix, iy, 1) = static_cast<float>(iy);
    DPHDN(gbpt.gradient_work[FACE_N], FACE_N, kVar);
    // Without the wall: one-sided 2*dw*(phi+ - phiP)/d+ = 1. With phi_w = 5 at dw = 0.5:
    // 0.5*(2*0.5*(2-1)/1 + (1-5)*1/0.5) = -3.5.
    EXPECT_NEAR(store_at(gbpt.gradient_work[FACE_N], 2, 1, 1), coef > 1.0e-6f ? -3.5f : 1.0f, 1e-5);
    EXPECT_NEAR(store_at(gbpt.gradient_work[FACE_N], 2, 2, 1), 1.0f, 1e-5);
  }
}

// The face gradient is the field's gradient at every inner face, and the face's contravariant
// vector dotted with its area vector is positive.
TEST_F(GbfsDiffusion, FaceGradientOfLinearField) {
  for (int32_t nz : {1, 3}) {
    SCOPED_TRACE(nz);
    run(5, 4, nz);
    for (int32_t k : {FACE_N, FACE_E, FACE_H})
      if ((k == FACE_H ? nz : 2) > 1) DPHDN(gbpt.gradient_work[k], k, kVar);
    for (int32_t k : {FACE_N, FACE_E, FACE_H}) {
      if (k == FACE_H && nz == 1) continue;
      for (int32_t iz = 1; iz <= (k == FACE_H ? nz - 1 : nz); ++iz)
        for (int32_t ix = 1; ix <= (k == FACE_E ? 4 : 5); ++ix)
          for (int32_t iy = 1; iy <= (k == FACE_N ? 3 : 4); ++iy) {
            float x1 = 0.0f, x2 = 0.0f;
            CRSDIF(ix, iy, iz, gbfs_k(ix, iy, iz), gbfs_kp(ix, iy, iz), k, IPHUN[kVar], x1, x2);
            const int32_t K = gbfs_k(ix, iy, iz);
            const double expected = F[gbpt.a_x[k] + K] * kGx + F[gbpt.a_y[k] + K] * kGy +
                                    F[gbpt.a_z[k] + K] * kGz;
            EXPECT_NEAR(x1, expected, 5e-5) << "face " << k << " cell " << ix << "," << iy;
            EXPECT_GT(x2, 0.0f);
          }
    }
  }
}

// The face geometry kept between passes belongs to one grid: a later run on another grid of the
// same size gets that grid's face gradients.
TEST_F(GbfsDiffusion, FaceGradientsFollowANewGrid) {
  for (const auto& corner : {testing_support::CornerFunction(sheared),
                             testing_support::box(0.5f, 2.0f, 1.0f)}) {
    run(4, 3, 1, corner);
    DPHDN(gbpt.gradient_work[FACE_N], FACE_N, kVar);
    DPHDN(gbpt.gradient_work[FACE_E], FACE_E, kVar);
    for (int32_t k : {FACE_N, FACE_E}) {
      const int32_t K = gbfs_k(2, 2, 1);
      float x1 = 0.0f, x2 = 0.0f;
      CRSDIF(2, 2, 1, K, gbfs_kp(2, 2, 1), k, IPHUN[kVar], x1, x2);
      EXPECT_NEAR(x1, F[gbpt.a_x[k] + K] * kGx + F[gbpt.a_y[k] + K] * kGy, 5e-5) << "face " << k;
    }
  }
}

// The assembled diffusion of a linear field balances in every cell: no net source, and the two
// link coefficients of a face are equal.
TEST_F(GbfsDiffusion, AssembledDiffusionOfLinearFieldHasNoNetSource) {
  run(5, 4, 3);
  const int32_t n = 5 * 4 * 3;
  for (int32_t l : {gbls.K3AN, gbls.K3AS, gbls.K3AE, gbls.K3AW, gbls.K3AH, gbls.K3AL, gbls.K3SU})
    std::fill(&F[l + 1], &F[l + n + 1], 0.0f);
  BFFLDF(kVar);
  for (int32_t iz = 1; iz <= 3; ++iz)
    for (int32_t ix = 1; ix <= 5; ++ix)
      for (int32_t iy = 1; iy <= 4; ++iy) {
        const int32_t K = gbfs_k(ix, iy, iz);
        const bool inner = ix > 1 && ix < 5 && iy > 1 && iy < 4 && iz > 1 && iz < 3;
        if (inner) {
          EXPECT_NEAR(F[gbls.K3SU + K], 0.0f, 1e-4) << ix << "," << iy << "," << iz;
        }
        if (ix < 5) {
          EXPECT_EQ(F[gbls.K3AE + K], F[gbls.K3AW + K + 4]);
        }
        if (iy < 4) {
          EXPECT_EQ(F[gbls.K3AN + K], F[gbls.K3AS + K + 1]);
        }
      }
  EXPECT_EQ(F[gbls.K3AE + gbfs_k(5, 2, 2)], 0.0f);  // no face beyond the block's last column
}

// FACGAM of thicknesses 1 and 2 and coefficients 1 and 3: harmonic 1.8, arithmetic 2.0.
TEST_F(GbfsDiffusion, FaceExchangeCoefficient) {
  grid_with(3, 1, 1, [](int32_t i, int32_t j, int32_t k, float* p) {
    p[0] = i == 1 ? 0.0f : i == 2 ? 1.0f : i == 3 ? 3.0f : 4.0f;
    p[1] = static_cast<float>(j - 1);
    p[2] = static_cast<float>(k - 1);
  });
  variables({{1, "P1", true}, {kVar, "TEMP", true}});
  start_method();
  own_system();
  const int32_t g = gbst.GDIF;
  F[g + 1] = 1.0f;
  F[g + 2] = 3.0f;
  ISLN[kVar] = 3 * 13;  // the harmonic switch on
  ASSERT_TRUE(LSHARM(kVar));
  EXPECT_NEAR(FACGAM(kVar, 1, 2, FACE_E), 1.8f, 1e-6);
  ISLN[kVar] = 3;
  ASSERT_FALSE(LSHARM(kVar));
  EXPECT_NEAR(FACGAM(kVar, 1, 2, FACE_E), 2.0f, 1e-6);
}

}  // namespace
}  // namespace braxo
