// Boundary sources: the patch total takes the cut-cell share of the cells that the cut-cell
// method cuts, faces against solid cells carry nothing for a velocity, and a patch whose value
// differences vanish is marked for its variable.
#include <gtest/gtest.h>

#include "assembly/assembly_words.hpp"
#include "finegrid/cut_cell_register.hpp"
#include "rundata/layout/layout_state.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "rundata/run_switches.hpp"
#include "support/slab_run.hpp"
#include "assembly/boundary_sources.hpp"

namespace braxo {
namespace {

constexpr int32_t kRecords = 14000, kMarkers = 13000;

class BoundarySources : public testing_support::SlabRun {
 protected:
  const int32_t Y = -store(1), X1 = -store(2), X2 = -store(3), X3 = -store(4);

  void SetUp() override {
    SlabRun::SetUp();
    fill(store(1), [](int i) { return 10.0f * static_cast<float>(i); });
    fill(store(2), [](int i) { return 0.5f + 0.25f * static_cast<float>(i); });
    fill(store(3), [](int i) { return 2.0f + static_cast<float>(i); });
    fill(store(4), [](int i) { return 1.0f - 0.5f * static_cast<float>(i); });
    IXF = 1;
    IXL = 2;
    IYF = 1;
    IYL = kNy;
  }
  static float x1(int i) { return 0.5f + 0.25f * static_cast<float>(i); }
  static float x2(int i) { return 2.0f + static_cast<float>(i); }
  static float x3(int i) { return 1.0f - 0.5f * static_cast<float>(i); }
  static bool in_range(int i) { return i <= 2 * kNy; }

  // Cut cells of the current slab: (1,2) with share 3/(1+3) and (2,3) with share 2/(2+2).
  void cut_cells() {
    SEGMAL = true;
    NXNYDM[1] = kNxny;  // the main grid, as the layout leaves its domain tables
    NYDM[1] = kNy;
    L0VRTC[1] = store(20);
    L0PBCL[1] = store(21);
    L0CTCL[1] = store(22);
    PBBASE = kRecords;
    const int c1 = (IZ - 1) * kNxny + 2, c2 = (IZ - 1) * kNxny + kNy + 3;
    set_word_int(store(20) + c1, 1 << 9);
    set_word_int(store(20) + c2, (1 << 9) | 1);
    F[store(21) + c1] = 1.0f;
    F[store(21) + c2] = 2.0f;
    F[store(22) + 1] = 0.0f;
    F[store(22) + 2] = 100.0f;
    F[kRecords + 22] = 1.0f;
    F[kRecords + 44] = 3.0f;
    F[kRecords + 100 + 22] = 2.0f;
    F[kRecords + 100 + 44] = 2.0f;
  }
  static float share(int i) { return i == 2 ? 0.75f : i == kNy + 3 ? 0.5f : 1.0f; }

  // The marker table for variable 14 (the first stored variable) and patch 3 of 4.
  void markers() {
    lay_out({{14, "H1", store(5), true}});
    INDVAR = 14;
    NUMPAT = 4;
    IREG = 3;
    L0SRCP = kMarkers;
    F[kMarkers + 3] = -1.0f;
  }
};

TEST_F(BoundarySources, TotalTakesTheCutCellShare) {
  float s = 5.0f;
  FN113(Y, X1, X2, s);  // no cut cells: S gains exactly what Y gains
  double want = 5.0;
  for (int i = 1; i <= kNxny; ++i) {
    const float t = in_range(i) ? x1(i) * x2(i) : 0.0f;
    EXPECT_EQ(F[store(1) + i], 10.0f * static_cast<float>(i) + t) << i;
    want += t;
  }
  EXPECT_NEAR(s, want, 1.0e-5 * want);

  cut_cells();
  fill(store(1), [](int) { return 0.0f; });
  s = 5.0f;
  FN113(Y, X1, X2, s);
  want = 5.0;
  for (int i = 1; i <= 2 * kNy; ++i) {
    EXPECT_EQ(F[store(1) + i], x1(i) * x2(i));  // the field gets the whole term
    want += x1(i) * x2(i) * share(i);
  }
  EXPECT_NEAR(s, want, 1.0e-5 * want);
}

TEST_F(BoundarySources, FacesAgainstSolidCellsCarryNoVelocitySource) {
  cut_cells();
  use_flag_words();
  LVELFC = true;
  UVLCTY = true;
  set_flag(IZ, kNy + 1, 13);  // cell (2,1) is solid: it and its west neighbour (1,1) carry nothing
  float s = 0.0f;
  FN112(Y, X1, X2, X3, s);
  EXPECT_EQ(NAMFUN, "FN112");
  double want = 0.0;
  for (int i = 1; i <= kNxny; ++i) {
    const bool blocked = i == 1 || i == kNy + 1;
    const float t = in_range(i) && !blocked ? (x2(i) - x3(i)) * x1(i) : 0.0f;
    EXPECT_EQ(F[store(1) + i], 10.0f * static_cast<float>(i) + t) << i;
    want += t * share(i);
  }
  EXPECT_NEAR(s, want, 1.0e-5 * want);

  // With the solid-face test switched off every cell counts.
  STRAIN = true;
  fill(store(1), [](int) { return 0.0f; });
  FN112(Y, X1, X2, X3, s);
  EXPECT_EQ(F[store(1) + 1], (x2(1) - x3(1)) * x1(1));
}

// The face of a velocity of the last line (U of column NX, V of row NY) has no cell one step on
// within its slab: across an x-cyclic seam its far cell is the first column's, else it is the
// domain's closed boundary, where the velocity is no unknown and takes no source, whatever the
// cells of the next slab or line hold. Each row: the velocity, XCYCLE, the solid cell, and
// whether the last line's source is added (to Y and to the patch total).
TEST_F(BoundarySources, LastLineFacesLookAcrossTheSeamOrNowhere) {
  struct Case {
    const char* what;
    bool u, cyclic;
    int32_t solid_slab, solid_cell;
    bool added;
  };
  const Case cases[] = {
      {"U, seam, the next slab's first column solid", true, true, IZ + 1, 2, true},
      {"U, seam, this slab's first column solid", true, true, IZ, 2, false},
      {"U, boundary, the next slab's first column solid", true, false, IZ + 1, 2, false},
      {"U, boundary, nothing solid", true, false, 0, 0, false},
      {"V, the next column's first cell solid", false, false, IZ, kNy + 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    use_flag_words();
    LVELFC = true;
    UVLCTY = c.u;
    VVLCTY = !c.u;
    XCYCLE = c.cyclic;
    if (c.solid_slab > 0) set_flag(c.solid_slab, c.solid_cell, 13);
    // The last line: column NX for U, row NY of the first column for V.
    const int32_t cell = c.u ? (kNx - 1) * kNy + 2 : kNy;
    IXF = IXL = c.u ? kNx : 1;
    IYF = IYL = c.u ? 2 : kNy;
    fill(store(1), [](int) { return 0.0f; });
    float s = 0.0f;
    FN112(Y, X1, X2, X3, s);
    const float t = c.added ? (x2(cell) - x3(cell)) * x1(cell) : 0.0f;
    EXPECT_EQ(F[store(1) + cell], t);
    EXPECT_EQ(s, t);
    TearDown();
  }
  SetUp();
}

TEST_F(BoundarySources, PatchIsMarkedWhenTheDifferencesVanish) {
  markers();
  RSG[14] = 0.01f;
  float s = 0.0f;
  FN112(Y, X1, X2, X2, s);  // X2 = X3: no difference anywhere
  EXPECT_EQ(F[kMarkers + 3], 1.0f);  // X1 of the last cell below FIXVAL
  F[store(2) + 2 * kNy] = 2.0e10f;
  FN112(Y, X1, X2, X2, s);
  EXPECT_EQ(F[kMarkers + 3], 2.0f);

  F[kMarkers + 3] = -1.0f;
  FN112(Y, X1, X2, X3, s);  // differences of the order of the values
  RSG[14] = 0.0f;
  FN112(Y, X1, X2, X2, s);  // no threshold
  EXPECT_EQ(F[kMarkers + 3], -1.0f);
  for (int k : {1, 2, 4}) EXPECT_EQ(F[kMarkers + k], 0.0f);  // other patches' markers
}

}  // namespace
}  // namespace braxo
