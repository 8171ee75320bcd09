// examples/multiblock_conduction: the conduction slab cut into two linked blocks and solved by the
// multi-block method gives the one-block field, the discrete parabola of the uniform source.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/case_directory.hpp"
#include "support/case_result.hpp"
#include "support/laminar_cases.hpp"
#include "support/multiblock_cases.hpp"

namespace braxo::testing_support {
namespace {

// The discrete field of the slab (q = k = L = 1, 20 cells of d = 0.05) at the centre of cell i,
// the west wall at 0 and the east wall at `east_wall`.
double slab_temperature(int i, double east_wall) {
  const double d = 0.05, x = (i - 0.5) * d;
  return 0.5 * (x * (1.0 - x) + d * d / 4.0) + east_wall * x;
}

// Two blocks of 10 cells of width d = 0.05 joined 1:1 at x = 0.5 (the example): the field of the
// one-block slab, T_i = q/(2k) (x_i (L - x_i) + d^2/4) at the cell centres x_i, and the two walls
// take the source's q L = 1 W between them.
TEST(MultiblockConduction, TwoLinkedBlocksGiveTheOneBlockField) {
  const CaseResult r = run_case(multiblock_conduction(), multiblock_conduction_files(), 10);
  ASSERT_EQ(r.exit_status, 0) << r.print_out;
  const std::vector<float>& h = r.fields.at("H1");
  ASSERT_EQ(h.size(), 21u);
  BrxdatFile one_block;  // examples/conduction's run along x
  conduction_run(one_block, false);
  const CaseResult one = run_case(one_block);
  const std::vector<float>& h1 = one.fields.at("H1");
  ASSERT_EQ(h1.size(), 20u);
  for (int i = 1; i <= 20; ++i) {
    const size_t column = static_cast<size_t>(i <= 10 ? i - 1 : i);  // past the column of no block
    EXPECT_NEAR(h[column], slab_temperature(i, 0.0), 1.0e-5) << "cell " << i;
    EXPECT_NEAR(h[column], h1[static_cast<size_t>(i - 1)], 1.0e-5) << "cell " << i;
  }
  EXPECT_NEAR(nett_source(r.print_out, "H1", "COLDL") + nett_source(r.print_out, "H1", "COLDH"),
              -1.0, 1.0e-5);
}

// With both walls cold no heat crosses the middle of the slab, so blocks left unjoined would give
// the same field. The east wall at 1 drives 1 W through the link (the linear part k dT/dx = 1 adds
// x_i to the field, which the half-cell wall links hold exactly): each wall's share shows it. The
// grid turned 30 degrees about z gives the same, and so does a slab 0.1 m high, whose walls take
// a tenth of the heat: the link conducts through its face's area, not through a unit area.
TEST(MultiblockConduction, HeatCrossesTheLink) {
  for (const auto& [degrees, height] : {std::pair{0.0, 1.0}, {30.0, 1.0}, {0.0, 0.1}}) {
    SCOPED_TRACE(::testing::Message() << "turned " << degrees << ", height " << height);
    const CaseResult r = run_case(multiblock_conduction(1.0f),
                                  multiblock_conduction_files(1, degrees, height), 10);
    ASSERT_EQ(r.exit_status, 0) << r.print_out;
    const std::vector<float>& h = r.fields.at("H1");
    ASSERT_EQ(h.size(), 21u);
    for (int i = 1; i <= 20; ++i) {
      const size_t column = static_cast<size_t>(i <= 10 ? i - 1 : i);
      EXPECT_NEAR(h[column], slab_temperature(i, 1.0), 1.0e-5) << "cell " << i;
    }
    EXPECT_NEAR(nett_source(r.print_out, "H1", "COLDL"), -1.5 * height, 1.0e-5);
    EXPECT_NEAR(nett_source(r.print_out, "H1", "COLDH"), 0.5 * height, 1.0e-5);
  }
}

// The second block twice as fine in x and y (20 x 2 cells of 0.025 x 0.5 m), each block-1 cell
// linked to two of block 2: every cell within 4E-4 of q x (L - x) / (2k) (each block sits its own
// q d^2 / (8k) above it, 3.1E-4 in block 1, 7.8E-5 in block 2), both rows of block 2 alike, and
// the walls take the source's 1 W. The discrete field is each block's closed form: the cells
// beside the link both hold q L^2 / (8k), and with the east wall at 0.2 the 0.2 W that crosses the
// link meets the difference of the linear part over the 0.0375 m between their centres. So each
// cell is held to 1E-5 of its own block's form, which a wrong link conductance would miss. (The
// east wall stays low: with it at 1 the summed residual's round-off floor, 3E-5 W, is above the
// reference the case sets.) The grid turned 30 degrees about z gives the same.
TEST(MultiblockConduction, OneToTwoLinkGivesTheParabola) {
  for (const auto& [east_wall, degrees] : {std::pair{0.0f, 0.0}, {0.2f, 0.0}, {0.2f, 30.0}}) {
    SCOPED_TRACE(::testing::Message() << "east wall " << east_wall << ", turned " << degrees);
    const CaseResult r = run_case(multiblock_conduction(east_wall, 2),
                                  multiblock_conduction_files(2, degrees), 10);
    ASSERT_EQ(r.exit_status, 0) << r.print_out;
    EXPECT_GT(r.last_sweep, 0);
    EXPECT_LT(r.last_sweep, 20) << "not converged";
    const std::vector<float>& h = r.fields.at("H1");
    ASSERT_EQ(h.size(), 62u);  // 31 columns of 2 rows, IY fastest
    const auto parabola = [&](double x) { return 0.5 * x * (1.0 - x) + east_wall * x; };
    for (int i = 1; i <= 10; ++i) {
      const double x = (i - 0.5) * 0.05, t = h[static_cast<size_t>(2 * (i - 1))];
      EXPECT_NEAR(t, parabola(x), 4.0e-4) << "block 1 cell " << i;
      EXPECT_NEAR(t, parabola(x) + 0.05 * 0.05 / 8.0, 1.0e-5) << "block 1 cell " << i;
    }
    for (int i = 1; i <= 20; ++i) {
      const double x = 0.5 + (i - 0.5) * 0.025;
      for (size_t row = 0; row < 2; ++row) {
        const double t = h[static_cast<size_t>(2 * (i + 10)) + row];
        EXPECT_NEAR(t, parabola(x), 4.0e-4) << "block 2 cell " << i << " row " << row + 1;
        EXPECT_NEAR(t, parabola(x) + 0.025 * 0.025 / 8.0, 1.0e-5)
            << "block 2 cell " << i << " row " << row + 1;
      }
    }
    const double west = nett_source(r.print_out, "H1", "COLDL");
    const double east = nett_source(r.print_out, "H1", "COLDH");
    EXPECT_NEAR(west + east, -1.0, 1.0e-5);
    EXPECT_NEAR(west, -0.5 - east_wall, 1.0e-5);
    EXPECT_NEAR(east, -0.5 + east_wall, 1.0e-5);
  }
}

// The slab cut into blocks of any size, a block of one cell between two links among them, along x
// and along y: the field of the one-block slab with the far wall at 1 (1 W crosses every link),
// and each wall's share of the heat. (A one-cell block once took 1.4 W at the far wall for 0.5.)
TEST(MultiblockConduction, CutsWithOneCellBlocksGiveTheOneBlockField) {
  const BlockCut cuts[] = {{{9, 1, 10}},          {{10, 1, 9}},        {{1, 19}},
                           {{9, 1, 10}, true},    {{5, 1, 1, 13}},     {{19, 1}, true}};
  for (const BlockCut& cut : cuts) {
    ::testing::Message what;
    for (const int n : cut.cells) what << n << " ";
    SCOPED_TRACE(what << (cut.along_y ? "along y" : "along x"));
    const CaseResult r =
        run_case(multiblock_conduction_cut(cut, 1.0f), multiblock_conduction_cut_files(cut), 10);
    ASSERT_EQ(r.exit_status, 0) << r.print_out;
    const std::vector<float>& h = r.fields.at("H1");
    ASSERT_EQ(h.size(), 20u + cut.cells.size() - 1);
    size_t at = 0;  // past the lines of no block
    int i = 0;
    for (const int n : cut.cells) {
      for (int c = 0; c < n; ++c) {
        ++i;
        EXPECT_NEAR(h[at++], slab_temperature(i, 1.0), 1.0e-5) << "cell " << i;
      }
      ++at;
    }
    EXPECT_NEAR(nett_source(r.print_out, "H1", "COLDL"), -1.5, 1.0e-5);
    EXPECT_NEAR(nett_source(r.print_out, "H1", "COLDH"), 0.5, 1.0e-5);
  }
}

}  // namespace
}  // namespace braxo::testing_support
