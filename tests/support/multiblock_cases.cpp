// Case kit: cases solved by the multi-block method.
#include "support/multiblock_cases.hpp"

#include <array>
#include <cmath>

#include "support/body_fitted_cases.hpp"
#include "support/laminar_cases.hpp"

namespace braxo::testing_support {

namespace {
constexpr int kBlockCells = 10;  // block 1's cells along x, each 0.05 m

// Block 2's last column: after block 1 and the column between the blocks.
int columns(int fine) { return kBlockCells + 1 + fine * kBlockCells; }
}  // namespace

BrxdatFile multiblock_conduction(float east_wall, int fine) {
  BrxdatFile file;
  const int nx = columns(fine), first2 = kBlockCells + 2;
  BrxdatRun& run = steady_run(file,
                              fine == 1 ? "1-D conduction in two linked blocks"
                                        : "1-D conduction, second block finer",
                              nx, fine, 1);
  // IOPTN negative keeps the body-fitted switch: the grid comes from the grid file.
  run.set("IOPTN", -6).set("BFC", true).set("CCM", true).set("NUMBLK", 2);
  run.set("RHO1", 1.0).set("ENUL", 1.0).set("LSWEEP", 20);
  temperature(run, 1.0, 110);
  run.set("NPHI", 16);
  run.variable(16, "PRPS").set("ISLN", 2).set("FIINIT", 0.0);
  if (fine > 1) {
    // The reference SELREF forms on the finer grid (1.7E-6 W) lies below the single-precision
    // floor of the summed residual, which the run reaches in five sweeps with the field at the
    // discrete solution to 2E-7: 4E-6 to 1E-5 W with the east wall at 0 to 0.2, 3E-5 W at 1
    // (centre coefficients of some 80 W/K on temperatures near 1). A reference of its own: 1E-5
    // of the 1 W source. (It sets the linear solver's tolerance too: with 2E-5 the walls' sum is
    // 1.3E-5 off.)
    run.set("SELREF", false);
    run.variable("H1").set("RESREF", 1.0e-5);
  }
  const float fixflu = run.get_real("FIXFLU");
  // The blocks and their link: block 1 is IX 1-10 on row 1, block 2 IX 12 on, `fine` rows.
  run.patch("MBD1", "VOLUME", {.ixf = 1, .ixl = kBlockCells});
  run.patch("MBD2", "VOLUME", {.ixf = first2, .ixl = nx, .iyl = fine});
  run.patch("MBL1-2", "EAST", {.ixf = kBlockCells, .ixl = kBlockCells});
  run.patch("MBL2-1", "WEST", {.ixf = first2, .ixl = first2, .iyl = fine});
  // The source over each block, the cold walls at the slab's ends.
  run.patch("HEAT1", "VOLUME", {.ixf = 1, .ixl = kBlockCells});
  run.patch("HEAT2", "VOLUME", {.ixf = first2, .ixl = nx, .iyl = fine});
  run.patch("COLDL", "WWALL", {});
  run.patch("COLDH", "EWALL", {.ixf = nx, .ixl = nx, .iyl = fine});
  run.coval("HEAT1", "H1", fixflu, 1.0f);
  run.coval("HEAT2", "H1", fixflu, 1.0f);
  run.coval("COLDL", "H1", 1.0f, 0.0f);
  run.coval("COLDH", "H1", 1.0f, east_wall);
  return file;
}

CaseFiles multiblock_conduction_files(int fine, double degrees) {
  // The corners up to column 11's west side are block 1's: x = 0.05 (i - 1), y = j - 1 (its row
  // of block 1, the row above it in no block). Those from column 11's east side on are block 2's,
  // from x = 0.5 on in steps of 0.05 / fine, the unit height in `fine` rows: column 11 has no
  // width.
  const double d = 1.0 / (2 * kBlockCells);
  // The whole grid is then turned by `degrees` about the z axis.
  const double t = degrees * std::acos(-1.0) / 180.0, c = std::cos(t), s = std::sin(t);
  const auto corner = [=](int i, int j, int k) {
    const bool first = i <= kBlockCells + 1;
    const double x = first ? d * (i - 1) : 0.5 + d * (i - kBlockCells - 2) / fine;
    const double y = first ? double(j - 1) : double(j - 1) / fine;
    return std::array<double, 3>{c * x - s * y, s * x + c * y, double(k - 1)};
  };
  return {{"xyz", grid_file(columns(fine), fine, 1, corner)},
          {"props", "* The solid, and the cells of no block\n0 1.0 1.0 1.0 1.0 0.0 0.0\n"
                    "199 1.0 1.0 1.0 1.0 0.0 0.0\nENDPROP\n"}};
}

}  // namespace braxo::testing_support
