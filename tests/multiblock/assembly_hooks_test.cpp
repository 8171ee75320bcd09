// The convection and coefficient hooks of the multi-block method on small hand-built grids: the
// coefficients cut beside an excluded cell, the point-by-point central coefficient, the velocity
// factors of the Cartesian components and the non-orthogonal face fluxes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "assembly/assembly_words.hpp"
#include "assembly/flux_state.hpp"
#include "bfc/geometry_storage.hpp"
#include "block_grid.hpp"
#include "multiblock/assembly_hooks.hpp"
#include "rundata/input/property_flags.hpp"
#include "util/access/storage_access.hpp"

namespace braxo {
namespace {

using testing_support::BlockGrid;

class AssemblyHooks : public BlockGrid {
 protected:
  void solved(int32_t n, int32_t k) { F[L0ISL + n] = static_cast<float>(k); }
  // A slab store filled with v.
  int32_t filled(float v) {
    const int32_t s = slab_store();
    for (int32_t i = 1; i <= NXNY; ++i) F[s + i] = v;
    return s;
  }
  // Cell codes of a grid without links: 1.0 everywhere but the listed cells, 101.0.
  void codes_with_excluded(std::initializer_list<std::array<int32_t, 3>> excluded) {
    KCTYP = words(NX * NY * NZ);
    for (int32_t l = 1; l <= NX * NY * NZ; ++l) F[KCTYP + l] = 1.0f;
    for (const auto& c : excluded) F[KCTYP + cell_index(c[0], c[1], c[2])] = 101.0f;
    MBON = true;
  }
  // Cells of the current slab whose store word is 0, as rows iy = NY..1 of "x" (cut) and "."
  std::string cut_pattern(int32_t store) {
    std::string s;
    for (int32_t iy = NY; iy >= 1; --iy) {
      for (int32_t ix = 1; ix <= NX; ++ix) s += F[store + cell(ix, iy)] == 0.0f ? 'x' : '.';
      if (iy > 1) s += '/';
    }
    return s;
  }
};

// A 3 x 3 slab with the excluded cell (2, 3): a face is cut where the cell or its neighbour is
// excluded or outside the grid, at section 8 in KD12/KD11 and at section 9 in the named stores.
TEST_F(AssemblyHooks, MaskBesideExcludedCell) {
  grid_with_patches(3, 3, 2);
  codes_with_excluded({{2, 3, 1}});
  lay_out({{20, "C1", field()}});
  solved(20, 1);
  INDVAR = 20;
  struct Case {
    int32_t isc, k;
    int32_t* minus;
    int32_t* plus;
    const char* minus_cut;
    const char* plus_cut;
  };
  const Case cases[] = {
      {9, 1, &KAS, &KAN, ".x./.../xxx", "xxx/.x./..."},
      {8, 1, &KD12, &KD11, ".x./.../xxx", "xxx/.x./..."},
      {9, 3, &KAW, &KAE, "xxx/x../x..", "xxx/..x/..x"},
      {8, 3, &KD12, &KD11, "xxx/x../x..", "xxx/..x/..x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "section " << c.isc << " K " << c.k);
    ISC = c.isc;
    *c.minus = filled(1.0f);
    *c.plus = filled(1.0f);
    MBMASK(c.k);
    EXPECT_EQ(cut_pattern(*c.minus), c.minus_cut);
    EXPECT_EQ(cut_pattern(*c.plus), c.plus_cut);
  }
  // The high direction: only the excluded cell itself (its high neighbour is valid); KD2 at
  // section 8, KD11 at 9; without MBON nothing is cut.
  for (const int32_t isc : {8, 9}) {
    ISC = isc;
    KD2 = filled(1.0f), KD11 = filled(1.0f);
    MBMASK(5);
    EXPECT_EQ(cut_pattern(isc == 8 ? KD2 : KD11), ".x./.../...");
    EXPECT_EQ(cut_pattern(isc == 8 ? KD11 : KD2), ".../.../...");
  }
  slab(2);
  KD11 = filled(1.0f);
  MBMASK(6);
  EXPECT_EQ(cut_pattern(KD11), ".x./.../...");
  MBON = false;
  KAN = filled(1.0f);
  ISC = 9;
  MBMASK(1);
  EXPECT_EQ(cut_pattern(KAN), ".../.../...");
}

// MBCOEF for a solved variable: the mask, the dropped neighbour coefficients with LSG(12), and
// the exchange coefficient copied once into GAMMA at the slab.
TEST_F(AssemblyHooks, CoefficientHookDropsAndCopies) {
  grid_with_patches(3, 3, 2);
  codes_with_excluded({{2, 3, 2}});
  lay_out({{20, "C1", field()}});
  solved(20, 1);
  slab(2);
  ISC = 9;
  NDIREC = 3;
  KAE = filled(1.0f), KAW = filled(1.0f), KAN = filled(1.0f), KAS = filled(1.0f);
  KGAM = filled(0.0f);
  for (int32_t i = 1; i <= 9; ++i) F[KGAM + i] = 0.5f * i;
  KGAMMA = words(18);
  bool done = false;
  MBCOEF(20, 2, done);
  EXPECT_TRUE(done);
  EXPECT_EQ(cut_pattern(KAE), "xxx/..x/..x");  // cut beside the excluded cell (2, 3)
  for (int32_t i = 1; i <= 9; ++i) {
    EXPECT_EQ(F[KGAMMA + 9 + i], 0.5f * i);
    EXPECT_EQ(F[KGAMMA + i], 0.0f);
  }
  F[KGAM + 1] = 99.0f;
  mb_lsg[12] = true;
  MBCOEF(20, 2, done);  // DONE: no second copy
  EXPECT_EQ(F[KGAMMA + 10], 0.5f);
  EXPECT_EQ(cut_pattern(KAE), "xxx/xxx/xxx");
  EXPECT_EQ(cut_pattern(KAW), "xxx/xxx/xxx");
  EXPECT_EQ(cut_pattern(KAN), ".../.../...");
  NDIREC = 5;
  KD11 = filled(1.0f);
  MBCOEF(20, 2, done);
  EXPECT_EQ(cut_pattern(KD11), "xxx/xxx/xxx");
  // A staggered velocity is left alone.
  NDIREC = 1;
  solved(3, 2);
  MBCOEF(3, 2, done);
  EXPECT_EQ(cut_pattern(KAN), ".../.../...");
}

// A point-by-point variable on 1 x 1 x 4: AP gains the high coefficient once at section 8 and M
// times at section 9 (M 1 on the first slab, 2 after), and the last slab also the share of the
// last-but-one; the word after AP (SU) is never written.
TEST_F(AssemblyHooks, PointByPointCentralCoefficient) {
  grid_with_patches(1, 1, 4);
  lay_out({{20, "C1", field()}});
  ISLN[20] = 7;
  INDVAR = 20;
  KAP = words(2);
  KSU = KAP + 1;
  KD11 = words(1), KD2 = words(1);
  const float high[5] = {0, 3.0f, 5.0f, 7.0f, 0.0f};
  const float expected[5] = {0, 10.0f + 3.0f, 10.0f + 10.0f, 10.0f + 14.0f, 10.0f + 0.0f + 7.0f};
  for (int32_t iz = 1; iz <= 4; ++iz) {
    slab(iz);
    F[KAP + 1] = 10.0f;
    F[KSU + 1] = -1.0f;
    F[KD11 + 1] = high[iz];
    ISC = 9;
    MBMASK(5);
    EXPECT_EQ(F[KAP + 1], expected[iz]) << "slab " << iz;
    EXPECT_EQ(F[KSU + 1], -1.0f);
    F[KAP + 1] = 10.0f;
    F[KD2 + 1] = 2.0f;
    ISC = 8;
    MBMASK(6);
    EXPECT_EQ(F[KAP + 1], 12.0f);
  }
  ISLN[20] = 1;  // not point by point: AP untouched
  F[KAP + 1] = 10.0f;
  ISC = 9;
  MBMASK(5);
  EXPECT_EQ(F[KAP + 1], 10.0f);
}

// The velocity factor of UC1 along x on two 3-cell blocks linked east of cell 3 to west of cell
// 4: KD6 0.7, the inflow cell 5, the face condition on cell 4 (prime 5 of face 3), the west face
// of cell 2 and the east face of the linked cell 3 blocked.
TEST_F(AssemblyHooks, VelocityFactors) {
  grid_with_patches(6, 1, 1);
  patch("MBD1", 8, 1, 3, 1, 1, 1, 1);
  patch("MBD2", 8, 4, 6, 1, 1, 1, 1);
  patch("MBL1-2", 2, 3, 3, 1, 1, 1, 1);
  patch("MBL2-1", 3, 4, 4, 1, 1, 1, 1);
  build_links(2);
  lay_out({{20, "UC1", field()}, {21, "WC1", field()}});
  NUC1 = 20, NWC1 = 21;
  KDFACE[1] = words(6), KDFACE[5] = words(6);
  KD6 = filled(0.7f);
  KMIN1 = filled(0.0f);
  F[KMIN1 + 5] = 0.2f;
  KBPRIM = words(6);
  for (int32_t l = 1; l <= 6; ++l) F[KBPRIM + l] = 1.0f;
  F[KBPRIM + 4] = 5.0f;
  set_flag(2, 1, 1, 10);
  set_flag(3, 1, 1, 9);
  ISC = 9;
  ISWEEP = 1;
  NDIREC = 3;
  UUP = true;
  struct Case {
    int lsg;
    std::vector<float> factor;
  };
  const Case cases[] = {
      {2, {1, 1, 1, 0, 0, 1}},
      {9, {1, 1, 0.7f, 0, 0, 1}},
      {1, {0.7f, 0.7f, 0.7f, 0.7f, 0, 0.7f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "LSG(" << c.lsg << ")");
    mb_lsg[1] = mb_lsg[2] = mb_lsg[9] = false;
    mb_lsg[c.lsg] = true;
    bool done = false;
    MBCOEF(20, 1, done);
    for (int32_t l = 1; l <= 6; ++l) EXPECT_FLOAT_EQ(F[KDFACE[1] + l], c.factor[l - 1]) << l;
  }
  // Without UUP the shut faces play no part.
  UUP = false;
  mb_lsg[1] = mb_lsg[2] = false;
  mb_lsg[9] = true;
  bool done = false;
  MBCOEF(20, 1, done);
  EXPECT_FLOAT_EQ(F[KDFACE[1] + 1], 0.7f);
  // WC1 runs on the last slab whatever NDIREC; UC1 only with NDIREC 3; after the first sweep
  // only while its residual ratio exceeds 1.
  NDIREC = 1;
  MBCOEF(21, 1, done);
  const float w_factor[6] = {0.7f, 0.7f, 0.7f, 0.7f, 0, 0.7f};
  for (int32_t l = 1; l <= 6; ++l) EXPECT_FLOAT_EQ(F[KDFACE[5] + l], w_factor[l - 1]) << l;
  for (int32_t l = 1; l <= 6; ++l) F[KDFACE[1] + l] = -1.0f;
  MBCOEF(20, 1, done);
  EXPECT_EQ(F[KDFACE[1] + 1], -1.0f);
  NDIREC = 3;
  ISWEEP = 2;
  KAE = filled(1.0f), KAW = filled(1.0f);
  solved(20, 1);
  L0TTRS = words(2);
  F[L0TTRS + 1] = 0.5f;
  MBCOEF(20, 1, done);
  EXPECT_EQ(F[KDFACE[1] + 1], -1.0f);
  F[L0TTRS + 1] = 1.5f;
  MBCOEF(20, 1, done);
  EXPECT_FLOAT_EQ(F[KDFACE[1] + 1], 0.7f);
}

class FaceFluxes : public AssemblyHooks {
 protected:
  // An x line of nx cells (nz slabs) with the east face's non-orthogonality (1, 0, 0), the
  // projected east area 0.5, the exchange slab and the whole-field flux stores of both phases.
  void line(int32_t nx, int32_t nz) {
    grid_with_patches(nx, 1, nz);
    const int32_t n = nx * nz;
    CNO[1][1] = words(n), CNO[1][2] = words(n), CNO[1][3] = words(n);
    L0B[APROJE] = words(n);
    for (int32_t l = 1; l <= n; ++l) F[CNO[1][1] + l] = 1.0f, F[L0B[APROJE] + l] = 0.5f;
    KD9 = filled(-7.0f);
    I1E = field(), I2E = field();
    mb_lsg[4] = true;
    LDIR[3] = LDIR[4] = true;
    LDIR[5] = LDIR[6] = nz > 1;
    user_hook_direction = 3;
  }
  float flux(int32_t ix) { return F[KD9 + ix]; }
};

// One phase: rho 2, A 0.5, U 3 gives 3.0 through the east face; the last cell has no neighbour;
// r is 1.0; the slab goes to I1E of its slab, I2E is not touched.
TEST_F(FaceFluxes, OnePhaseOrthogonal) {
  line(2, 2);
  lay_out({{3, "U1", field()}, {9, "R1", field()}});
  for (int32_t iz = 1; iz <= 2; ++iz) F[at(L0WF(3), 1, 1, iz)] = 3.0f;
  F[at(L0WF(9), 1, 1)] = 0.25f;  // not read in a one-phase run
  ONEPHS = true;
  RHO1 = 2.0f;
  INDVAR = 9;
  slab(2);
  NORTFL();
  EXPECT_FLOAT_EQ(flux(1), 3.0f);
  EXPECT_EQ(flux(2), 0.0f);
  EXPECT_FLOAT_EQ(F[at(I1E, 1, 1, 2)], 3.0f);
  EXPECT_EQ(F[at(I1E, 1, 1, 1)], 0.0f);
  EXPECT_EQ(F[at(I2E, 1, 1, 2)], 0.0f);
  // A shut face and a solid cell give 0.
  set_flag(1, 1, 2, 3);
  NORTFL();
  EXPECT_EQ(flux(1), 0.0f);
}

// Two phases: the upwind cell gives the volume fraction and the density (KRHO2 at the cell or
// at its east neighbour); q = 0 takes the cell itself.
TEST_F(FaceFluxes, UpwindFractionAndDensity) {
  line(3, 1);
  lay_out({{4, "U2", field()}, {10, "R2", field()}});
  ONEPHS = false;
  VARRH2 = true;
  KRHO2 = filled(0.0f);
  const float u[3] = {2.0f, -4.0f, 0.0f};
  const float r[4] = {0, 0.2f, 0.4f, std::numeric_limits<float>::quiet_NaN()};
  const float rho[4] = {0, 10.0f, 20.0f, std::numeric_limits<float>::quiet_NaN()};
  for (int32_t ix = 1; ix <= 3; ++ix) {
    F[at(L0WF(4), ix, 1)] = u[ix - 1];
    F[at(L0WF(10), ix, 1)] = r[ix];
    F[KRHO2 + ix] = rho[ix];
  }
  F[at(L0WF(4), 2, 1)] = 0.0f;  // q = 0 at cell 2: its own values, not cell 3's NaN
  INDVAR = 10;
  NORTFL();
  EXPECT_FLOAT_EQ(flux(1), 10.0f * 0.2f * 0.5f * 2.0f);
  EXPECT_EQ(flux(2), 0.0f);
  F[at(L0WF(4), 1, 1)] = -4.0f;
  NORTFL();
  EXPECT_FLOAT_EQ(flux(1), 20.0f * 0.4f * 0.5f * -4.0f);
  EXPECT_FLOAT_EQ(F[at(I2E, 1, 1)], 0.0f);  // one slab: no whole-field copy
}

// Faces on a block link carry no slab flux, also with LSG(4) off, where the rest of the slab is
// left as CONVEC gave it.
TEST_F(FaceFluxes, LinkedFacesCarryNothing) {
  grid_with_patches(4, 1, 1);
  patch("MBD1", 8, 1, 2, 1, 1, 1, 1);
  patch("MBD2", 8, 3, 4, 1, 1, 1, 1);
  patch("MBL1-2", 2, 2, 2, 1, 1, 1, 1);
  patch("MBL2-1", 3, 3, 3, 1, 1, 1, 1);
  build_links(2);
  CNO[1][1] = words(4);
  L0B[APROJE] = words(4);
  for (int32_t l = 1; l <= 4; ++l) F[CNO[1][1] + l] = 1.0f, F[L0B[APROJE] + l] = 0.5f;
  lay_out({{3, "U1", field()}, {9, "R1", field()}});
  for (int32_t ix = 1; ix <= 4; ++ix) F[at(L0WF(3), ix, 1)] = 3.0f;
  ONEPHS = true;
  RHO1 = 2.0f;
  INDVAR = 9;
  user_hook_direction = 3;
  KD9 = filled(-7.0f);
  mb_lsg[4] = true;
  NORTFL();
  EXPECT_EQ(std::vector<float>({flux(1), flux(2), flux(3), flux(4)}),
            std::vector<float>({3.0f, 0.0f, 3.0f, 0.0f}));
  mb_lsg[4] = false;
  KD9 = filled(-7.0f);
  NORTFL();
  EXPECT_EQ(std::vector<float>({flux(1), flux(2), flux(3), flux(4)}),
            std::vector<float>({-7.0f, 0.0f, -7.0f, -7.0f}));
}

// MBFCNV: NORTFL for the volume fractions, the mask unless FLUX is running, and the slab's
// density and KMIN - KMOUT copied once into the whole-field stores of the phase.
TEST_F(AssemblyHooks, ConvectionHookCopiesOnce) {
  grid_with_patches(2, 1, 2);
  lay_out({{20, "C1", field()}});
  solved(20, 1);
  ITERMS[20] = 11;
  slab(2);
  mb_density_made[1] = true;
  KDEN1 = words(4), KIMBC = words(4);
  KRHO1 = filled(1.5f), KMIN1 = filled(3.0f), KMOUT1 = filled(1.0f);
  NDIREC = 3;
  ISC = 8;
  bool done = false;
  MBFCNV(20, 2, done);
  EXPECT_TRUE(done);
  EXPECT_EQ(std::vector<float>({F[KDEN1 + 1], F[KDEN1 + 3], F[KIMBC + 2], F[KIMBC + 4]}),
            std::vector<float>({0.0f, 1.5f, 0.0f, 2.0f}));
  F[KRHO1 + 1] = 9.0f;
  MBFCNV(20, 2, done);
  EXPECT_EQ(F[KDEN1 + 3], 1.5f);
}

}  // namespace
}  // namespace braxo
