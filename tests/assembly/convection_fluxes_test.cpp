// Face fluxes of one direction (added velocity, wall plates of objects) and the start-of-run fill
// of the whole-field convection fluxes, across the x-cyclic seam and next to a solid cell.
#include <gtest/gtest.h>

#include <string>

#include "assembly/convection_fluxes.hpp"
#include "assembly/flux_state.hpp"
#include "assembly_case.hpp"
#include "objects/object_plates.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "props/property_routing.hpp"
#include "rundata/input/property_flags.hpp"
#include "rundata/layout/layout_state.hpp"
#include "util/access/flag_bits.hpp"
#include "util/slab/slab_primitives.hpp"

namespace braxo {
namespace {

using testing_support::add_variable;
using testing_support::BrxdatRun;

class ConvectionFluxes : public testing_support::AssemblyCase {
 protected:
  // A 3 x 2 x 2 run; the east fluxes of slab 1 with density 2.0 and velocity u(ix, iy).
  void lay_out_small() {
    BrxdatRun run = flow_run(3, 2, 2);
    run.set("XULAST", 3.0).set("YVLAST", 2.0).set("ZWLAST", 2.0);
    lay_out_case(run);
    GEOM();
    go_to_slab(1);
    FILLNXY(KRHO1, 2.0f);
    flux_phase = FluxPhase{};
    flux_phase.rho = flux_phase.rho_high = KRHO1;
    NDIR = 3;
  }
};

TEST_F(ConvectionFluxes, AnAddedVelocityShiftsTheFaceVelocitiesBeforeTheArea) {
  lay_out_small();
  const int32_t l = KD4;
  fill(l, [](int ix, int) { return ix == 3 ? 0.0f : -1.0f + ix; });
  CONVEC(l, 0.5f, KXYAE, true, 1);
  // u + 0.5 times the east area (DY*DZ = 1) times the donor density 2.0.
  for (int ix = 1; ix <= 2; ++ix)
    for (int iy = 1; iy <= 2; ++iy)
      EXPECT_FLOAT_EQ(cell(l, ix, iy), (-1.0f + ix + 0.5f) * 2.0f) << ix << iy;
}

TEST_F(ConvectionFluxes, APlateWithoutAPorosityShutsItsCellsFaces) {
  lay_out_small();
  LPLTPA = true;
  LPLTVL = true;
  const int32_t info = NFTOT + 50;  // the patch information words of two patches
  INFPAT = info;
  set_word_int(info + 1, 1 << 3);               // patch 1: a plate
  set_word_int(info + 2, (1 << 3) | (1 << 4));  // patch 2: a plate with a porosity
  // Two EWALL objects: patch 1 on column 2, patch 2 on cell (1, 1).
  I0PAT = info + 10;
  NUMPAT = 2;
  const float extents[2][6] = {{2, 2, 1, 2, 1, 1}, {1, 1, 1, 1, 1, 1}};
  NVROBJ = 2;
  L0VRIN = info + 40;
  L0MSKX = info + 50;
  for (int32_t ip = 1; ip <= 2; ++ip) {
    patch_word(ip, 2) = 17.0f;
    for (int w = 0; w < 6; ++w) patch_word(ip, 3 + w) = extents[ip - 1][w];
    VRINFO(ip, 1) = static_cast<float>(ip);
    F[L0MSKX + ip] = static_cast<float>(ip);
  }
  const int32_t l = KD4;
  fill(l, [](int, int) { return 1.0f; });
  CONVEC(l, 0.0f, KXYAE, false, 1);
  EXPECT_EQ(cell(l, 2, 1), 0.0f);
  EXPECT_EQ(cell(l, 2, 2), 0.0f);
  EXPECT_EQ(cell(l, 1, 1), 1.0f);  // the porous plate is left to its own treatment
  EXPECT_EQ(cell(l, 1, 2), 1.0f);
  // Other directions, and the enthalpy, have no east plates.
  fill(l, [](int, int) { return 1.0f; });
  POROBJ(3, 14, l, false);
  EXPECT_EQ(cell(l, 2, 1), 1.0f);
}

// FILCNV: density 1 + ix + the slab (and 0.1 more for the high slab), U1 east in the first two
// columns and west in the last, x-cyclic; V1 north; W1 down.
TEST_F(ConvectionFluxes, TheWholeFieldFillTakesTheUpwindDensityAcrossTheCyclicSeam) {
  BrxdatRun run = flow_run(3, 2, 3);
  run.set("XULAST", 3.0).set("YVLAST", 2.0).set("ZWLAST", 3.0).set("XCYCLE", true);
  run.set("RHO1", run.get_real("TLPX1"));
  run.xcyclic_offsets({1.0f, 1.0f, 1.0f});
  lay_out_case(run);
  ASSERT_TRUE(VARRH1);
  ASSERT_NE(KRHO1H, KRHO1);
  ASSERT_NE(I1E, 0);
  ASSERT_NE(I1N, 0);
  ASSERT_NE(I1H, 0);
  GEOM();
  indprp_hook = [](int32_t prop, int32_t) {
    if (prop != 1) return;
    const int32_t l = L0F(-1);
    for (int ix = 1; ix <= NX; ++ix)
      for (int iy = 1; iy <= NY; ++iy)
        F[l + iy + (ix - 1) * NY] = 1.0f + ix + IZSTEP + 0.1f * IGSH;
  };
  for (int iz = 1; iz <= 3; ++iz) {
    const int32_t base = (iz - 1) * NFM;
    for (int ix = 1; ix <= 3; ++ix)
      for (int iy = 1; iy <= 2; ++iy) {
        const int64_t i = iy + (ix - 1) * 2;
        F[slab1_[3] + base + i] = ix == 3 ? -1.0f : 1.0f;
        F[slab1_[5] + base + i] = 2.0f;
        F[slab1_[7] + base + i] = -1.0f;
      }
  }
  make_solid(2, 1, 1);
  ISWEEP = 5;
  ITHYD = 3;
  IZSTEP = 2;
  const int32_t facz = L0FACZ;
  FILCNV();
  EXPECT_EQ(ISWEEP, 5);
  EXPECT_EQ(ITHYD, 3);
  EXPECT_EQ(IZSTEP, 2);
  EXPECT_EQ(L0FACZ, facz);
  EXPECT_EQ(M0F[3], slab1_[3]);  // the slab pointers are back at slab 1
  for (int iz = 1; iz <= 3; ++iz) {
    const int32_t off = (iz - 1) * NX * NY;
    for (int ix = 1; ix <= 3; ++ix) {
      for (int iy = 1; iy <= 2; ++iy) {
        const float rho = 1.0f + ix + iz;
        const bool solid = iz == 2 && ix == 1 && iy == 1;
        // East: the upwind cell's density; across the seam the first column's.
        const float east = ix < 3 ? rho : -(1.0f + 1 + iz);
        EXPECT_FLOAT_EQ(cell(I1E + off, ix, iy), solid ? 0.0f : east) << ix << iy << iz;
        const float north = iy < 2 ? 2.0f * rho * 1.0f : 0.0f;
        EXPECT_FLOAT_EQ(cell(I1N + off, ix, iy), solid ? 0.0f : north) << ix << iy << iz;
        // High: W < 0 takes the density of the slab above.
        const float high = iz < 3 ? -(rho + 0.1f) : 0.0f;
        EXPECT_FLOAT_EQ(cell(I1H + off, ix, iy), solid ? 0.0f : high) << ix << iy << iz;
      }
    }
  }
}

TEST_F(ConvectionFluxes, TheFillLeavesTheStoresOfAMissingDirection) {
  BrxdatRun run = flow_run(3, 1, 2);
  run.set("RHO1", 1.5).set("ZWLAST", 2.0);
  lay_out_case(run);
  EXPECT_EQ(I1N, 0);
  GEOM();
  for (int iz = 1; iz <= 2; ++iz)
    for (int i = 1; i <= 3; ++i) F[slab1_[3] + (iz - 1) * NFM + i] = 1.0f;
  FILCNV();
  EXPECT_FLOAT_EQ(F[KRHO1 + 1], 1.5f);  // a constant density is filled
  EXPECT_FLOAT_EQ(F[I1E + 1], 1.5f);
  EXPECT_FLOAT_EQ(F[I1E + 3], 0.0f);
  EXPECT_FLOAT_EQ(F[I1E + 3 + 2], 1.5f * 1.0f);
}

}  // namespace
}  // namespace braxo
