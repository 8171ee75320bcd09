// A whole run with cut cells (SEGMAL): the 16 x 16 lid cavity with a faceted box whose faces cut
// the cells. Every cut-cell run is a fine-grid run with the main grid as its one domain: it gets
// through the fine-grid start, the interface links and ghost values, the solutions and the
// transfers of every sweep, and converges well before the sweep limit.
#include <gtest/gtest.h>

#include <string>

#include "objects/object_case.hpp"
#include "support/case_directory.hpp"
#include "support/case_result.hpp"
#include "support/laminar_cases.hpp"

namespace braxo::testing_support {
namespace {

TEST(CutCellRun, ConvergesThroughTheFineGridMethod) {
  constexpr int kN = 16, kPrps = 17, kSweeps = 200;
  BrxdatFile file = lid_cavity(kN, 100.0, kFastestCavity);
  BrxdatRun& run = file.run(1);
  run.set("NPHI", kPrps).set("PRPS", kPrps).set("SEGMAL", true).set("LSWEEP", kSweeps);
  run.set("USEGRX", true).set("NAMTLX", "NONE");  // the fine-grid method is a library routine
  run.variable(kPrps, "PRPS").set("ISLN", 2);
  // A box whose faces lie inside cells: x 0.33..0.65, y 0.26..0.6.
  const float x0 = 5.3f / kN, x1 = 10.4f / kN, y0 = 4.2f / kN, y1 = 9.6f / kN;
  run.patch("^BOX", "INIVAL", {.ixf = 1, .ixl = kN, .iyf = 1, .iyl = kN});
  run.named_data("IGESTYPE", "^BOX", 'C', "BLOCKAGE");
  run.coval("^BOX", "PRPS", 0.0f, 198.0f);
  CaseDirectory dir;
  dir.write_file("facetdat", Facetdat()
                                 .object(1, 6, 7)
                                 .box({x0, x1, y0, y1, 0.0f, 1.0f})
                                 .cuboid(x0, x1, y0, y1, 0.0f, 1.0f)
                                 .text());
  const CaseResult r = run_case(dir, file);
  ASSERT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.print_out.find("is not built yet"), std::string::npos) << r.print_out;
  // The pressure correction's mass error, odd-even pattern included, falls below its reference:
  // every residual ratio ends at most 1 and the run stops on its own.
  EXPECT_EQ(r.print_out.find("Not converged"), std::string::npos) << r.print_out;
  EXPECT_GT(convergence_notices(r.print_out), 0u) << r.print_out;
  EXPECT_LT(r.last_sweep, kSweeps);
}

}  // namespace
}  // namespace braxo::testing_support
