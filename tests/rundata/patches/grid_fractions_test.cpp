// Grid fractions read by INDFRC, and the neighbour and upwind index groups of INDUP.
#include "rundata/patches/grid_fractions.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "finegrid/domain_tables.hpp"
#include "rundata/patches/neighbour_indexes.hpp"
#include "rundata/patches/patch_case.hpp"
#include "window/console/recorded_unit.hpp"

namespace braxo::testing_support {
namespace {

constexpr int kScreenUnit = 44;

// Step sizes of a fraction table as the grid set-up takes them: cumulative fractions
// (FRAC(i) - FRAC(i-1))*total, or, when the first value is negative, pairs (count, fraction of
// total) repeated count times. An independent reading of the documented forms.
std::vector<float> step_sizes(int32_t pointer, int32_t n, float total) {
  std::vector<float> sizes;
  const float* frac = &F[pointer + 1];
  if (n > 0 && frac[0] < 0.0f) {
    for (int k = 0; k + 1 < n; k += 2) {
      const int count = static_cast<int>((k == 0 ? -frac[k] : frac[k]) + 0.5f);
      for (int s = 0; s < count; ++s) sizes.push_back(frac[k + 1] * total);
    }
  } else {
    float before = 0.0f;
    for (int k = 0; k < n; ++k) {
      sizes.push_back((frac[k] - before) * total);
      before = frac[k];
    }
  }
  return sizes;
}

using GridFractions = PatchCase;

TEST_F(GridFractions, BothFormsGiveTheDocumentedCellSizes) {
  BrxdatRun run = new_run(3, 5, 2);
  run.set("STEADY", false).set("LSTEP", 4).set("IRUNN", 3).set("LIBREF", 17);
  run.fractions('X', {0.25f, 0.5f, 1.0f});
  run.fractions('Y', {-2.0f, 0.1f, 3.0f, 0.2f});
  run.fractions('Z', {});
  run.fractions('T', {-4.0f, 0.25f});
  read_run(run);
  RecordedUnit screen(kScreenUnit);
  LUSCRN = kScreenUnit;
  const int32_t start = NFTOT;

  INDFRC();

  EXPECT_EQ(XFRAC, start);
  EXPECT_EQ(YFRAC, XFRAC + 3);
  EXPECT_EQ(ZFRAC, YFRAC + 4);  // an empty table starts where the next free word is
  EXPECT_EQ(TFRAC, ZFRAC);
  EXPECT_EQ(NFTOT, TFRAC + 2);
  EXPECT_EQ(step_sizes(XFRAC, NXFR1, 8.0f), (std::vector<float>{2.0f, 2.0f, 4.0f}));
  EXPECT_EQ(step_sizes(YFRAC, NYFR1, 10.0f), (std::vector<float>{1.0f, 1.0f, 2.0f, 2.0f, 2.0f}));
  EXPECT_EQ(step_sizes(TFRAC, NTFR1, 4.0f), (std::vector<float>(4, 1.0f)));
  EXPECT_EQ(NXNY, NXNYST);
  EXPECT_EQ(screen.records(),
            (std::vector<std::string>{" BRXDAT has been read for IRUN=  3 LIBREF=  17"}));
}

TEST_F(GridFractions, SteadyRunsReadNoTimeFractions) {
  BrxdatRun run = new_run(2, 2, 1);
  run.set("NTFR1", 3);  // carried in IDAT, but the file holds no time fractions
  read_run(run);
  INDFRC();
  EXPECT_EQ(TFRAC, 0);
  EXPECT_EQ(NFTOT, XFRAC + 2 + 2 + 1);
  EXPECT_EQ(F[ZFRAC + 1], 1.0f);
}

TEST_F(GridFractions, NeighbourTablesWrapAtTheSlabEdges) {
  NX = 3;
  NY = 2;
  NZ = 4;
  prepare_layout();
  NFM = 100;
  INDUP(1);
  ASSERT_NE(INN, 0);
  ASSERT_NE(INE, 0);
  ASSERT_NE(INH, 0);
  auto cell = [](int ix, int iy) { return iy + (ix - 1) * 2; };
  for (int ix = 1; ix <= 3; ++ix) {
    for (int iy = 1; iy <= 2; ++iy) {
      const int i = cell(ix, iy);
      EXPECT_EQ(word_int(INN + i), cell(ix, iy % 2 + 1)) << i;
      EXPECT_EQ(word_int(INS + i), cell(ix, (iy + 0) % 2 + 1)) << i;
      EXPECT_EQ(word_int(INE + i), cell(ix % 3 + 1, iy)) << i;
      EXPECT_EQ(word_int(INW + i), cell((ix + 1) % 3 + 1, iy)) << i;
    }
  }
  // Cell (NX, NY): north is (NX, 1), east is (1, NY).
  EXPECT_EQ(word_int(INN + cell(3, 2)), cell(3, 1));
  EXPECT_EQ(word_int(INE + cell(3, 2)), cell(1, 2));
  INDUP(3);
  EXPECT_EQ(word_int(INH + 6), 106);
  EXPECT_EQ(word_int(INL + 1), -99);
}

TEST_F(GridFractions, MissingDirectionsHaveNoTables) {
  NX = 1;
  NY = 1;
  NZ = 1;
  prepare_layout();
  const int32_t start = NFTOT;
  INDUP(1);
  EXPECT_EQ(INN + INS + INE + INW + INH + INL, 0);
  EXPECT_EQ(NFTOT, start);
  PARAB = true;
  INDUP(1);
  EXPECT_EQ(INH, start);
  EXPECT_EQ(INL, start + 1);
}

TEST_F(GridFractions, UpwindStoresFollowTheStoredVelocities) {
  NX = 3;
  NY = 2;
  NZ = 2;
  NPHI = 8;
  for (int v : {3, 5, 7}) ISLN[v] = 2;
  ONEPHS = false;
  prepare_layout();
  KCHA2 = 0;
  INDUP(2);
  for (int32_t p : {IUN1, IUE1, IUH1, IUL1, IUN2, IUE2, IUH2}) EXPECT_NE(p, 0);
  EXPECT_EQ(IUL2, 0);  // no phase-2 convection store
  ONEPHS = true;
  INDUP(2);
  EXPECT_EQ(IUN2 + IUE2 + IUH2 + IUL2, 0);
}

TEST_F(GridFractions, SeveralDomainsUseTheOverallGrid) {
  NX = 2;
  NY = 2;
  NZ = 1;
  prepare_layout();
  NUMDMN = 2;
  overall_grid = {.nx = 4, .ny = 3, .nz = 2, .nxny = 12};
  INDUP(1);
  EXPECT_EQ(INE - INN, 2 * 12);  // INN, INS of 12 words each
  EXPECT_EQ(word_int(INN + 3), 1);  // (1, 3) wraps to (1, 1) with NY = 3
  EXPECT_NE(INH, 0);                // NZ = 2 in the overall grid
  EXPECT_EQ(NX, 2);                 // the domain's words are given back
  EXPECT_EQ(NY, 2);
  EXPECT_EQ(NXNY, NXNYST);
}

}  // namespace
}  // namespace braxo::testing_support
