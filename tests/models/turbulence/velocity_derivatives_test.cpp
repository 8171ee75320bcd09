// The generation function from the velocity derivatives on staggered grids: simple shear, plane
// strain, the polar term of a uniform V, and the z-derivatives of two phases and of a slab's
// later iterations, each from its own cell-centred slabs.
#include "models/turbulence/velocity_derivatives.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "assembly/gradient_grid.hpp"
#include "rundata/standard_variables.hpp"

namespace braxo {
namespace {

class Generation : public testing_support::GradientGrid {
 protected:
  int32_t gen_ = 0;
  // A uniform n x n x nz grid of spacing 0.2 with the work slabs of the derivatives.
  void build(int32_t n, int32_t nz) {
    grid(n, n, nz);
    std::vector<float> f;
    for (int k = 0; k <= n; ++k) f.push_back(0.2f * k);
    std::vector<float> zf;
    for (int k = 0; k <= nz; ++k) zf.push_back(0.2f * k);
    cartesian(f, f, zf);
    close_boundaries();
    for (int32_t* w : {&KXYEA5, &KXYEA6, &KXYEA8, &KXYEA9, &KD1, &KD2, &KD3, &KD4, &KD5, &KD6})
      *w = slab_store();
    gen_ = slab_store();
    GENK = true;
  }
  void set_up() {
    IGR = 1;
    ISC = 2;
    GXGENF(1, 0);
    IGR = 19;
    ISC = 4;
  }
  float gen(int32_t ix, int32_t iy) const { return F[gen_ + cell(ix, iy)]; }
  // Fills the staggered store at l, slab by slab, with value(x_face, y_face, z_face) of the
  // component's own face.
  template <class Fn>
  void staggered(int32_t l, int32_t component, Fn value) {
    for (int iz = 1; iz <= NZ; ++iz)
      for (int ix = 1; ix <= NX; ++ix)
        for (int iy = 1; iy <= NY; ++iy) {
          const float x = component == 0 ? xf_[ix] : xc(ix);
          const float y = component == 1 ? yf_[iy] : yc(iy);
          const float z = component == 2 ? zf_[iz] : zc(iz);
          F[at(l, ix, iy, iz)] = value(x, y, z);
        }
  }
};

TEST_F(Generation, ShearAndPlaneStrain) {
  build(5, 1);
  const int32_t u = field(), v = field();
  lay_out({{stdvar::U1, "U1", u}, {stdvar::V1, "V1", v}});
  set_up();
  const float a = 3.0f;
  // U = a*y: GEN = (dU/dy)^2 = a^2.
  staggered(u, 0, [a](float, float y, float) { return a * y; });
  staggered(v, 1, [](float, float, float) { return 0.0f; });
  GXGENF(1, -gen_);
  for (int ix = 1; ix <= NX; ++ix)
    for (int iy = 1; iy <= NY; ++iy) EXPECT_NEAR(gen(ix, iy), a * a, 1.0E-3f) << ix << "," << iy;
  // U = a*x, V = -a*y: GEN = 2(a^2 + a^2) = 4a^2.
  staggered(u, 0, [a](float x, float, float) { return a * x; });
  staggered(v, 1, [a](float, float y, float) { return -a * y; });
  GXGENF(1, -gen_);
  for (int ix = 1; ix <= NX; ++ix)
    for (int iy = 1; iy <= NY; ++iy) EXPECT_NEAR(gen(ix, iy), 4 * a * a, 1.0E-3f) << ix << "," << iy;
  // Uniform flow: none.
  staggered(u, 0, [](float, float, float) { return 2.0f; });
  staggered(v, 1, [](float, float, float) { return -1.0f; });
  GXGENF(1, -gen_);
  EXPECT_NEAR(gen(3, 3), 0.0f, 1.0E-6f);
  EXPECT_EQ(NAMSUB, "gxgenf");
}

TEST_F(Generation, UniformVOnAPolarGridGivesDuDxOfVOverR) {
  build(4, 1);
  CARTES = false;
  KXYR = slab_store();
  for (int ix = 1; ix <= NX; ++ix)
    for (int iy = 1; iy <= NY; ++iy) {
      F[KXYR + cell(ix, iy)] = 1.0f + yc(iy);
      F[KXYDX + cell(ix, iy)] = 0.2f * (1.0f + yc(iy));
    }
  const int32_t u = field(), v = field();
  lay_out({{stdvar::U1, "U1", u}, {stdvar::V1, "V1", v}});
  GENK = false;
  set_up();
  EXPECT_TRUE(derivative_requests().request[0][0]) << "polar: dU/dx always";
  staggered(u, 0, [](float, float, float) { return 0.0f; });
  staggered(v, 1, [](float, float, float) { return 2.0f; });
  GXGENF(1, -gen_);
  for (int iy = 1; iy <= NY; ++iy) {
    const float r = 1.0f + yc(iy);
    EXPECT_NEAR(gen(2, iy), 2.0f * (2.0f / r) * (2.0f / r), 1.0E-4f) << iy;
  }
}

TEST_F(Generation, EachPhaseAndIterationSeesItsOwnSlabs) {
  build(3, 4);
  const int32_t u1 = field(), u2 = field();
  lay_out({{stdvar::U1, "U1", u1}, {stdvar::U2, "U2", u2}});
  const float a1 = 2.0f, a2 = -5.0f;
  staggered(u1, 0, [a1](float, float, float z) { return a1 * z; });
  staggered(u2, 0, [a2](float, float, float z) { return a2 * z; });
  set_up();
  const int32_t gen2 = slab_store();
  for (int32_t iz : {1, 2, 3, 4}) {
    slab(iz);
    for (int ithyd = 1; ithyd <= 2; ++ithyd) {
      ITHYD = ithyd;
      GXGENF(1, -gen_);
      GXGENF(2, -gen2);
      for (int i = 1; i <= NXNY; ++i) {
        EXPECT_NEAR(F[gen_ + i], a1 * a1, 1.0E-3f) << "phase 1 slab " << iz << " iteration " << ithyd;
        EXPECT_NEAR(F[gen2 + i], a2 * a2, 1.0E-2f) << "phase 2 slab " << iz << " iteration " << ithyd;
      }
    }
  }
}

}  // namespace
}  // namespace braxo
