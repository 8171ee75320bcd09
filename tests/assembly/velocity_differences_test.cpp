// Velocity differences across body-fitted cells, the seam velocities of an x-cyclic slab, the
// backward differences with their fall-backs and the z gradient across a slab.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "assembly/cell_gradients.hpp"
#include "assembly/grid_directions.hpp"
#include "assembly/velocity_differences.hpp"
#include "bfc/geometry_access.hpp"
#include "util/messages/stop.hpp"
#include "gradient_grid.hpp"

namespace braxo {
namespace {

using testing_support::GradientGrid;

void expect_close(float got, float want, float rel = 1.0e-4f) {
  EXPECT_NEAR(got, want, rel * std::max(1.0f, std::fabs(want)));
}

const testing_support::Mat3 kAffine = {
    {{1.5f, 0.4f, 0.1f}, {-0.3f, 0.8f, 0.25f}, {0.2f, -0.1f, 1.2f}}};

class VelocityDifferences : public GradientGrid {
 protected:
  int32_t u_ = 0, v_ = 0, w_ = 0;
  float grad_[3][3] = {{0.5f, -1.0f, 2.0f}, {1.5f, 0.25f, -0.75f}, {-2.0f, 1.0f, 0.5f}};

  // An affine body-fitted grid with linear U, V, W at the cell centres.
  void build() {
    grid(4, 3, 3);
    body_fitted({0.0f, 0.5f, 1.25f, 2.5f, 3.0f}, {0.0f, 1.0f, 1.4f, 2.5f}, {0.0f, 0.6f, 1.5f, 2.0f},
                kAffine, false);
    close_boundaries();
    u_ = field(), v_ = field(), w_ = field();
    const int32_t stores[3] = {u_, v_, w_};
    for (int iz = 1; iz <= NZ; ++iz) {
      for (int ix = 1; ix <= NX; ++ix) {
        for (int iy = 1; iy <= NY; ++iy) {
          const P p = centre(ix, iy, iz);
          for (int c = 0; c < 3; ++c) {
            F[at(stores[c], ix, iy, iz)] =
                grad_[c][0] * p.x + grad_[c][1] * p.y + grad_[c][2] * p.z + 1.0f;
          }
        }
      }
    }
    derivative_velocity[1][1] = u_;
    derivative_velocity[1][2] = v_;
    derivative_velocity[1][3] = w_;
    for (int k = 1; k <= 9; ++k) derivative_difference[k] = slab_store();
  }
  // The change of component c across cell (ix, iy, iz) along grid direction g.
  float change(int c, int g, int ix, int iy, int iz) {
    P lo, hi;
    if (g == 1) {
      lo = map(xf_[ix - 1], yc(iy), zc(iz)), hi = map(xf_[ix], yc(iy), zc(iz));
    } else if (g == 2) {
      lo = map(xc(ix), yf_[iy - 1], zc(iz)), hi = map(xc(ix), yf_[iy], zc(iz));
    } else {
      lo = map(xc(ix), yc(iy), zf_[iz - 1]), hi = map(xc(ix), yc(iy), zf_[iz]);
    }
    return grad_[c][0] * (hi.x - lo.x) + grad_[c][1] * (hi.y - lo.y) + grad_[c][2] * (hi.z - lo.z);
  }
  float difference(int c, int g, int i) { return F[derivative_difference[3 * c + g] + i]; }
};

TEST_F(VelocityDifferences, LinearVelocitiesGiveTheirChangeAcrossTheCell) {
  build();
  set_flag(2, 2, 2, 3);  // both east-west faces of (2, 2, 2) closed
  set_flag(2, 2, 2, 4);
  set_flag(3, 1, 2, 13);  // a solid cell
  for (int iz = 1; iz <= NZ; ++iz) {
    slab(iz);
    GRDGEO(1, iz);
    for (int ix = 1; ix <= NX; ++ix) {
      for (int iy = 1; iy <= NY; ++iy) {
        const int i = cell(ix, iy);
        for (int c = 0; c < 3; ++c) {
          for (int g = 1; g <= 3; ++g) {
            SCOPED_TRACE(testing::Message() << ix << iy << iz << " c" << c << " g" << g);
            const bool solid = ix == 3 && iy == 1 && iz == 2;
            const bool both = ix == 2 && iy == 2 && iz == 2 && g == 1;
            expect_close(difference(c, g, i), solid || both ? 0.0f : change(c, g, ix, iy, iz));
          }
        }
      }
    }
  }
}

TEST_F(VelocityDifferences, AnAbsentComponentLeavesItsDifferencesZero) {
  build();
  derivative_velocity[1][3] = 0;
  for (int k = 7; k <= 9; ++k) {
    std::fill(&F[derivative_difference[k] + 1], &F[derivative_difference[k] + NXNY + 1], 9.0f);
  }
  slab(2);
  GRDGEO(1, 2);
  for (int i = 1; i <= NXNY; ++i) {
    for (int g = 1; g <= 3; ++g) EXPECT_EQ(difference(2, g, i), 0.0f);
    expect_close(difference(0, 1, i), change(0, 1, (i - 1) / NY + 1, (i - 1) % NY + 1, 2));
  }
}

// ---- Seam velocities ----------------------------------------------------------------------------

class SeamVelocities : public GradientGrid {
 protected:
  // A sector of `degrees` about the z axis: column i's west face at angle i*degrees/NX, radius
  // 1 + 0.5*j, height k.
  void sector(float degrees) {
    grid(3, 2, 2);
    const int32_t corners = (NX + 1) * (NY + 1) * (NZ + 1);
    L0B[XCORNR] = words(corners);
    L0B[YCORNR] = words(corners);
    L0B[ZCORNR] = words(corners);
    for (int k = 0; k <= NZ; ++k) {
      for (int i = 0; i <= NX; ++i) {
        for (int j = 0; j <= NY; ++j) {
          const int e = k * (NX + 1) * (NY + 1) + i * (NY + 1) + j + 1;
          const float t = degrees * static_cast<float>(M_PI) / 180.0f * i / NX, r = 1.0f + 0.5f * j;
          F[L0B[XCORNR] + e] = degrees == 0.0f ? static_cast<float>(i) : r * std::cos(t);
          F[L0B[YCORNR] + e] = degrees == 0.0f ? r : r * std::sin(t);
          F[L0B[ZCORNR] + e] = static_cast<float>(k);
        }
      }
    }
    NFTOT = 5000000;
    NFMAX = 6000000;
    u_ = slab_store(), v_ = slab_store(), w_ = slab_store();
    for (int i = 1; i <= NXNY; ++i) {
      F[u_ + i] = 1.0f + i;
      F[v_ + i] = -2.0f + 0.5f * i;
      F[w_ + i] = 3.0f - i;
    }
  }
  float seam(int s, int iy) { return F[L0SEAM[s] + iy]; }
  int32_t u_ = 0, v_ = 0, w_ = 0;
};

TEST_F(SeamVelocities, AnUntwistedSeamCopiesTheVelocities) {
  sector(0.0f);
  FACVEL(1, 1, 0, 0, 0);
  FACVEL(0, 1, u_, v_, w_);
  for (int iy = 1; iy <= NY; ++iy) {
    const int first = iy, last = iy + NXM1NY;
    expect_close(seam(1, iy), F[u_ + first]);  // UCE
    expect_close(seam(3, iy), F[v_ + first]);  // VCE
    expect_close(seam(5, iy), F[w_ + first]);  // WCE
    expect_close(seam(0, iy), F[u_ + last]);   // UCW
    expect_close(seam(2, iy), F[v_ + last]);   // VCW
    expect_close(seam(4, iy), F[w_ + last]);   // WCW
  }
}

// Across a 60 degree sector the velocity of column 1 seen from the east face of column NX is
// turned by +60 degrees about z (the west face's radial and normal directions turn into the east
// face's), that of column NX by -60 degrees; W stays. U0X .. U0Z receive the same values.
TEST_F(SeamVelocities, ASectorSeamTurnsUAndVByItsAngle) {
  sector(60.0f);
  const int32_t ux = field(), uy = field(), uz = field();
  lay_out({{20, "U0X", ux}, {21, "U0Y", uy}, {22, "U0Z", uz}});
  FACVEL(1, 1, 0, 0, 0);
  EXPECT_EQ(seam_velocity_variable[0], 20);
  FACVEL(0, 1, u_, v_, w_);
  const float c = 0.5f, s = std::sqrt(3.0f) / 2.0f;
  for (int iy = 1; iy <= NY; ++iy) {
    const int first = iy, last = iy + NXM1NY;
    const float u1 = F[u_ + first], v1 = F[v_ + first], un = F[u_ + last], vn = F[v_ + last];
    expect_close(seam(1, iy), c * u1 - s * v1);
    expect_close(seam(3, iy), s * u1 + c * v1);
    expect_close(seam(5, iy), F[w_ + first]);
    expect_close(seam(0, iy), c * un + s * vn);
    expect_close(seam(2, iy), -s * un + c * vn);
    expect_close(seam(4, iy), F[w_ + last]);
    expect_close(F[M0F[20] + last], seam(1, iy));
    expect_close(F[M0F[21] + last], seam(3, iy));
    expect_close(F[M0F[22] + first], seam(4, iy));
  }
  // A component without a store counts as 0.0.
  FACVEL(0, 1, u_, 0, w_);
  for (int iy = 1; iy <= NY; ++iy) {
    expect_close(seam(1, iy), c * F[u_ + iy]);
    expect_close(seam(5, iy), F[w_ + iy]);
  }
}

// ---- Backward differences and the z gradient ----------------------------------------------------

class BackwardDifferences : public GradientGrid {};

TEST_F(BackwardDifferences, FaceFieldsOnAStretchedGridWithTheirFallBacks) {
  grid(5, 4, 4);
  const std::vector<float> f = {0.0f, 0.5f, 1.25f, 2.5f, 4.5f, 7.5f};
  cartesian(f, f, f);
  close_boundaries();
  // East-face field: linear in the position of the east faces.
  const int32_t u = field(), out = slab_store();
  for (int iz = 1; iz <= 4; ++iz) {
    for (int ix = 1; ix <= 5; ++ix) {
      for (int iy = 1; iy <= 4; ++iy) F[at(u, ix, iy, iz)] = 3.0f * f[ix] - 1.0f;
    }
  }
  set_flag(3, 2, 1, 10);  // (3, 2): west face closed -> the east neighbour's difference
  set_flag(2, 3, 1, 10);  // (2, 3): west closed, and its east neighbour's east face too; so
  set_flag(3, 3, 1, 9);   // (3, 3) has no open-side difference either
  set_flag(4, 4, 1, 9);   // (4, 4): east closed -> the west neighbour's difference
  slab(1);
  GRDNBR(3, 4, u, out, 1);
  for (int ix = 1; ix <= 5; ++ix) {
    for (int iy = 1; iy <= 4; ++iy) {
      SCOPED_TRACE(testing::Message() << ix << "," << iy);
      const bool nothing = (ix == 2 || ix == 3) && iy == 3;
      expect_close(F[out + cell(ix, iy)], nothing ? 0.0f : 3.0f);
    }
  }
  // High direction: next to a closed high face the second low neighbour lies two slabs back,
  // which the input does not hold: 0.0; the last slab likewise.
  for (int iz = 1; iz <= 4; ++iz) {
    for (int i = 1; i <= NXNY; ++i) F[u + (iz - 1) * NFM + i] = 2.0f * f[iz];
  }
  for (int i = 1; i <= NXNY; ++i) F[KXYDZ + i] = f[2] - f[1];
  slab(2);
  set_flag(1, 1, 2, 11);
  GRDNBR(5, 6, u + NFM, out, 2);
  EXPECT_EQ(F[out + cell(1, 1)], 0.0f);
  expect_close(F[out + cell(2, 2)], 2.0f);
}

TEST_F(BackwardDifferences, CyclicColumnOneTakesColumnNx) {
  grid(4, 2, 1);
  cartesian({0, 1, 2, 3, 4}, {0, 1, 2}, {0, 1});
  KZXCY = words(2);
  F[KZXCY + 1] = 1.0f;
  const int32_t u = field(), out = slab_store();
  const float column[5] = {0, 1.0f, 2.0f, 3.0f, 0.0f};  // column NX holds the face at x = 0
  for (int ix = 1; ix <= 4; ++ix) {
    for (int iy = 1; iy <= 2; ++iy) F[at(u, ix, iy)] = 2.0f * column[ix];
  }
  const int32_t t4 = IOFFNB[4], d4 = IOFFWF[4];
  GRDNBR(3, 4, u, out, 1);
  for (int iy = 1; iy <= 2; ++iy) expect_close(F[out + cell(1, iy)], 2.0f);
  EXPECT_EQ(IOFFNB[4], t4);
  EXPECT_EQ(IOFFWF[4], d4);
}

TEST_F(BackwardDifferences, ZGradientAcrossTheSlab) {
  grid(3, 2, 4);
  const std::vector<float> zf = {0.0f, 1.0f, 3.0f, 6.0f, 7.0f};
  cartesian({0, 1, 2, 3}, {0, 1, 2}, zf);
  const int32_t phi = field(), out = slab_store();
  slab(2);
  // Constant: 0.0 everywhere; linear on the stretched z grid: its slope.
  for (int iz = 1; iz <= 4; ++iz) {
    for (int i = 1; i <= NXNY; ++i) F[phi + (iz - 1) * NFM + i] = 5.0f;
  }
  GRDROT(phi, phi + NFM, phi + 2 * NFM, out, 2);
  for (int i = 1; i <= NXNY; ++i) EXPECT_EQ(F[out + i], 0.0f);
  for (int iz = 1; iz <= 4; ++iz) {
    for (int i = 1; i <= NXNY; ++i) F[phi + (iz - 1) * NFM + i] = 1.5f * zc(iz) + i;
  }
  set_flag(2, 1, 2, 11);  // high face of (2, 1) closed
  GRDROT(phi, phi + NFM, phi + 2 * NFM, out, 2);
  for (int i = 1; i <= NXNY; ++i) expect_close(F[out + i], 1.5f);
  // A closed high face gives the one-sided slope (C - L)/(hc + hl) of any field.
  const int i = cell(2, 1);
  F[phi + NFM + i] = 10.0f;
  F[phi + i] = 4.0f;
  GRDROT(phi, phi + NFM, phi + 2 * NFM, out, 2);
  expect_close(F[out + i], (10.0f - 4.0f) / (1.0f + 0.5f));
  // The first slab never reads the slab below it.
  slab(1);
  for (int j = 1; j <= NXNY; ++j) F[phi - NFM + j] = 1.0e30f;
  GRDROT(phi - NFM, phi, phi + NFM, out, 1);
  for (int j = 1; j <= NXNY; ++j) EXPECT_TRUE(std::isfinite(F[out + j]));
}

}  // namespace
}  // namespace braxo
