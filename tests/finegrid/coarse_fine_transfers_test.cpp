// Transfers between the grids: the parent values under an embedded grid (SFNCRS) and the
// injection into it (MVFNGR), both checked against the geometry of the two meshes; the velocity
// correction (FGVLCR) on a hand case with its corrupt-location stop; the restart step (SRSTRT) on
// nested grids.
#include "finegrid/coarse_fine_transfers.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "util/messages/stop.hpp"
#include "finegrid/fine_grid_fields_case.hpp"
#include "finegrid/sliding_grids.hpp"
#include "rundata/standard_variables.hpp"
#include "support/printed_lines.hpp"

namespace braxo {
namespace {

using testing_support::FineGridFields;
using testing_support::PrintedLines;

constexpr int32_t C1 = 16;

struct BoxRow {
  int32_t var, ixf, ixl, iyf, iyl;
};
// Scalars, and each staggered velocity in its own direction, for a box inside its parent and a
// box at the parent's first cells; the parent's widths differ from cell to cell.
const BoxRow kBoxes[] = {{C1, 2, 4, 2, 3},         {C1, 1, 2, 1, 2},
                         {stdvar::U1, 2, 4, 2, 3}, {stdvar::U1, 1, 2, 1, 2},
                         {stdvar::V1, 2, 4, 2, 3}, {stdvar::V1, 1, 2, 1, 2}};

class Transfers : public FineGridFields {
 protected:
  static void place(const BoxRow& r) {
    main_grid({1.0f, 2.0f, 1.0f, 1.5f, 1.0f}, {0.5f, 1.5f, 1.0f, 1.0f}, {1.0f}, 2);
    embed(2, 1, r.ixf, r.ixl, r.iyf, r.iyl, 1, 1, 2, 3, 1);
    stores({{1, "P1  ", 0, true},
                            {stdvar::U1, "U1  ", 0, true},
                            {stdvar::V1, "V1  ", 0, true},
                            {C1, "C1  ", 0, true}});
  }

  // The parent cell (cx, cy) or its high face in the velocity's own direction, and the fine cells
  // whose centre (scalar) or high face (velocity) lies on it.
  static bool fine_cell_belongs(int32_t var, int32_t cx, int32_t cy, int32_t fx, int32_t fy) {
      auto inside = [](float c, float lo, float hi) { return c > lo && c < hi; };
    const float xc = cell_centre(2, 3, fx), yc = cell_centre(2, 1, fy);
    const bool in_x = inside(xc, low_face(1, 3, cx), high_face(1, 3, cx));
    const bool in_y = inside(yc, low_face(1, 1, cy), high_face(1, 1, cy));
    if (var == stdvar::U1) return std::fabs(high_face(2, 3, fx) - high_face(1, 3, cx)) < 1e-4f && in_y;
    if (var == stdvar::V1) return std::fabs(high_face(2, 1, fy) - high_face(1, 1, cy)) < 1e-4f && in_x;
    return in_x && in_y;
  }

  // The parent cells that the transfer reaches: the box, and for a velocity the face below it.
  static bool parent_in_reach(const BoxRow& r, int32_t cx, int32_t cy) {
    const int32_t xlo = r.var == stdvar::U1 ? std::max(r.ixf - 1, 1) : r.ixf;
    const int32_t ylo = r.var == stdvar::V1 ? std::max(r.iyf - 1, 1) : r.iyf;
    return cx >= xlo && cx <= r.ixl && cy >= ylo && cy <= r.iyl;
  }
};

TEST_F(Transfers, ParentTakesTheVolumeWeightedMeanOfItsFineCells) {
  for (const BoxRow& r : kBoxes) {
    SCOPED_TRACE(::testing::Message() << "variable " << r.var << " box x " << r.ixf << ".." << r.ixl);
    clear_domain_tables();
    place(r);
    each_cell(2, [&](int32_t ix, int32_t iy, int32_t iz) {
      value(2, r.var, ix, iy, iz) = 1.0f + 0.37f * ix * ix + 0.11f * ix * iy;
    });
    each_cell(1, [&](int32_t ix, int32_t iy, int32_t iz) { value(1, r.var, ix, iy, iz) = -99.0f; });
    SFNCRS(r.var);
    each_cell(1, [&](int32_t cx, int32_t cy, int32_t) {
      double sum = 0.0, weight = 0.0;
      if (parent_in_reach(r, cx, cy))
        each_cell(2, [&](int32_t fx, int32_t fy, int32_t) {
          if (!fine_cell_belongs(r.var, cx, cy, fx, fy)) return;
          // A face value is weighted by its face area, a cell value by its volume.
          const double w = (r.var == stdvar::U1 ? 1.0 : cell_width(2, 3, fx)) *
                           (r.var == stdvar::V1 ? 1.0 : cell_width(2, 1, fy));
          sum += w * value(2, r.var, fx, fy);
          weight += w;
        });
      const float expected = weight > 0.0 ? static_cast<float>(sum / weight) : -99.0f;
      EXPECT_NEAR(value(1, r.var, cx, cy), expected, 2e-4f) << cx << "," << cy;
      EXPECT_EQ(weight > 0.0, parent_in_reach(r, cx, cy)) << "every reached parent has fine cells";
    });
  }
}

// Every fine cell of the box takes its parent cell's value (a velocity the value of the parent
// face it lies on); solid cells, ghost cells and fine faces between parent faces keep theirs.
TEST_F(Transfers, InjectionFillsTheFineCellsOfEachParentCell) {
  for (const BoxRow& r : kBoxes) {
    SCOPED_TRACE(::testing::Message() << "variable " << r.var << " box x " << r.ixf << ".." << r.ixl);
    clear_domain_tables();
    place(r);
    const int32_t solid_x = NXDOM[2] / 2, solid_y = NYDOM[2] / 2;
    set_bit(2, cell(2, solid_x, solid_y, 1), 13);
    each_cell(1, [&](int32_t ix, int32_t iy, int32_t iz) {
      value(1, r.var, ix, iy, iz) = 100.0f * ix + iy;
    });
    each_cell(2, [&](int32_t ix, int32_t iy, int32_t iz) { value(2, r.var, ix, iy, iz) = -7.0f; });
    MVFNGR(r.var);
    std::vector<int32_t> filled(64, 0);
    each_cell(2, [&](int32_t fx, int32_t fy, int32_t) {
      float expected = -7.0f;
      const bool solid = fx == solid_x && fy == solid_y;
      each_cell(1, [&](int32_t cx, int32_t cy, int32_t) {
        if (!parent_in_reach(r, cx, cy) || !fine_cell_belongs(r.var, cx, cy, fx, fy)) return;
        ++filled[cx * 8 + cy];
        if (!solid) expected = 100.0f * cx + cy;
      });
      EXPECT_EQ(value(2, r.var, fx, fy), expected) << fx << "," << fy;
    });
    // A scalar: 2 x 3 fine cells a parent cell; a velocity: its 3 or 2 fine faces on the
    // parent face.
    const int32_t per_parent = r.var == C1 ? 6 : r.var == stdvar::U1 ? 3 : 2;
    for (int32_t cx = 1; cx <= NX; ++cx)
      for (int32_t cy = 1; cy <= NY; ++cy)
        EXPECT_EQ(filled[cx * 8 + cy], parent_in_reach(r, cx, cy) ? per_parent : 0) << cx << "," << cy;
  }
}

// U1 := U1 - (X east - X) * coefficient over the active velocity cells of each domain; the last
// column of the main grid, the interface cells and a solid cell keep their values.
TEST_F(Transfers, VelocityCorrectionFollowsThePressureCorrection) {
  main_grid({1.0f, 1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f}, 2);
  embed(2, 1, 2, 2, 1, 2, 1, 1, 2, 1, 1);  // 6 x 2 cells, interfaces west and east
  stores({{1, "P1  ", 0, true}, {stdvar::U1, "U1  ", 0, true}});
  set_bit(1, cell(1, 1, 2, 1), 13);
  for (int32_t n = 1; n <= 2; ++n) {
    L0QDF[n][3] = zeros(NCELLD[n]);
    each_cell(n, [&](int32_t ix, int32_t iy, int32_t iz) {
      value(n, stdvar::U1, ix, iy, iz) = 1.0f;
      array(n, 1, ix, iy, iz) = n == 1 ? 10.0f * ix + iy : 3.0f * ix;
      F[L0QDF[n][3] + cell(n, ix, iy, iz)] = n == 1 ? 0.5f : 0.25f;
    });
  }
  FGVLCR(stdvar::U1);
  const float main_expected[3][2] = {{-4.0f, 1.0f}, {-4.0f, -4.0f}, {1.0f, 1.0f}};
  for (int32_t ix = 1; ix <= 3; ++ix)
    for (int32_t iy = 1; iy <= 2; ++iy)
      EXPECT_EQ(value(1, stdvar::U1, ix, iy), main_expected[ix - 1][iy - 1]) << ix << "," << iy;
  for (int32_t ix = 1; ix <= 6; ++ix)
    EXPECT_EQ(value(2, stdvar::U1, ix, 1), ix >= 2 && ix <= 4 ? 0.25f : 1.0f) << ix;
}

TEST_F(Transfers, CorruptValueLocationStopsAtOnce) {
  main_grid({1.0f, 1.0f}, {1.0f}, {1.0f}, 1);
  stores({{1, "P1  ", 0, true}, {stdvar::U1, "U1  ", 0, true}});
  for (const float bad : {0.0f, -5.0f, 1.0E10f}) {
    F[L0VRFG[1] + 2] = bad;
    PrintedLines printed(71);
    printed.take();
    int exit_status = -1;
    try {
      FGVLCR(stdvar::U1);
    } catch (const ProgramStop& stop) {
      exit_status = stop.exit_status;
    }
    EXPECT_EQ(exit_status, 1) << bad;
    std::string text;
    for (const std::string& line : printed.take()) text += line + "\n";
    for (const char* s : {"in fgvlcr, velocity correction", "l0......", "f(l0...."})
      EXPECT_NE(text.find(s), std::string::npos) << s << " in\n" << text;
    EXPECT_NE(text.find(std::to_string(L0VRFG[1] + 2)), std::string::npos) << text;
    reset_process_exit_status();
  }
}

// Restart on nested grids: main grid 6 x 1, domain 2 over its cells 2..5 (ratio 2, 12 cells),
// domain 3 over domain 2's cells 3..4 (8 cells). The averaging changes domain 2's cell 3 next to
// its west interface, and the change reaches the residuals at both ends of that link.
class Restart : public FineGridFields {
 protected:
  void SetUp() override {
    FineGridFields::SetUp();
    main_grid(std::vector<float>(6, 1.0f), {1.0f}, {1.0f}, 3);
    embed(2, 1, 2, 5, 1, 1, 1, 1, 2, 1, 1);
    embed(3, 2, 3, 4, 1, 1, 1, 1, 2, 1, 1);
    stores({{1, "P1  ", 0, true}, {C1, "C1  ", 0, true}});
    links({{1, 3, 1, 1, 1, 2, 4, 3, 3, 1, 1, 1, 1}});  // domain 2, west face, fine cell 3
    INDVAR = C1;
    DTFALS[C1] = -0.5f;
    for (int32_t n = 1; n <= 3; ++n)
      each_cell(n, [&](int32_t ix, int32_t iy, int32_t iz) {
        value(n, C1, ix, iy, iz) = n + 0.1f * ix;
        array(n, 1, ix, iy, iz) = 2.0f;
        array(n, 4, ix, iy, iz) = 0.01f;
      });
    array(2, -3, 2, 1) = 0.4f;  // A_E of the ghost cell 2
    array(2, -4, 3, 1) = 0.3f;  // A_W of the fine cell 3
  }
};

TEST_F(Restart, CarriesInterfaceChangesIntoTheResiduals) {
  struct Row {
    float resref;
    bool more;
  };
  // Residual sum over the active cells: 5 x 0.01 + 0.57, 7 x 0.01 + 0.41, 4 x 0.01 = 1.14.
  for (const Row r : {Row{1.1f, true}, Row{1.2f, false}}) {
    SetUp();
    RESREF[C1] = r.resref;
    bool more = !r.more;
    SRSTRT(more);
    EXPECT_EQ(more, r.more) << r.resref;
    // Half the correction 2.0 everywhere, interface cells included.
    EXPECT_NEAR(value(1, C1, 1, 1), 2.1f, 1e-6f);
    EXPECT_NEAR(value(2, C1, 1, 1), 3.1f, 1e-6f);
    // Parent averages: domain 1 from domain 2 before domain 2 takes domain 3's.
    EXPECT_NEAR(value(1, C1, 2, 1), 3.35f, 1e-5f);
    EXPECT_NEAR(value(2, C1, 3, 1), 4.35f, 1e-5f);
    EXPECT_NEAR(value(2, C1, 4, 1), 4.55f, 1e-5f);
    // The ghost (cell 2, 3.2 after the correction) takes two thirds of the way from the patch
    // cell (4.35) to the parent (2.1): 2.85. d = (2.85 - 3.2) - 1.05 = -1.4 at the link: parent
    // R += 1.4 * 0.4, fine R -= 1.4 * 0.3; SU := R, X := 0.
    EXPECT_NEAR(value(2, C1, 2, 1), 2.85f, 1e-5f);
    EXPECT_NEAR(array(1, 2, 1, 1), 0.57f, 1e-5f);
    EXPECT_NEAR(array(2, 2, 3, 1), -0.41f, 1e-5f);
    EXPECT_NEAR(array(2, 2, 5, 1), 0.01f, 1e-7f);
    for (int32_t n = 1; n <= 3; ++n)
      each_cell(n, [&](int32_t ix, int32_t iy, int32_t iz) {
        EXPECT_EQ(array(n, 1, ix, iy, iz), 0.0f);
        EXPECT_EQ(array(n, 2, ix, iy, iz), array(n, 4, ix, iy, iz));
      });
    TearDown();
  }
  SetUp();
}

// The pressure correction: the ghost corrections are refreshed before the velocities follow;
// a residual at most TINY + RESREF ends the outer passes.
TEST_F(Restart, PressureCorrectionRefreshesItsGhostsFirst) {
  INDVAR = 1;
  DTFALS[1] = 1.0f;  // a false time step: the whole correction
  RESREF[1] = 100.0f;
  each_cell(1, [&](int32_t ix, int32_t iy, int32_t iz) { value(1, 1, ix, iy, iz) = 5.0f; });
  bool more = true;
  SRSTRT(more);
  EXPECT_FALSE(more);
  EXPECT_TRUE(not_built_calls.empty()) << ::testing::PrintToString(not_built_calls);
  EXPECT_EQ(value(1, 1, 6, 1), 7.0f);
  EXPECT_EQ(array(1, 5, 6, 1), 2.0f) << "P keeps the correction";
}

}  // namespace
}  // namespace braxo
