// Sliding embedded grids: one parent cell a step with the grid's centres and cut-cell points,
// the reversal after NTURN steps, the values refreshed on the moved grid and kept as the
// previous step's; a box that would leave its parent, and the set-up checks of a sliding run.
#include "finegrid/sliding_grids.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/messages/stop.hpp"
#include "control/time_step_words.hpp"
#include "finegrid/fine_grid_fields_case.hpp"
#include "objects/object_setup.hpp"
#include "support/printed_lines.hpp"

namespace braxo {
namespace {

using testing_support::PrintedLines;

constexpr int32_t C1 = 16, PRPS_VAR = 20;

class Sliding : public testing_support::FineGridFields {
 protected:
  void SetUp() override {
    FineGridFields::SetUp();
    main_grid(std::vector<float>(10, 1.0f), {1.0f, 1.0f}, {1.0f}, 2);
  }
  void TearDown() override {
    LCUTCL = false;
    clear_cut_cell_register();
    FineGridFields::TearDown();
  }
  // Domain 2 over parent x ixf..ixl (ratio 2, the whole y range) sliding at v along x.
  void sliding_box(int32_t ixf, int32_t ixl, float v, int32_t turn) {
    embed(2, 1, ixf, ixl, 1, 2, 1, 1, 2, 1, 1);
    stores({{1, "P1  ", 0, true}, {C1, "C1  ", 0, true}, {PRPS_VAR, "PRPS", 0, false}});
    VSLIDE[2][3] = VSLIDE[2][4] = v;
    NTURN[2][3] = NTURN[2][4] = turn;
    LSLIDE = true;
    DT = 0.5f;
  }
  static std::vector<float> x_centres(int32_t n) { return centres(n, 3); }
  // The parent value that a fine cell of the moved grid should carry: that of the parent cell
  // holding its centre.
  static float parent_value_at(float x, int32_t iy) {
    for (int32_t cx = 1; cx <= NX; ++cx)
      if (x > low_face(1, 3, cx) && x < high_face(1, 3, cx)) return value(1, C1, cx, iy);
    return -1.0f;
  }
};

TEST_F(Sliding, OneParentCellAStepThenBack) {
  sliding_box(4, 6, 2.0f, 3);
  NPHI3 = 30;
  M0FDOM[2][C1 + NPHI3] = zeros(NFMDOM[2]);
  each_cell(1, [&](int32_t ix, int32_t iy, int32_t iz) { value(1, C1, ix, iy, iz) = 100.0f * ix + iy; });
  each_cell(2, [&](int32_t ix, int32_t iy, int32_t iz) { value(2, PRPS_VAR, ix, iy, iz) = 3.0f; });
  // A cut cell of the sliding grid: its solid and fluid centroids move with it.
  LCUTCL = true;
  PBBASE = 0;
  L0CTCL[2] = zeros(1);
  NCUTC[2] = 1;
  const int32_t record = zeros(PBRLEN_WORDS);
  F[L0CTCL[2] + 1] = static_cast<float>(record);
  F[record + 4] = 3.0f, F[record + 7] = 3.5f, F[record + 5] = 0.25f;
  const std::vector<float> start = x_centres(2);

  struct Step {
    int32_t istep, first, last;
    float velocity, shift;
  };
  for (const Step s : {Step{2, 5, 7, 2.0f, 1.0f}, Step{3, 4, 6, -2.0f, 0.0f},
                       Step{4, 3, 5, -2.0f, -1.0f}}) {
    ISTEP = s.istep;
    not_built_calls.clear();
    FGSLIL();
    EXPECT_EQ(IPLIM[2][4], s.first) << s.istep;
    EXPECT_EQ(IPLIM[2][3], s.last) << s.istep;
    EXPECT_EQ(VSLIDE[2][3], s.velocity) << s.istep;
    EXPECT_EQ(VSLIDE[2][4], 2.0f) << "faces 2, 4, 6 keep their value";
    for (size_t i = 0; i < start.size(); ++i) EXPECT_FLOAT_EQ(x_centres(2)[i], start[i] + s.shift);
    EXPECT_FLOAT_EQ(F[record + 4], 3.0f + s.shift);
    EXPECT_FLOAT_EQ(F[record + 7], 3.5f + s.shift);
    EXPECT_EQ(F[record + 5], 0.25f);
    // Links rebuilt; P1 and C1 injected and interpolated, PRPS copied to the ghosts: all built.
    EXPECT_TRUE(not_built_calls.empty()) << ::testing::PrintToString(not_built_calls);
    const ActiveLimits a = active_limits(C1, 2);
    for (int32_t ix = a.ixf; ix <= a.ixl; ++ix)
      for (int32_t iy = 1; iy <= 2; ++iy) {
        EXPECT_EQ(value(2, C1, ix, iy), parent_value_at(cell_centre(2, 3, ix), iy)) << ix;
        EXPECT_EQ(F[M0FDOM[2][C1 + NPHI3] + slab_offset(2, ix, iy, 1)], value(2, C1, ix, iy));
        EXPECT_EQ(value(2, PRPS_VAR, ix, iy), 3.0f);
      }
    // The parent under the box holds the fine average: its own value again.
    EXPECT_EQ(value(1, C1, s.first, 1), 100.0f * s.first + 1);
  }
}

// A box that would reach beyond its parent, or lose the parent cell its interface links need,
// stops the run before anything moves.
TEST_F(Sliding, BoxLeavingItsParentStops) {
  struct Row {
    int32_t first, last;
    float velocity;
    bool stops;
  };
  const Row rows[] = {{8, 9, 2.0f, true},    // the east interface would lose parent cell 10
                      {2, 3, -2.0f, true},   // the west interface would lose parent cell 1
                      {1, 2, -2.0f, true},   // out of the parent
                      {8, 10, 2.0f, true},   // out of the parent
                      {7, 8, 2.0f, false}};  // 8..9, parent cell 10 beyond
  for (const Row& r : rows) {
    TearDown();
    SetUp();
    sliding_box(r.first, r.last, r.velocity, 0);
    ISTEP = 5;
    PrintedLines printed(71);
    printed.take();
    bool stopped = false;
    try {
      FGSLIL();
    } catch (const RunStop&) {
      stopped = true;
    }
    EXPECT_EQ(stopped, r.stops) << r.first << ".." << r.last;
    if (!r.stops) continue;
    EXPECT_EQ(IPLIM[2][4], r.first);
    EXPECT_EQ(IPLIM[2][3], r.last);
    std::string text;
    for (const std::string& line : printed.take()) text += line + "\n";
    EXPECT_NE(text.find("at time step 5 domain 2 would slide out of its parent along x"),
              std::string::npos)
        << text;
  }
}

// One step moves one parent cell only with equal time steps and equal parent cells along the
// slide; the main grid cannot slide.
TEST_F(Sliding, SetUpRejectsStepsThatAreNotOneParentCell) {
  struct Row {
    std::vector<float> widths, fractions;
    int32_t domain;
    const char* message;  // nullptr: accepted
  };
  const std::vector<float> even(10, 1.0f);
  std::vector<float> uneven = even;
  uneven[6] = 1.5f;
  const Row rows[] = {
      {even, {0.25f, 0.5f, 0.75f, 1.0f}, 2, nullptr},
      {even, {-2.0f, 0.25f, 2.0f, 0.25f}, 2, nullptr},
      {uneven, {0.25f, 0.5f, 0.75f, 1.0f}, 2, "FGMB_USL DOM2: the parent's cells along x differ in width"},
      {even, {0.1f, 0.3f, 1.0f}, 2, "FGMB_USL DOM2: the time steps differ"},
      {even, {-2.0f, 0.25f, 1.0f, 0.5f}, 2, "FGMB_USL DOM2: the time steps differ"},
      {even, {0.5f, 1.0f}, 1, "FGMB_USL DOM1: domain 1 has no parent grid to slide in"},
  };
  for (const Row& r : rows) {
    TearDown();
    SetUp();
    clear_domain_tables();
    main_grid(r.widths, {1.0f, 1.0f}, {1.0f}, 2);
    sliding_box(4, 6, 0.0f, 0);
    VSLIDE[r.domain][3] = 2.0f;
    TFRAC = zeros(static_cast<int32_t>(r.fractions.size()));
    NTFR1 = static_cast<int32_t>(r.fractions.size());
    for (size_t i = 0; i < r.fractions.size(); ++i) F[TFRAC + 1 + static_cast<int32_t>(i)] = r.fractions[i];
    PrintedLines printed(71);
    printed.take();
    bool stopped = false;
    try {
      check_sliding_run();
    } catch (const RunStop&) {
      stopped = true;
    }
    std::string text;
    for (const std::string& line : printed.take()) text += line + "\n";
    EXPECT_EQ(stopped, r.message != nullptr) << text;
    if (r.message != nullptr) {
      EXPECT_NE(text.find(r.message), std::string::npos) << text;
    }
  }
  TFRAC = 0, NTFR1 = 0;
}

}  // namespace
}  // namespace braxo
