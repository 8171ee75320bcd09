// Patch-wise storage in the field functions: values packed per patch in loop order, the wall
// result fields filled from the wall patches of the current slab, and the wall treatment store.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "util/messages/stop.hpp"
#include "props/velocity_stores.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/run_state.hpp"
#include "support/slab_run.hpp"
#include "props/cell_centre_velocities.hpp"
#include "util/fieldfn/neighbour_functions.hpp"
#include "util/fieldfn/patchwise_fields.hpp"

namespace braxo {
namespace {

using testing_support::has_line;

// Wall patches of the 4 x 3 x 3 grid (the current slab is 2):
//   1: IX 2..4, IY 1..2, IZ 1..3;  2: IX 1, IY 3, IZ 3 (not on slab 2);  3: IX 1..2, IY 3, IZ 2
// (listed negated in the wall list, as a TLPX3 wall is).
struct WallPatch {
  int ixf, ixl, iyf, iyl, izf, izl;
  int slab_cells() const { return (ixl - ixf + 1) * (iyl - iyf + 1); }
};
constexpr WallPatch kWalls[4] = {{}, {2, 4, 1, 2, 1, 3}, {1, 1, 3, 3, 3, 3}, {1, 2, 3, 3, 2, 2}};
constexpr int32_t kPatches = 10000, kWallList = 10100, kTables = 10200, kBlocks = 11000;

class PatchwiseFields : public testing_support::SlabRun {
 protected:
  // The stored result fields STRS, SKIN, YPLS and STAN (variables 1, 2, 4, 6).
  void SetUp() override {
    SlabRun::SetUp();
    lay_out({{1, "STRS", store(1), false}, {2, "SKIN", store(2), false},
             {4, "YPLS", store(3), false}, {6, "STAN", store(4), false}});
    for (int k = 1; k <= 4; ++k)
      for (int i = 1; i <= kNz * kNfm; ++i) F[store(k) + i] = -1.0f;
    ISTRS = 1;
    ISKIN = 2;
    IYPLS = 4;
    ISTAN = 6;

    I0PAT = kPatches;
    NUMPAT = 3;
    IR1 = 1;
    IR2 = 3;
    pwv_h0 = pwv_h1 = 0;
    pwv_h2 = 3;
    for (int32_t n = 1; n <= NPVMX; ++n) NAMPWV[n] = PWV_NAMES[n];
    for (int32_t ip = 1; ip <= 3; ++ip) {
      NAMPAT[ip] = "WALL" + std::to_string(ip);
      const WallPatch& p = kWalls[ip];
      const float words[10] = {static_cast<float>(ip), 19.0f, float(p.ixf), float(p.ixl),
                               float(p.iyf), float(p.iyl), float(p.izf), float(p.izl), 1, 1};
      for (int k = 0; k < 10; ++k) patch_word(ip, k + 1) = words[k];
    }
    IRWALL = kWallList;
    NMWALL = 3;
    F[kWallList + 1] = 1.0f;
    F[kWallList + 2] = 2.0f;
    F[kWallList + 3] = -3.0f;

    // Blocks of the wall variables, one value per cell of each slab of the patch's z range.
    int32_t next = kBlocks;
    int32_t table = kTables;
    for (int32_t n : {PV_SKIN, PV_RLVL, PV_STRS, PV_STAN, PV_YPLS}) {
      L0PWV[n] = table;
      for (int32_t ip = 1; ip <= 3; ++ip) {
        const WallPatch& p = kWalls[ip];
        set_word_int(table + ip, next);
        for (int k = 1; k <= p.slab_cells() * (p.izl - p.izf + 1); ++k)
          F[next + k] = value(n, ip, p.izf + (k - 1) / p.slab_cells(), (k - 1) % p.slab_cells() + 1);
        next += p.slab_cells() * (p.izl - p.izf + 1);
      }
      table += 10;
    }
  }

  // Patch-wise value h (loop order) of variable n on patch ip at slab iz.
  static float value(int32_t n, int32_t ip, int iz, int h) {
    if (n == PV_STAN && ip == 1 && h == 2) return 0.0f;
    return static_cast<float>(100 * n + 10 * ip + iz) + 0.01f * static_cast<float>(h);
  }
  // Cell (ix, iy) of the current slab of variable v.
  static float current(int v, int ix, int iy) { return F[M0F[v] + iy + (ix - 1) * kNy]; }
};

TEST_F(PatchwiseFields, WallResultFieldsComeFromTheWallPatchesOfTheCurrentSlab) {
  IXF = IXL = IYF = IYL = 1;
  IREG = 7;
  ISTAN = 0;  // no Stanton-number field: the other three are still filled
  OUTZPA();
  EXPECT_EQ(IXF, 1);
  EXPECT_EQ(IXL, 1);
  EXPECT_EQ(IYF, 1);
  EXPECT_EQ(IYL, 1);
  EXPECT_EQ(IREG, 7);
  for (int ix = 1; ix <= kNx; ++ix) {
    for (int iy = 1; iy <= kNy; ++iy) {
      SCOPED_TRACE(::testing::Message() << "IX " << ix << " IY " << iy);
      int ip = 0, h = 0;
      for (int p : {1, 3}) {  // patch 2 is not on slab 2
        const WallPatch& w = kWalls[p];
        if (ix >= w.ixf && ix <= w.ixl && iy >= w.iyf && iy <= w.iyl) {
          ip = p;
          h = (ix - w.ixf) * (w.iyl - w.iyf + 1) + iy - w.iyf + 1;  // IX outer, IY inner
        }
      }
      EXPECT_EQ(current(1, ix, iy), ip ? value(PV_STRS, ip, 2, h) : -1.0f);
      EXPECT_EQ(current(2, ix, iy), ip ? value(PV_SKIN, ip, 2, h) : -1.0f);
      EXPECT_EQ(current(4, ix, iy), ip ? value(PV_YPLS, ip, 2, h) : -1.0f);
      EXPECT_EQ(current(6, ix, iy), -1.0f);
    }
  }
  // With the Stanton number: a zero on a wall becomes 1E-10.
  ISTAN = 6;
  OUTZPA();
  EXPECT_EQ(current(6, 2, 2), 1.0e-10f);
  EXPECT_EQ(current(6, 3, 1), value(PV_STAN, 1, 2, 3));
  EXPECT_EQ(current(6, 1, 1), -1.0f);
}

TEST_F(PatchwiseFields, FillAndCopyTouchExactlyThePatchRangeOfTheCurrentSlab) {
  IREG = 1;
  IXF = 2;
  IXL = 4;
  IYF = 1;
  IYL = 2;
  const int32_t block = word_int(L0PWV[PV_SKIN] + 1) + 6;  // slab 2 of patch 1
  const float before = F[block], after = F[block + 7];
  FNSCPA(PV_SKIN, 9.0f);
  EXPECT_EQ(NAMFUN, "FNSCPA");
  for (int h = 1; h <= 6; ++h) EXPECT_EQ(F[block + h], 9.0f);
  EXPECT_EQ(F[block], before);
  EXPECT_EQ(F[block + 7], after);

  for (int i = 1; i <= kNxny; ++i) F[M0F[2] + i] = static_cast<float>(i);
  FNXYPA(PV_SKIN, 2);
  const int order[6] = {4, 5, 7, 8, 10, 11};  // cells (2,1), (2,2), (3,1), ...
  for (int h = 1; h <= 6; ++h) EXPECT_EQ(F[block + h], static_cast<float>(order[h - 1]));

  // A patch-wise variable of another group has nothing for this patch: nothing moves.
  L0PWV[PV_MASS] = kTables + 90;
  FNPAXY(1, PV_MASS);
  for (int i = 1; i <= kNxny; ++i) EXPECT_EQ(F[M0F[1] + i], -1.0f);
}

TEST_F(PatchwiseFields, AVariableWithoutPatchwiseStorageStopsTheRun) {
  runs_left();
  IREG = 1;
  IXF = 2;
  IXL = 4;
  IYF = IYL = 1;
  EXPECT_THROW(FNPAXY(1, PV_GENR), RunStop);
  EXPECT_TRUE(has_line(printed(), "Patch-Wise Variable has been referenced"));
}

TEST_F(PatchwiseFields, WallTreatmentStoreFromSkinFrictionAndLengthScale) {
  L0WALS = store(20);
  fill(L0WALS, [](int) { return -5.0f; });
  const int32_t rlvl = word_int(L0PWV[PV_RLVL] + 3);  // patch 3, its one slab
  F[rlvl + 2] = 3.0e20f;
  PATSQM(2);
  for (int ix = 1; ix <= kNx; ++ix) {
    for (int iy = 1; iy <= kNy; ++iy) {
      SCOPED_TRACE(::testing::Message() << "IX " << ix << " IY " << iy);
      const float got = F[L0WALS + iy + (ix - 1) * kNy];
      int ip = 0, h = 0;
      for (int p : {1, 3}) {
        const WallPatch& w = kWalls[p];
        if (ix >= w.ixf && ix <= w.ixl && iy >= w.iyf && iy <= w.iyl) {
          ip = p;
          h = (ix - w.ixf) * (w.iyl - w.iyf + 1) + iy - w.iyf + 1;
        }
      }
      if (ip == 0) {
        EXPECT_EQ(got, -5.0f);
      } else if (ip == 3 && h == 2) {
        EXPECT_EQ(got, 1.0e10f);  // capped
      } else {
        EXPECT_FLOAT_EQ(got, std::sqrt(value(PV_SKIN, ip, 2, h)) * value(PV_RLVL, ip, 2, h));
      }
    }
  }
  EXPECT_TRUE(sentinels_intact(L0WALS));

  runs_left();
  L0WALS = 0;
  EXPECT_THROW(PATSQM(2), RunStop);
  EXPECT_TRUE(has_line(printed(), "PATSQM: no store for the wall treatment (L0WALS)"));
}

}  // namespace
}  // namespace braxo
