// Start checks and storage preliminaries of fine-grid embedding.
#include "finegrid/fine_grid_start.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "control/not_built.hpp"
#include "finegrid/cut_cell_register.hpp"
#include "finegrid/domain_case.hpp"
#include "finegrid/interface_links.hpp"
#include "rundata/layout/layout_state.hpp"
#include "support/named_entries.hpp"
#include "util/messages/stop.hpp"
#include "support/slab_run.hpp"

namespace braxo {
namespace {

using testing_support::DomainCase;
using FineGridStart = DomainCase;

std::vector<int32_t> row(const int32_t (&t)[NFACES + 1]) { return {t + 1, t + NFACES + 1}; }

// The slab distance of the fixture is NXNYD + 5, so the high and low steps of the two tables
// differ; a routine that filled one from the other shows here.
TEST_F(FineGridStart, NeighbourOffsetsOfEveryDomain) {
  main_grid(std::vector<float>(4, 1.0f), std::vector<float>(3, 1.0f), std::vector<float>(2, 1.0f),
            2);
  embed(2, 1, 2, 3, 1, 2, 1, 1, 2, 2, 2);
  for (int32_t n = 1; n <= 2; ++n)
    for (int32_t f = 1; f <= NFACES; ++f) NBSLB[n][f] = NBWFD[n][f] = 0;
  FGPRNB();
  EXPECT_EQ(row(IXOFF), (std::vector<int32_t>{0, 0, 1, -1, 0, 0}));
  EXPECT_EQ(row(IYOFF), (std::vector<int32_t>{1, -1, 0, 0, 0, 0}));
  EXPECT_EQ(row(IZOFF), (std::vector<int32_t>{0, 0, 0, 0, 1, -1}));
  EXPECT_EQ(row(ISIGNF), (std::vector<int32_t>{1, -1, 1, -1, 1, -1}));
  EXPECT_EQ(row(NBSLB[1]), (std::vector<int32_t>{1, -1, 3, -3, 17, -17}));
  EXPECT_EQ(row(NBWFD[1]), (std::vector<int32_t>{1, -1, 3, -3, 12, -12}));
  // Domain 2: 8 x 6 cells a slab (two interface cells on each side but the south, at the edge).
  EXPECT_EQ(row(NBSLB[2]), (std::vector<int32_t>{1, -1, 6, -6, 53, -53}));
  EXPECT_EQ(row(NBWFD[2]), (std::vector<int32_t>{1, -1, 6, -6, 48, -48}));
  EXPECT_EQ(row(NBWFD[3]), (std::vector<int32_t>{0, 0, 0, 0, 0, 0}));  // beyond NUMDMN
}

// Storage preliminaries on a main grid of 4 x 3 cells with a ratio-2 grid over parent cells
// 2..3 x 1..2: the stores, the solver table, the iteration counts, the active-cell count and
// the sliding velocity's end time.
class Preliminaries : public DomainCase {
 protected:
  void SetUp() override {
    DomainCase::SetUp();
    not_built_record_only = true;
    not_built_calls.clear();
    // The variable tables above every store the run makes.
    L0IST = NFDIM - 4000, L0ISL = NFDIM - 3000, L0ST = NFDIM - 2000, L0SL = NFDIM - 1000;
    NPHI = 20;
    main_grid(std::vector<float>(4, 1.0f), std::vector<float>{0.5f, 0.5f, 0.5f}, {1.0f}, 2);
    embed(2, 1, 2, 3, 1, 2, 1, 1, 2, 2, 1);
    testing_support::lay_out_variables(
        {{1, "P1  ", 0, true}, {14, "H1  ", 0, false}, {16, "C1  ", 0, true}});
    NSOL = 2;
    for (int32_t n = 1; n <= 2; ++n) {
      M0FDOM[n][1] = 1000 * n, M0FDOM[n][14] = 1000 * n + 100, M0FDOM[n][16] = 1000 * n + 200;
      L0VRTC[n] = block(NCELLD[n]);
    }
    IDMN = 1;
  }
  void TearDown() override {
    not_built_record_only = false;
    not_built_calls.clear();
    for (int32_t& l : L0VRTC) l = 0;
    DomainCase::TearDown();
  }
};

TEST_F(Preliminaries, StoresTablesAndCounts) {
  testing_support::add_named("FGMB_ITR", "C1", 'I', "3");
  testing_support::add_named("FGMB_USL", "DOM2", 'R', "2.0");
  STEADY = false;
  TFIRST = 0.0f;
  LSTEP = 10;
  FGPRLM();
  for (int32_t n = 1; n <= MAX_DOMAINS; ++n) EXPECT_NE(L0VRFG[n], 0) << n;
  EXPECT_EQ(F[L0VRFG[2] + 3], 2200.0f);  // stored variable 3 (C1) of domain 2
  EXPECT_EQ(F[L0TOTFG + 1], 1.1f);
  EXPECT_EQ(F[L0TOTFG + 2], 1.1f);
  EXPECT_EQ(F[L0NITR + 1], 1.0f);
  EXPECT_EQ(F[L0NITR + 3], 3.0f);
  for (int32_t n = 1; n <= 2; ++n)
    for (int32_t k = 11; k <= 17; ++k) EXPECT_EQ(L0PCF[n][k] - L0PCF[n][k - 1], NCELLD[n]);
  // 12 main cells less 4 covered, plus the fine grid's active cells (its interface cells out).
  const ActiveLimits a = active_limits(1, 2);
  const int32_t fine = (a.ixl - a.ixf + 1) * (a.iyl - a.iyf + 1);
  EXPECT_EQ(fine, 16);
  EXPECT_EQ(NCSOLV, 12 - 4 + fine);
  const uint32_t covered = static_cast<uint32_t>(word_int(int64_t{L0VRTC[1]} + cell(1, 2, 1, 1)));
  EXPECT_TRUE((covered >> 19) & 1u);
  EXPECT_FALSE((static_cast<uint32_t>(word_int(int64_t{L0VRTC[1]} + cell(1, 1, 1, 1))) >> 19) & 1u);
  // One step moves the grid by one parent cell (width 1.0) at 2.0 per second.
  EXPECT_TRUE(LSLIDE);
  EXPECT_EQ(VSLIDE[2][3], 2.0f);
  EXPECT_EQ(VSLIDE[2][4], 2.0f);
  EXPECT_FLOAT_EQ(TLAST, 5.0f);
  // The links of the box (west and east of both parent rows, north of both columns) and the
  // ghost values: nothing of the preliminaries is a stand-in any more.
  EXPECT_EQ(link_list().count, 6);
  EXPECT_TRUE(not_built_calls.empty()) << ::testing::PrintToString(not_built_calls);
}

TEST_F(Preliminaries, IterationCountMustBeAWholeNumberOfAtLeastOne) {
  for (const char* bad : {"0", "many"}) {
    testing_support::add_named("FGMB_ITR", "H1", 'I', bad);
    NRUN = 2;
    EXPECT_THROW(FGPRLM(), RunStop) << bad;
  }
}

// The VRFG store keeps each location as a real: beyond 2^24 words a location would come back as a
// neighbouring word, so such a layout stops naming the variable and the domain.
TEST_F(Preliminaries, ALocationBeyondTheExactRealsStops) {
  M0FDOM[2][16] = 16777217;
  NRUN = 2;
  EXPECT_THROW(FGPRLM(), RunStop);
  M0FDOM[2][16] = 16777216;  // the last exact one is kept
  NRUN = 1;
}

}  // namespace
}  // namespace braxo
