// Case kit: cases solved by the multi-block method.
#include "support/multiblock_cases.hpp"

#include <array>

#include "support/body_fitted_cases.hpp"
#include "support/laminar_cases.hpp"

namespace braxo::testing_support {

namespace {
constexpr int kBlockCells = 10;
constexpr int kColumns = 2 * kBlockCells + 1;  // the two blocks and the column between them
}  // namespace

BrxdatFile multiblock_conduction(float east_wall) {
  BrxdatFile file;
  BrxdatRun& run = steady_run(file, "1-D conduction in two linked blocks", kColumns, 1, 1);
  // IOPTN negative keeps the body-fitted switch: the grid comes from the grid file.
  run.set("IOPTN", -6).set("BFC", true).set("CCM", true).set("NUMBLK", 2);
  run.set("RHO1", 1.0).set("ENUL", 1.0).set("LSWEEP", 20);
  temperature(run, 1.0, 110);
  run.set("NPHI", 16);
  run.variable(16, "PRPS").set("ISLN", 2).set("FIINIT", 0.0);
  const float fixflu = run.get_real("FIXFLU");
  // The blocks and their link: block 1 is IX 1-10, block 2 IX 12-21.
  run.patch("MBD1", "VOLUME", {.ixf = 1, .ixl = kBlockCells});
  run.patch("MBD2", "VOLUME", {.ixf = kBlockCells + 2, .ixl = kColumns});
  run.patch("MBL1-2", "EAST", {.ixf = kBlockCells, .ixl = kBlockCells});
  run.patch("MBL2-1", "WEST", {.ixf = kBlockCells + 2, .ixl = kBlockCells + 2});
  // The source over each block, the cold walls at the slab's ends.
  run.patch("HEAT1", "VOLUME", {.ixf = 1, .ixl = kBlockCells});
  run.patch("HEAT2", "VOLUME", {.ixf = kBlockCells + 2, .ixl = kColumns});
  run.patch("COLDL", "WWALL", {});
  run.patch("COLDH", "EWALL", {.ixf = kColumns, .ixl = kColumns});
  run.coval("HEAT1", "H1", fixflu, 1.0f);
  run.coval("HEAT2", "H1", fixflu, 1.0f);
  run.coval("COLDL", "H1", 1.0f, 0.0f);
  run.coval("COLDH", "H1", 1.0f, east_wall);
  return file;
}

CaseFiles multiblock_conduction_files() {
  // Corner i of the columns: block 1's at 0.05 (i - 1), block 2's continuing from x = 0.5.
  const double d = 1.0 / (2 * kBlockCells);
  const auto x_of = [d](int i) { return i <= kBlockCells + 1 ? d * (i - 1) : d * (i - 2); };
  return {{"xyz", grid_file(kColumns, 1, 1,
                            [=](int i, int j, int k) {
                              return std::array<double, 3>{x_of(i), double(j - 1), double(k - 1)};
                            })},
          {"props", "* The solid, and the cells of no block\n0 1.0 1.0 1.0 1.0 0.0 0.0\n"
                    "199 1.0 1.0 1.0 1.0 0.0 0.0\nENDPROP\n"}};
}

}  // namespace braxo::testing_support
