// A whole run with cut cells (SEGMAL): the 16 x 16 lid cavity with a faceted box whose faces cut
// the cells. Every cut-cell run is a fine-grid run with the main grid as its one domain: it gets
// through the fine-grid start, the interface links and ghost values, the solutions and the
// transfers of every sweep to the end of the run.
#include <gtest/gtest.h>

#include "objects/object_case.hpp"
#include "support/case_directory.hpp"
#include "support/laminar_cases.hpp"
#include "support/run_solver.hpp"
#include "support/slab_run.hpp"

namespace braxo::testing_support {
namespace {

TEST(CutCellRun, RunsThroughTheFineGridMethodToItsEnd) {
  constexpr int kN = 16, kPrps = 17;
  BrxdatFile file = lid_cavity(kN, 100.0, kFastestCavity);
  BrxdatRun& run = file.run(1);
  run.set("NPHI", kPrps).set("PRPS", kPrps).set("SEGMAL", true).set("LSWEEP", 5);
  run.set("USEGRX", true).set("NAMTLX", "NONE");  // the fine-grid method is a library routine
  run.variable(kPrps, "PRPS").set("ISLN", 2);
  // A box whose faces lie inside cells: x 0.33..0.65, y 0.26..0.6.
  const float x0 = 5.3f / kN, x1 = 10.4f / kN, y0 = 4.2f / kN, y1 = 9.6f / kN;
  run.patch("^BOX", "INIVAL", {.ixf = 1, .ixl = kN, .iyf = 1, .iyl = kN});
  run.named_data("IGESTYPE", "^BOX", 'C', "BLOCKAGE");
  run.coval("^BOX", "PRPS", 0.0f, 198.0f);
  CaseDirectory dir;
  dir.write_brxdat(file);
  dir.write_file("facetdat", Facetdat()
                                 .object(1, 6, 7)
                                 .box({x0, x1, y0, y1, 0.0f, 1.0f})
                                 .cuboid(x0, x1, y0, y1, 0.0f, 1.0f)
                                 .text());
  const SolverRun r = run_solver(dir);
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_FALSE(has_line(dir.read_lines("result"), "is not built yet")) << r.out;
}

}  // namespace
}  // namespace braxo::testing_support
