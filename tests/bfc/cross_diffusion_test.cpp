// The non-orthogonal face terms (BCOMP): a linear scalar on sheared and turned grids gives every
// interior face the normal difference of the field, so that the face carries grad(phi).A; the
// velocity form combines the three face slabs; the wall factor from the surface and width items.
#include <gtest/gtest.h>

#include <array>

#include "assembly/assembly_words.hpp"
#include "bfc/body_fitted_slab.hpp"
#include "bfc/cross_diffusion.hpp"
#include "bfc/flow_terms_fixture.hpp"

namespace braxo {
namespace {

using testing_support::FlowTerms;
using testing_support::turn;

constexpr std::array<double, 3> kGrad{0.8, -1.3, 0.45};

class CrossDiffusion : public FlowTerms {
 protected:
  // The three face slabs := v; BCOMP's results start as -1 (not set).
  static void faces(float v, int32_t& pe, int32_t& pn, int32_t& ph) {
    for (int32_t l : {KDRE, KDRN, KDRH})
      for (int32_t i = 1; i <= NXNYST; ++i) F[l + i] = v;
    pe = pn = ph = -1;
  }
  void expect_face_fluxes() {
    INDVAR = stdvar::P1;
    UVLCTY = VVLCTY = WVLCTY = ENTH = false;
    for (int32_t iz = 1; iz <= NZ; ++iz)
      for (int32_t ix = 1; ix <= NX; ++ix)
        for (int32_t iy = 1; iy <= NY; ++iy)
          cell(stdvar::P1, iz, ix, iy) = static_cast<float>(
              kGrad[0] * at(XP, iz, ix, iy) + kGrad[1] * at(YP, iz, ix, iy) +
              kGrad[2] * at(ZP, iz, ix, iy) + 3.0);
    for (int32_t iz = 1; iz <= NZ; ++iz) {
      to_slab(iz);
      LZLAST = iz == NZ;
      BGEOMZ();
      int32_t pe, pn, ph;
      faces(1.0f, pe, pn, ph);
      BCOMP(pe, pn, ph);
      EXPECT_EQ(pe, KDRE);
      EXPECT_EQ(pn, KDRN);
      EXPECT_EQ(ph, iz < NZ ? KDRH : -1) << "the last slab leaves the high result";
      struct Face {
        int32_t face, store, area, distance;
      };
      for (const Face& f : {Face{3, KDRE, IAEX, KXYDXG}, {1, KDRN, IANY, KXYDYG},
                            {5, KDRH, IAHZ, KXYDZG}}) {
        if (f.face == 5 && iz == NZ) continue;
        for (int32_t ix = 1; ix <= (f.face == 3 ? NX - 1 : NX); ++ix)
          for (int32_t iy = 1; iy <= (f.face == 1 ? NY - 1 : NY); ++iy) {
            const auto a = face_area(f.face, ix, iy, iz);
            const double want = -(kGrad[0] * a[0] + kGrad[1] * a[1] + kGrad[2] * a[2]);
            const double got =
                slab_at(f.area, ix, iy) * slab_at(f.store, ix, iy) / slab_at(f.distance, ix, iy);
            EXPECT_NEAR(got, want, 1e-5) << "face " << f.face << " cell " << ix << "," << iy << "," << iz;
          }
      }
    }
    LZLAST = false;
  }
};

TEST_F(CrossDiffusion, LinearScalarOnShearedAndTurnedGrids) {
  sheared_box(3);
  expect_face_fluxes();
  TearDown();
  SetUp();
  turned_box(4, 3, 3, turn(1, 1, 1, 40));
  expect_face_fluxes();
}

// With SYMBFC the face terms also take the neighbouring cells' and slabs' gradients (MLENH's
// symmetric terms, fed by BCOMP with the high and low slabs' gradients).
TEST_F(CrossDiffusion, LinearScalarWithTheSymmetricTerms) {
  SYMBFC = true;
  sheared_box(4);
  expect_face_fluxes();
  TearDown();
  SetUp();
  SYMBFC = true;
  turned_box(4, 3, 4, turn(1, 1, 1, 40));
  expect_face_fluxes();
  SYMBFC = false;
}

TEST_F(CrossDiffusion, VelocityFaceSlabsNarrowDirectionsAndTheLastSlab) {
  turned_box(2, 3, 3, turn(0, 0, 1, 30));
  UVLCTY = true;
  INDVAR = stdvar::U1;
  to_slab(NZ);
  LZLAST = true;
  BGEOMZ();
  int32_t pe, pn, ph;
  faces(2.0f, pe, pn, ph);
  BCOMP(pe, pn, ph);
  EXPECT_EQ(pe, KD7);
  EXPECT_EQ(pn, KD8);
  EXPECT_EQ(ph, -1);
  // NX = 2: the U equation has no east face term; the last slab none through its high face.
  EXPECT_EQ(slab_at(KDRE, 1, 2), 0.0f);
  EXPECT_EQ(slab_at(KDRH, 1, 2), 0.0f);
  // The north result is the north face's own slab (orthogonal metric 1 inside, 0 on the last row).
  EXPECT_NEAR(slab_at(KD8, 1, 1), 2.0f * at(MFANPN, NZ, 1, 1), 1e-6);
  UVLCTY = LZLAST = false;
}

TEST_F(CrossDiffusion, WallFactorFromTheSurfaceAndTheWidth) {
  turned_box(4, 3, 2, turn(0, 0, 1, 30));
  // Cell (2, 3) of slab 2: 0.5 x 0.25 x 0.4.
  const int64_t c = NXNYST + 3 + NY;
  EXPECT_NEAR(body_fitted_wall_factor(3, c), 2.0 * 0.25 * 0.4 / 0.5, 1e-5);
  EXPECT_NEAR(body_fitted_wall_factor(2, c), 2.0 * 0.5 * 0.4 / 0.25, 1e-5);
  EXPECT_NEAR(body_fitted_wall_factor(5, c), 2.0 * 0.5 * 0.25 / 0.4, 1e-5);
}

}  // namespace
}  // namespace braxo
