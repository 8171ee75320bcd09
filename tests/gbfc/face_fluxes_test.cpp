// Face mass fluxes of the collocated method and the once-per-treatment copies of the slab
// density and exchange coefficient.
#include <gtest/gtest.h>

#include "assembly/assembly_words.hpp"
#include "gbfc/face_fluxes.hpp"
#include "gbfc/gbfs_fixture.hpp"

namespace braxo {
namespace {

using testing_support::box;

constexpr int32_t kVar = 20;
constexpr int32_t kArea = 26000000;

class GbfsFaceFluxes : public testing_support::Gbfs {
 protected:
  void run() {
    grid_with(3, 2, 2, box(2.0f, 1.0f, 0.5f));
    variables({{1, "P1", true}, {3, "U1", true}, {5, "V1", true}, {7, "W1", true},
               {kVar, "TEMP", true}});
    start_method();
    for (int32_t iz = 1; iz <= 2; ++iz)
      for (int32_t ix = 1; ix <= 3; ++ix)
        for (int32_t iy = 1; iy <= 2; ++iy)
          value(3, ix, iy, iz) = ix == 2 ? -1.0f : 2.0f;  // U1: east-face velocity
    IZSTEP = 2;
    NDIR = FACE_E;
  }
  static float kd5(int32_t ix, int32_t iy) { return F[KD5 + iy + NY * (ix - 1)]; }
};

// A * rho * u at open faces, 0 at the closed east faces of the last column; the whole-field
// copy when NZ > 1.
TEST_F(GbfsFaceFluxes, FluxesAtOpenAndClosedFaces) {
  run();
  gbfs.GBRHOT = false;
  RHO1 = 1.2f;
  FIFLX();
  for (int32_t iy = 1; iy <= 2; ++iy) {
    EXPECT_FLOAT_EQ(kd5(1, iy), 0.5f * 1.2f * 2.0f);
    EXPECT_FLOAT_EQ(kd5(2, iy), 0.5f * 1.2f * -1.0f);
    EXPECT_EQ(kd5(3, iy), 0.0f);
    EXPECT_FLOAT_EQ(store_at(gbpt.mass_flux[FACE_E], 1, iy, 2), 1.2f);
  }
}

// With the density a special value the donor cell's RHOW is used: the cell itself for an
// outflow, the east neighbour otherwise.
TEST_F(GbfsFaceFluxes, UpwindDensity) {
  run();
  gbfs.GBRHOT = true;
  gbfs.GBSRCC = false;
  gbst.RHOW = kArea;
  for (int32_t ix = 1; ix <= 3; ++ix)
    for (int32_t iy = 1; iy <= 2; ++iy) F[kArea + gbfs_k(ix, iy, 2)] = static_cast<float>(ix);
  FIFLX();
  EXPECT_FLOAT_EQ(kd5(1, 1), 0.5f * 1.0f * 2.0f);   // u > 0: own density 1
  EXPECT_FLOAT_EQ(kd5(2, 1), 0.5f * 3.0f * -1.0f);  // u < 0: east neighbour's 3
}

// A one-slab grid without the whole-field density reads the slab density, never F through a
// zero location.
TEST_F(GbfsFaceFluxes, OneSlabWithoutWholeFieldDensityReadsTheSlabDensity) {
  grid_with(3, 2, 1, box(2.0f, 1.0f, 0.5f));
  variables({{1, "P1", true}, {3, "U1", true}, {kVar, "TEMP", true}});
  start_method();
  for (int32_t ix = 1; ix <= 3; ++ix)
    for (int32_t iy = 1; iy <= 2; ++iy) value(3, ix, iy, 1) = 2.0f;
  IZSTEP = 1;
  NDIR = FACE_E;
  gbfs.GBRHOT = true;
  gbfs.GBSRCC = false;
  gbst.RHOW = 0;
  KRHO1 = kArea + 20000;
  for (int32_t k = 1; k <= NXNYST; ++k) F[KRHO1 + k] = 0.8f;
  FIFLX();
  EXPECT_FLOAT_EQ(kd5(1, 1), 0.5f * 0.8f * 2.0f);
}

// The density and exchange coefficient are copied once between two group-19 section-9 calls;
// the grid-direction velocities never copy.
TEST_F(GbfsFaceFluxes, CopiesOncePerTreatment) {
  run();
  gbst.RHOW = kArea;
  gbfs.GBRHOW = true;
  gbst.GDIF = kArea + 10000;
  gbfs.GBGDIF = true;
  gbfs.GBCONV = false;
  gbfs.lsg[4] = true;
  KRHO1 = kArea + 20000;  // the slab stores of the assembly
  KGAM = kArea + 30000;
  for (int32_t k = 1; k <= NXNYST; ++k) F[KRHO1 + k] = 4.0f, F[KGAM + k] = 0.3f;
  bool rho_done = false, gam_done = false;
  GBFCNV(3, 2, rho_done);
  GBFDFN(3, 2, gam_done);
  EXPECT_FALSE(rho_done || gam_done);
  GBFCNV(kVar, 2, rho_done);
  GBFDFN(kVar, 2, gam_done);
  EXPECT_TRUE(rho_done && gam_done);
  EXPECT_EQ(store_at(kArea, 3, 2, 2), 4.0f);
  EXPECT_EQ(store_at(kArea + 10000, 3, 2, 2), 0.3f);
  for (int32_t k = 1; k <= NXNYST; ++k) F[KRHO1 + k] = 5.0f, F[KGAM + k] = 0.6f;
  GBFCNV(kVar, 2, rho_done);
  GBFDFN(kVar, 2, gam_done);
  EXPECT_EQ(store_at(kArea, 3, 2, 2), 4.0f);
  EXPECT_EQ(store_at(kArea + 10000, 3, 2, 2), 0.3f);
}

}  // namespace
}  // namespace braxo
