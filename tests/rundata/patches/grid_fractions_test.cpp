// Grid fractions read by INDFRC, and the neighbour and upwind index groups of INDUP.
#include "rundata/patches/grid_fractions.hpp"

#include <gtest/gtest.h>

#include <algorithm>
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
  BrxdatRun run = new_run(3, 6, 2);
  run.set("STEADY", false).set("LSTEP", 4).set("IRUNN", 3).set("LIBREF", 17);
  run.fractions('X', {0.25f, 0.5f, 1.0f});
  run.fractions('Y', {-2.0f, 0.1f, 4.0f, 0.2f});
  run.fractions('Z', {0.5f, 1.0f});
  run.fractions('T', {});
  read_run(run);
  RecordedUnit screen(kScreenUnit);
  LUSCRN = kScreenUnit;
  const int32_t start = NFTOT;

  INDFRC();

  EXPECT_EQ(XFRAC, start);
  EXPECT_EQ(YFRAC, XFRAC + 3);
  EXPECT_EQ(ZFRAC, YFRAC + 4);
  EXPECT_EQ(TFRAC, ZFRAC + 2);  // an empty table starts where the next free word is
  EXPECT_EQ(NFTOT, TFRAC);
  EXPECT_EQ(step_sizes(XFRAC, NXFR1, 8.0f), (std::vector<float>{2.0f, 2.0f, 4.0f}));
  EXPECT_EQ(step_sizes(YFRAC, NYFR1, 10.0f),
            (std::vector<float>{1.0f, 1.0f, 2.0f, 2.0f, 2.0f, 2.0f}));
  EXPECT_EQ(step_sizes(ZFRAC, NZFR1, 4.0f), (std::vector<float>{2.0f, 2.0f}));
  EXPECT_EQ(NXNY, NXNYST);
  EXPECT_EQ(screen.records(),
            (std::vector<std::string>{" BRXDAT has been read for IRUN=  3 LIBREF=  17"}));
}

// The cells of a direction, the faces its list places and where the last face lies must agree:
// otherwise the grid set-up would repeat the last cell size beyond the list, or end the domain
// short of its extent or beyond it. The read stops with a line naming the direction and the
// counts (or the last face and the extent); every direction is checked. Zeros after the last
// face pad a list; a direction that the problem class makes one cell wide, and the z list of a
// parabolic march, keep the file's list.
TEST_F(GridFractions, CellsFacesAndExtentsThatDisagreeStopTheRead) {
  struct Case {
    const char* what;
    int nx, ny;
    std::vector<float> x, y;  // face lists
    std::vector<std::string> lines;  // after "Grid cells and cell faces disagree:"; none: agree
    int ioptn = 6;  // steady, one phase; no direction made one cell wide
    std::vector<float> z = {1.0f};  // the z list of the one slab
    bool parabolic = false;
  };
  const auto uniform = [](int n) {
    std::vector<float> f;
    for (int i = 1; i <= n; ++i) f.push_back(static_cast<float>(i) / static_cast<float>(n));
    return f;
  };
  const Case cases[] = {
      {"4 cells, 8 faces", 4, 4, uniform(8), uniform(4),
       {"x-direction:      4 cells (NX),       8 cell faces (XFRAC, NXFR1 =      8)"}},
      {"8 cells, 4 faces", 8, 4, uniform(4), uniform(4),
       {"x-direction:      8 cells (NX),       4 cell faces (XFRAC, NXFR1 =      4)"}},
      {"both directions", 4, 4, uniform(8), uniform(2),
       {"x-direction:      4 cells (NX),       8 cell faces (XFRAC, NXFR1 =      8)",
        "y-direction:      4 cells (NY),       2 cell faces (YFRAC, NYFR1 =      2)"}},
      {"faces that stop short of the extent", 4, 4, {0.25f, 0.5f, 0.75f, 0.9f}, uniform(4),
       {"x-direction: last cell face at  7.2000E+00, extent XULAST =  8.0000E+00"}},
      {"pairs that make more cells", 4, 4, {-2.0f, 0.25f, 3.0f, 0.125f}, uniform(4),
       {"x-direction:      4 cells (NX),       5 cell faces (XFRAC, NXFR1 =      4)"}},
      {"pairs that overrun the extent", 4, 4, {-2.0f, 0.25f, 2.0f, 0.5f}, uniform(4),
       {"x-direction: last cell face at  1.2000E+01, extent XULAST =  8.0000E+00"}},
      {"pairs that agree", 4, 4, {-2.0f, 0.125f, 2.0f, 0.375f}, uniform(4), {}},
      {"uniform faces", 4, 4, uniform(4), uniform(4), {}},
      {"faces padded with zeros", 4, 4, {0.25f, 0.5f, 0.75f, 1.0f, 0.0f, 0.0f}, uniform(4), {}},
      {"one cell, four faces", 1, 4, uniform(4), uniform(4),
       {"x-direction:      1 cells (NX),       4 cell faces (XFRAC, NXFR1 =      4)"}},
      {"one cell by the problem class", 1, 4, uniform(4), uniform(4), {}, 3},
      {"one slab, three z faces", 4, 4, uniform(4), uniform(4),
       {"z-direction:      1 cells (NZ),       3 cell faces (ZFRAC, NZFR1 =      3)"}, 8, uniform(3)},
      // A parabolic run holds one slab; its z list gives the steps of the march.
      {"the steps of a parabolic march", 4, 4, uniform(4), uniform(4), {}, 8, uniform(3), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset_global_state();
    std::fill(&F[0], &F[kClearedWords], 0.0f);
    fill_guard_words();
    BrxdatRun run = new_run(c.nx, c.ny, 1);
    run.set("XULAST", 8.0).set("YVLAST", 2.0).set("IOPTN", c.ioptn);
    run.set("PARAB", c.parabolic);
    run.fractions('X', c.x).fractions('Y', c.y).fractions('Z', c.z);
    read_run(run);
    runs_left();
    bool stopped = false;
    try {
      INDFRC();
    } catch (const RunStop& stop) {
      stopped = stop.code == 1;
    }
    EXPECT_EQ(stopped, !c.lines.empty());
    std::vector<std::string> shown;
    for (const std::string& l : window_lines())
      shown.push_back(l.substr(std::min(l.size(), l.find_first_not_of(' '))));
    const auto at = std::find(shown.begin(), shown.end(), "Grid cells and cell faces disagree:");
    if (c.lines.empty()) {
      EXPECT_EQ(at, shown.end());
      continue;
    }
    ASSERT_NE(at, shown.end()) << ::testing::PrintToString(shown);
    EXPECT_EQ(std::vector<std::string>(at + 1, at + 1 + static_cast<std::ptrdiff_t>(c.lines.size())),
              c.lines);
  }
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
