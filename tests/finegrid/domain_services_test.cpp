// The domain services: active limits, the exclusion bit, the grid-setting switch, patch
// re-ranging, the sliding velocity, coordinate location and derivatives next to blocked cells.
#include "finegrid/domain_services.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "finegrid/domain_case.hpp"
#include "finegrid/domain_patches.hpp"
#include "rundata/patches/patch_tables.hpp"
#include "rundata/patches/patchwise_domain_blocks.hpp"
#include "util/scoped_word.hpp"

namespace braxo {
namespace {

using testing_support::DomainCase;
using Domains = DomainCase;

const std::vector<float> kTen(10, 1.0f);
constexpr int32_t P1 = 1, U1 = 3, V1 = 5, W1 = 7, H1 = 14;

std::vector<int> limits(int32_t ivar, int32_t n) {
  int32_t a, b, c, d, e, f;
  GETFGS(ivar, n, a, b, c, d, e, f);
  return {a, b, c, d, e, f};
}

TEST_F(Domains, ActiveLimits) {
  main_grid(kTen, {1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f}, 4);
  embed(2, 1, 1, 4, 1, 4, 1, 2, 2, 1, 1);   // on the west boundary, interface east (12 cells)
  embed(3, 1, 6, 10, 1, 4, 1, 2, 2, 1, 1);  // interface west (12 cells)
  embed(4, 1, 4, 7, 2, 3, 1, 2, 1, 1, 1);   // interfaces in x and y (8 x 6)
  struct Row {
    int32_t ivar, n;
    std::vector<int> expect;
  };
  const std::vector<Row> rows = {
      {U1, 1, {1, 9, 1, 4, 1, 2}},    {P1, 1, {1, 10, 1, 4, 1, 2}},
      {V1, 1, {1, 10, 1, 3, 1, 2}},   {W1, 1, {1, 10, 1, 4, 1, 1}},
      {P1, 2, {1, 8, 1, 4, 1, 2}},    {U1, 2, {1, 8, 1, 4, 1, 2}},
      {P1, 3, {3, 12, 1, 4, 1, 2}},   {U1, 3, {2, 11, 1, 4, 1, 2}},
      {P1, 4, {3, 6, 3, 4, 1, 2}},    {V1, 4, {3, 6, 2, 4, 1, 2}},
  };
  for (const Row& r : rows) EXPECT_EQ(limits(r.ivar, r.n), r.expect) << r.ivar << " in " << r.n;
  // A direction with one main-grid cell is not a velocity's own direction.
  FACEON[5] = FACEON[6] = false;
  EXPECT_EQ(limits(W1, 1), (std::vector<int>{1, 10, 1, 4, 1, 2}));
}

TEST_F(Domains, ExclusionBitPerVariable) {
  main_grid({1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f}, 2);
  embed(2, 1, 3, 4, 1, 2, 1, 1, 1, 1, 1);  // 2 parent cells + 2 + 2 extra in x: 6 x 2
  set_bit(1, cell(1, 1, 1, 1), 13);        // a solid cell of domain 1
  set_bit(2, cell(2, 4, 2, 1), 13);        // and of domain 2
  auto excluded = [](int32_t n) {
    std::vector<int> cells;
    for (int32_t i = 1; i <= NCELLD[n]; ++i)
      if (bit31(n, i)) cells.push_back(i);
    return cells;
  };
  SCLDMN(H1);
  // Domain 1: the solid cell and the parent cells 3, 4 under domain 2.
  EXPECT_EQ(excluded(1), (std::vector<int>{1, 5, 6, 7, 8}));
  // Domain 2: the extra cells (x 1, 2, 5, 6) and the solid cell (4, 2).
  EXPECT_EQ(excluded(2), (std::vector<int>{1, 2, 3, 4, 8, 9, 10, 11, 12}));
  SCLDMN(U1);
  // Domain 1: also the last cells in x (x = 6) and the parent box widened to x = 2.
  EXPECT_EQ(excluded(1), (std::vector<int>{1, 3, 4, 5, 6, 7, 8, 11, 12}));
  // Domain 2: x = 2 is active for U1 (one cell less on the low interface); x 3 north is the
  // solid cell's west neighbour.
  EXPECT_EQ(excluded(2), (std::vector<int>{1, 2, 6, 8, 9, 10, 11, 12}));
}

TEST_F(Domains, DomainSwitchRestoresTheMainGrid) {
  main_grid({0.5f, 0.5f, 1.0f}, {1.0f, 1.0f}, {3.0f}, 2);
  embed(2, 1, 2, 2, 1, 2, 1, 1, 4, 1, 1);
  FGFRAC();
  const MainGridSave before{XFRAC, NXFR1, YFRAC, NYFR1, ZFRAC, NZFR1, XULAST, YVLAST, ZWLAST};
  DOMSWP(1);
  IDMN = 2;
  DOMSWP(3);
  EXPECT_EQ(XFRAC, L0FRC[2][3]);
  EXPECT_EQ(NXFR1, 8);
  EXPECT_FLOAT_EQ(XULAST, 1.25f);  // 0.125 .. 1.375 less the first cell's low face 0.125
  EXPECT_EQ(YFRAC, L0FRC[2][1]);
  EXPECT_FLOAT_EQ(ZWLAST, 3.0f);
  IDMN = 1;
  DOMSWP(2);
  const MainGridSave after{XFRAC, NXFR1, YFRAC, NYFR1, ZFRAC, NZFR1, XULAST, YVLAST, ZWLAST};
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

// A patch of the main grid takes, in an embedded domain, the fine cells of its own region; a
// face patch only those whose face lies on its parent face; a patch that misses the domain an
// empty range. Domain 1 gets the patch's own cells back, an object patch keeps its cells, and
// the signs of the range words stay. The embedded grid: parent x cells 3..4 at ratio 2 with
// interfaces both sides (fine cells 1, 2 in parent cell 2, 3..6 in 3 and 4, 7, 8 in 5), the
// whole y range (2 cells) at ratio 1.
TEST_F(Domains, PatchesTakeTheCellsOfTheirRegionInEachDomain) {
  main_grid(kTen, {1.0f, 1.0f}, {1.0f}, 2);
  embed(2, 1, 3, 4, 1, 2, 1, 1, 2, 1, 1);
  struct Row {
    const char* name;
    int type;
    std::vector<float> home;  // words 3..8
    std::vector<float> fine;  // words 3..8 in domain 2
  };
  const std::vector<Row> rows = {
      {"VOLUME", 8, {1, 10, 1, 2, 1, 1}, {1, 8, 1, 2, 1, 1}},      // every cell, ghosts too
      {"CELL", 1, {4, 4, 2, 2, 1, 1}, {5, 6, 2, 2, 1, 1}},         // the fine cells of cell 4
      {"EWALL", 17, {4, 4, 1, 2, 1, 1}, {6, 6, 1, 2, 1, 1}},       // its east face: last fine cell
      {"WWALL", 18, {3, 3, 1, 2, 1, 1}, {3, 3, 1, 2, 1, 1}},       // west face: first fine cell
      {"WEST", 3, {5, 5, 1, 1, 1, 1}, {7, 7, 1, 1, 1, 1}},         // the ghosts' parent cell
      {"NWALL", 19, {1, 10, 2, 2, 1, 1}, {1, 8, 2, 2, 1, 1}},      // the grid's north boundary
      {"EAST", 2, {8, 9, 1, 2, 1, 1}, {1, 0, 1, 0, 1, 0}},         // misses the domain
      {"MARKED", 8, {-3, 3, -1, -2, 1, 1}, {-3, 4, -1, -2, 1, 1}},  // coded and mass marks
  };
  const int32_t n = static_cast<int32_t>(rows.size()) + 1;
  NUMPAT = n;
  I0PAT = block(n * PATREC_WORDS);
  INFPAT = block(n);
  for (int32_t ip = 1; ip < n; ++ip) {
    const Row& r = rows[static_cast<size_t>(ip - 1)];
    NAMPAT[ip] = r.name;
    set_word_int(int64_t{INFPAT} + ip, 0);
    patch_word(ip, 1) = static_cast<float>(ip);
    patch_word(ip, 2) = static_cast<float>(r.type);
    for (int k = 0; k < 6; ++k) patch_word(ip, 3 + k) = r.home[static_cast<size_t>(k)];
    patch_word(ip, 9) = 1.0f, patch_word(ip, 10) = 1.0f;
  }
  NAMPAT[n] = "^BOX";
  set_word_int(int64_t{INFPAT} + n, 1 << 1);  // object patch
  for (int32_t k = 1; k <= PATREC_WORDS; ++k) patch_word(n, k) = static_cast<float>(20 + k);
  keep_patch_cells();
  // The patch-wise blocks are sized for these ranges, domain by domain; the object patch keeps
  // its one block.
  size_patch_domain_blocks();
  EXPECT_FALSE(has_domain_blocks(PV_SKIN, n));
  for (const int32_t d : {2, 1, 2}) {
    const ScopedWord<int32_t> current(IDMN, d);
    PATDOM();
    for (int32_t ip = 1; ip < n; ++ip) {
      const Row& r = rows[static_cast<size_t>(ip - 1)];
      SCOPED_TRACE(std::string(r.name) + " in domain " + std::to_string(d));
      ASSERT_TRUE(has_domain_blocks(PV_SKIN, ip));
      EXPECT_EQ(domain_block_words(ip, d), patch_block_cells(ip));
      for (int k = 0; k < 6; ++k) {
        const float want = (d == 1 ? r.home : r.fine)[static_cast<size_t>(k)];
        EXPECT_EQ(patch_word(ip, 3 + k), want) << "word " << 3 + k;
        EXPECT_EQ(std::signbit(patch_word(ip, 3 + k)), std::signbit(want)) << "word " << 3 + k;
      }
      EXPECT_EQ(patch_word(ip, 2), static_cast<float>(r.type));
      EXPECT_EQ(patch_word(ip, 9), 1.0f);
    }
    for (int32_t k = 1; k <= PATREC_WORDS; ++k) EXPECT_EQ(patch_word(n, k), static_cast<float>(20 + k));
  }
}

// Between the domain passes the main grid is current, every patch holds its own cells again
// and the COVAL entries the running source totals of the domain that carries the patch's
// cells: the embedded grid over x 3..4 for a wall at x 4, whose cells all lie in its box; the
// main grid for a wall at x 4..5, of which the grid covers only part (interface cells besides),
// not the last grid's.
TEST_F(Domains, MainGridBetweenTheDomainPasses) {
  struct Case {
    float last_x, total;
  };
  for (const Case c : {Case{4.0f, 0.5f}, Case{5.0f, 5.0f}}) {
    SCOPED_TRACE(c.last_x);
    main_grid(kTen, {1.0f, 1.0f}, {1.0f}, 2);
    embed(2, 1, 3, 4, 1, 2, 1, 1, 2, 1, 1);
    NUMPAT = 1;
    I0PAT = block(PATREC_WORDS);
    INFPAT = block(1);
    NAMPAT[1] = "EWALL";
    set_word_int(int64_t{INFPAT} + 1, 0);
    const float home[8] = {1, 17, 4, c.last_x, 1, 2, 1, 1};
    for (int k = 0; k < 8; ++k) patch_word(1, 1 + k) = home[k];
    const int32_t entry = block(COVENT_WORDS);
    I0PHCV[H1] = entry;
    I0PHCL[H1] = COVENT_WORDS;
    F[entry + 1] = 1.0f;
    keep_patch_cells();
    begin_domain_pass(1);
    F[entry + 4] = 5.0f;  // the main grid's total
    begin_domain_pass(2);
    EXPECT_EQ(IDMN, 2);
    EXPECT_EQ(patch_word(1, 3), 6.0f);  // the last fine cell of parent cell 4
    F[entry + 4] = 0.5f;  // restarted and summed over the fine cells
    end_domain_passes();
    EXPECT_EQ(IDMN, 1);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(patch_word(1, 1 + k), home[k]) << "word " << 1 + k;
    EXPECT_EQ(F[entry + 4], c.total);
  }
}

TEST_F(Domains, SlidingVelocityOfTheCurrentDomain) {
  const ScopedWord<int32_t> current(IDMN, 2);
  VSLIDE[2][3] = VSLIDE[2][4] = 2.0f;
  EXPECT_EQ(DOMVAL(U1), 2.0f);
  EXPECT_EQ(DOMVAL(4), 2.0f);
  EXPECT_EQ(DOMVAL(P1), 0.0f);
  EXPECT_EQ(DOMVAL(V1), 0.0f);
  EXPECT_EQ(DOMVAL(H1), 0.0f);
  EXPECT_TRUE(DOMMOV(2));
  EXPECT_TRUE(DOMSLF(2, 4));
  EXPECT_FALSE(DOMSLF(2, 1));
  VSLIDE[2][3] = VSLIDE[2][4] = -VSLIDE[2][3];  // the sliding step's reversal
  EXPECT_EQ(DOMVAL(U1), -2.0f);
  EXPECT_FALSE(DOMMOV(1));
}

TEST_F(Domains, CoordinateLocation) {
  main_grid(kTen, {1.0f}, {1.0f});
  struct Row {
    float a, b;
    bool l;
    int i1, i2;
  };
  const std::vector<Row> rows = {
      {3.5f, 3.5f, true, 4, 4},   // a single centre
      {3.5f, 3.5f, false, 4, 3},  // not strictly inside: empty
      {4.0f, 4.0f, true, 4, 4},   // between two centres: the lower
      {2.2f, 6.8f, true, 3, 7},
      {-5.0f, 50.0f, true, 1, 10},
  };
  for (const Row& r : rows) {
    int32_t i1 = 0, i2 = 0;
    FGLOCX(1, r.a, r.b, i1, i2, 3, r.l);
    EXPECT_EQ((std::vector<int>{i1, i2}), (std::vector<int>{r.i1, r.i2})) << r.a << " " << r.l;
  }
  int32_t i1 = 0, i2 = 0;
  FGLOCX(1, 0.0f, 0.0f, i1, i2, 1, false);  // a single-cell direction
  EXPECT_EQ(i1 + i2, 2);
}

// phi = x^2 along x in domain 1 (widths 1, 1, 2, 2): one-sided next to a blocked neighbour or
// the edge, the mean of both sides otherwise. Slab and whole-field storage step differently.
TEST_F(Domains, DerivativesNextToBlockedCells) {
  main_grid({1.0f, 1.0f, 2.0f, 2.0f}, {1.0f, 1.0f}, {1.0f, 1.0f});
  DOMINI();
  ASSERT_NE(NBSLB[1][5], NBWFD[1][5]);
  const int32_t slab = block(2 * NFMDOM[1]);
  const int32_t whole = block(NCELLD[1]);
  float x[7] = {};
  for (int32_t iz = 1; iz <= 2; ++iz)
    for (int32_t ix = 1; ix <= 4; ++ix)
      for (int32_t iy = 1; iy <= 2; ++iy) {
        const float c = cell_centre(1, 3, ix);
        F[slab + iy + (ix - 1) * 2 + (iz - 1) * NFMDOM[1]] = c * c;
        F[whole + cell(1, ix, iy, iz)] = c * c;
      }
  auto d = [&](bool whole_field, int32_t ix, int32_t iz) {
    SETCUR_CELL(ix, 1, iz);
    x[3] = x[4] = cell_centre(1, 3, ix);
    const int32_t i = cell(1, ix, 1, iz);
    return whole_field ? FGDRVW(whole + i, i, 3, 1, x, false)
                       : FGDRVS(slab + 1 + (ix - 1) * 2 + (iz - 1) * NFMDOM[1], i, 3, 1, x, false);
  };
  for (bool wf : {false, true}) {
    // Centres 0.5, 1.5, 3, 5; values 0.25, 2.25, 9, 25.
    EXPECT_FLOAT_EQ(d(wf, 1, 2), 2.0f);                  // west edge: (2.25 - 0.25)/1
    EXPECT_FLOAT_EQ(d(wf, 2, 2), 0.5f * (4.5f + 2.0f));  // (9 - 2.25)/1.5 and (2.25 - 0.25)/1
    EXPECT_FLOAT_EQ(d(wf, 4, 2), 8.0f);                  // east edge: (25 - 9)/2
  }
  set_bit(1, cell(1, 3, 1, 2), 13);  // solid east neighbour of x = 2
  EXPECT_FLOAT_EQ(d(true, 2, 2), 2.0f);
  set_bit(1, cell(1, 1, 1, 2), 13);
  EXPECT_FLOAT_EQ(d(false, 2, 2), 0.0f);
}

}  // namespace
}  // namespace braxo
