// examples/multiblock_conduction: the conduction slab cut into two linked blocks and solved by the
// multi-block method gives the one-block field, the discrete parabola of the uniform source.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_directory.hpp"
#include "support/case_result.hpp"
#include "support/laminar_cases.hpp"
#include "support/multiblock_cases.hpp"

namespace braxo::testing_support {
namespace {

CaseResult run_in_directory(const BrxdatFile& file, const CaseFiles& files) {
  CaseDirectory dir;
  for (const auto& [name, text] : files) dir.write_file(name, text);
  return run_case(dir, file, 10);
}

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
  const CaseResult r = run_in_directory(multiblock_conduction(), multiblock_conduction_files());
  ASSERT_EQ(r.exit_status, 0) << r.print_out;
  const std::vector<float>& h = r.fields.at("H1");
  ASSERT_EQ(h.size(), 21u);
  const CaseResult one = run_case(conduction());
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
// x_i to the field, which the half-cell wall links hold exactly): each wall's share shows it.
TEST(MultiblockConduction, HeatCrossesTheLink) {
  const CaseResult r = run_in_directory(multiblock_conduction(1.0f), multiblock_conduction_files());
  ASSERT_EQ(r.exit_status, 0) << r.print_out;
  const std::vector<float>& h = r.fields.at("H1");
  ASSERT_EQ(h.size(), 21u);
  for (int i = 1; i <= 20; ++i) {
    const size_t column = static_cast<size_t>(i <= 10 ? i - 1 : i);
    EXPECT_NEAR(h[column], slab_temperature(i, 1.0), 1.0e-5) << "cell " << i;
  }
  EXPECT_NEAR(nett_source(r.print_out, "H1", "COLDL"), -1.5, 1.0e-5);
  EXPECT_NEAR(nett_source(r.print_out, "H1", "COLDH"), 0.5, 1.0e-5);
}

}  // namespace
}  // namespace braxo::testing_support
