// The slab loading of a body-fitted run (BGEOMZ) and the resolute stores (UVWRES, SHIRST): the
// boundary-face and solid-face rules, the slabs that have no low or high neighbour, and the
// stores an absent item or a skipped geometry leaves alone.
#include <gtest/gtest.h>

#include <vector>

#include "assembly/assembly_words.hpp"
#include "bfc/body_fitted_assembly_hooks.hpp"
#include "bfc/body_fitted_slab.hpp"
#include "util/messages/stop.hpp"
#include "bfc/flow_terms_fixture.hpp"
#include "util/misc/system_routines.hpp"

namespace braxo {
namespace {

using testing_support::FlowTerms;
using testing_support::turn;

constexpr float kUntouched = -777.0f;

class SlabLoading : public FlowTerms {
 protected:
  // Velocity values that name their cell: 100 ix + 10 iy + iz, V and W offset by 1000, 2000.
  static void numbered_velocities() {
    for (int32_t iz = 1; iz <= NZ; ++iz)
      for (int32_t ix = 1; ix <= NX; ++ix)
        for (int32_t iy = 1; iy <= NY; ++iy) {
          const float c = 100.0f * ix + 10.0f * iy + iz;
          cell(stdvar::U1, iz, ix, iy) = c;
          cell(stdvar::V1, iz, ix, iy) = 1000.0f + c;
          cell(stdvar::W1, iz, ix, iy) = 2000.0f + c;
        }
  }
  static float u(int32_t iz, int32_t ix, int32_t iy) { return 100.0f * ix + 10.0f * iy + iz; }
  static void fill(int32_t l, float v) {
    for (int32_t i = 1; i <= NXNYST; ++i) F[l + i] = v;
  }
  static void mark_solid(int32_t iz, int32_t ix, int32_t iy) {
    int32_t w = 0;
    BITSET(w, 13);
    set_word_int(int64_t{L0FACE} + (iz - 1) * NXNYST + iy + (ix - 1) * NY, w);
  }
};

TEST_F(SlabLoading, TheLowFaceAreaTheUnstoredItemAndTheSkippedGeometry) {
  turned_box(4, 3, 3, turn(0, 0, 1, 30));
  STEADY = false;
  fill(KARL, kUntouched);
  fill(KXYDX, kUntouched);
  L0B[DHXPE] = 0;  // a width item the layout did not store
  BGEOMZ();
  EXPECT_EQ(slab_at(KARL, 2, 2), kUntouched) << "the first slab has no low face to copy";
  EXPECT_EQ(slab_at(KXYDX, 2, 2), kUntouched);
  EXPECT_FLOAT_EQ(slab_at(IAHZ, 2, 2), at(APROJH, 1, 2, 2));
  EXPECT_FLOAT_EQ(slab_at(KXYVOL, 3, 1), at(VOLUME, 1, 3, 1));
  EXPECT_FLOAT_EQ(slab_at(IVOL, 3, 1), at(VOLUME, 1, 3, 1));
  EXPECT_FLOAT_EQ(slab_at(fbfc::MEPE, 3, 1), at(MFAEPE, 1, 3, 1));
  to_slab(2);
  BGEOMZ();
  EXPECT_FLOAT_EQ(slab_at(KARL, 2, 2), at(APROJH, 1, 2, 2));
  EXPECT_FLOAT_EQ(slab_at(KXYDZL, 2, 2), at(DZGPH, 1, 2, 2));
  EXPECT_FLOAT_EQ(slab_at(KXYDZG, 2, 2), at(DZGPH, 2, 2, 2));
  // While the pressure correction recomputes residuals only the areas are loaded.
  fill(KXYVOL, kUntouched);
  bfc_skip_slab_geometry = true;
  to_slab(3);
  BGEOMZ();
  bfc_skip_slab_geometry = false;
  EXPECT_EQ(slab_at(KXYVOL, 1, 1), kUntouched);
  EXPECT_FLOAT_EQ(slab_at(IAEX, 1, 1), at(APROJE, 3, 1, 1));
}

TEST_F(SlabLoading, PorousAreasAreNotReducedAgainInATransientRun) {
  turned_box(4, 3, 2, turn(0, 0, 1, 30));
  // The porosities are in the area items already; a second product would halve them again.
  EPOR = stdvar::P1;
  for (int32_t ix = 1; ix <= NX; ++ix)
    for (int32_t iy = 1; iy <= NY; ++iy) cell(stdvar::P1, 1, ix, iy) = 0.5f;
  for (bool steady : {true, false}) {
    STEADY = steady;
    BGEOMZ();
    EXPECT_FLOAT_EQ(slab_at(IAEX, 2, 2), at(APROJE, 1, 2, 2)) << "steady " << steady;
  }
  EPOR = 0;
}

TEST_F(SlabLoading, ResoluteStoresAtBoundariesAndSolids) {
  using namespace fbfc;
  struct Case {
    const char* what;
    int32_t nx, ny, iz;
    bool xcycle, solid, stra;
  };
  const std::vector<Case> cases{
      {"interior slab", 4, 3, 2, false, false, false},
      {"x-cyclic slab", 4, 3, 2, true, false, false},
      {"first slab", 4, 3, 1, false, false, false},
      {"last slab", 4, 3, 3, false, false, false},
      {"two rows", 4, 2, 2, false, false, false},
      {"solid cell (3,2)", 4, 3, 2, false, true, false},
      {"solid cell with STRA", 4, 3, 2, false, true, true},
  };
  for (const Case& c : cases) {
    SetUp();
    turned_box(c.nx, c.ny, 3, turn(0, 0, 1, 30));
    numbered_velocities();
    to_slab(c.iz);
    XCYCLE = c.xcycle;
    STRA = c.stra;
    SOLIDM = c.solid;
    if (c.solid) mark_solid(c.iz, 3, 2);
    for (int32_t l : {KX1, KX2, KX3, KZ1, KZ2, KZ3}) fill(l, kUntouched);
    UVWRES(1, 1);
    const int32_t iz = c.iz;
    for (int32_t ix = 1; ix <= NX; ++ix)
      for (int32_t iy = 1; iy <= NY; ++iy) {
        // U: the east boundary face repeats column NX-1 unless the slab is x-cyclic; the face
        // of cell (2,2) against the solid cell (3,2) takes its west face's value.
        int32_t sx = ix == NX && !c.xcycle ? NX - 1 : ix;
        if (c.solid && !c.stra && ix == 2 && iy == 2) sx = 1;
        EXPECT_EQ(slab_at(KXWSL, ix, iy), u(iz, sx, iy)) << c.what << " U " << ix << "," << iy;
        // V: the north boundary row repeats row NY-1; the cell (3,1) below the solid cell
        // (3,2) takes its south face, which does not exist in row 1 (rows 2..NY-1 only).
        const int32_t sy = iy == NY ? NY - 1 : iy;
        EXPECT_EQ(slab_at(KYWSL, ix, iy), 1000.0f + u(iz, ix, sy)) << c.what << " V";
        // W: the last slab's high face is the boundary: its low face serves.
        const float w = 2000.0f + u(iz == NZ ? iz - 1 : iz, ix, iy);
        EXPECT_EQ(slab_at(KZWSL, ix, iy), w) << c.what << " W";
        if (iz == 1) {
          EXPECT_EQ(slab_at(KZ1, ix, iy), kUntouched) << c.what;
        }
        if (iz > 1) {
          EXPECT_EQ(slab_at(KZ3, ix, iy), 2000.0f + u(iz - 1, ix, iy)) << c.what;
        }
        if (iz == NZ) {
          EXPECT_EQ(slab_at(KX1, ix, iy), kUntouched) << c.what;
        }
        if (iz < NZ) {
          EXPECT_EQ(slab_at(KX2, ix, iy), 1000.0f + u(iz + 1, ix, sy)) << c.what;
        }
      }
    if (c.ny == 2) {
      for (int32_t ix = 1; ix <= NX; ++ix) {
        EXPECT_EQ(slab_at(KYWSL, ix, 2), slab_at(KYWSL, ix, 1)) << "two rows: row 2 = row 1";
      }
    }
    TearDown();
  }
  XCYCLE = STRA = SOLIDM = false;
}

TEST_F(SlabLoading, ItemsByNameForTheAssembly) {
  turned_box(4, 3, 2, turn(0, 0, 1, 30));
  NONORT = true;
  BGEOMZ();
  body_fitted_item("DZGPH", 1, KD9);
  EXPECT_FLOAT_EQ(slab_at(KD9, 2, 2), at(DZGPH, 1, 2, 2));
  body_fitted_item("MHPH", 1, KD9);  // the metric slab BGEOMZ loaded
  EXPECT_FLOAT_EQ(slab_at(KD9, 2, 2), at(MFAHPH, 1, 2, 2));
  // The slab above the last one has no geometry: zeros, not the next item's words.
  fill(KD9, kUntouched);
  body_fitted_item("DHZPH", NZ + 1, KD9);
  EXPECT_EQ(slab_at(KD9, 4, 3), 0.0f);
  // An item the layout did not store, and a store this build never fills, stop the run.
  L0B[DHZPH] = 0;
  fill(KD9, kUntouched);
  EXPECT_THROW(body_fitted_item("DHZPH", 1, KD9), ProgramStop);
  EXPECT_THROW(body_fitted_item("KUCNO", 1, KD9), ProgramStop);
  EXPECT_EQ(slab_at(KD9, 1, 1), kUntouched);
}

}  // namespace
}  // namespace braxo
