// A whole run: the 16 x 16 lid cavity with a solid box given as a faceted BLOCKAGE object on grid
// planes gives the same flow as the box given as a plain solid patch: with SEGMAL off, and with
// SEGMAL on, where every cell of the box is solid or fluid and the walls are the cut-cell code's
// wall terms in place of the assembly's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "objects/object_case.hpp"
#include "support/case_directory.hpp"
#include "support/case_result.hpp"
#include "support/laminar_cases.hpp"

namespace braxo::testing_support {
namespace {

constexpr int kN = 16;
constexpr int kPrps = 17;

enum class Box { Plain, Faceted, CutCells };

// A box of whole cells ixf..ixl x iyf..iyl; the middle one: x 0.3125..0.625, y 0.25..0.5625.
struct CellBox {
  int ixf, ixl, iyf, iyl;
};
constexpr CellBox kMiddleBox{6, 10, 5, 9};

CaseResult cavity_with_box(Box kind, CellBox cells = kMiddleBox) {
  const bool faceted = kind != Box::Plain;
  BrxdatFile file = lid_cavity(kN, 100.0, kFastestCavity);
  BrxdatRun& run = file.run(1);
  // Cut cells: a fine-grid run, a library routine.
  if (kind == Box::CutCells) run.set("SEGMAL", true).set("USEGRX", true).set("NAMTLX", "NONE");
  run.set("NPHI", kPrps).set("PRPS", kPrps).set("ASAP", true);
  // A fixed number of sweeps, well past convergence, so that both runs stop at the same place.
  run.set("LSWEEP", 400).set("RESFAC", 1.0e-12);
  run.variable(kPrps, "PRPS").set("ISLN", 2);
  CaseDirectory dir;
  const auto plane = [](int i) { return static_cast<float>(i) / kN; };
  const float x0 = plane(cells.ixf - 1), x1 = plane(cells.ixl);
  const float y0 = plane(cells.iyf - 1), y1 = plane(cells.iyl);
  if (faceted) {
    // The first word of an object patch's extent names its facetdat object.
    run.patch("^BOX", "INIVAL", {.ixf = 1, .ixl = kN, .iyf = 1, .iyl = kN});
    run.named_data("IGESTYPE", "^BOX", 'C', "BLOCKAGE");
    run.coval("^BOX", "PRPS", 0.0f, 198.0f);
    dir.write_file("facetdat", Facetdat()
                                   .object(1, 6, 7)
                                   .box({x0, x1, y0, y1, 0.0f, 1.0f})
                                   .cuboid(x0, x1, y0, y1, 0.0f, 1.0f)
                                   .text());
  } else {
    run.patch("BOX", "INIVAL",
              {.ixf = cells.ixf, .ixl = cells.ixl, .iyf = cells.iyf, .iyl = cells.iyl});
    run.coval("BOX", "PRPS", 0.0f, 198.0f);
  }
  return run_case(dir, file);
}

// U1, V1 and P1 of the two runs agree outside the box within `tolerance` of the largest
// magnitude of each.
void expect_same_flow(const CaseResult& plain, const CaseResult& other, CellBox cells,
                      float tolerance) {
  for (const char* name : {"U1", "V1", "P1"}) {
    SCOPED_TRACE(name);
    const std::vector<float>& a = plain.fields.at(name);
    const std::vector<float>& b = other.fields.at(name);
    ASSERT_EQ(a.size(), b.size());
    float scale = 0;
    for (float v : a) scale = std::max(scale, std::fabs(v));
    // The pressure of a closed cavity is fixed only up to a constant: compared from the last
    // cell's, which no box covers.
    const float level = name == std::string("P1") ? b.back() - a.back() : 0.0f;
    for (size_t i = 0; i < a.size(); ++i) {
      const int ix = static_cast<int>(i) / kN + 1, iy = static_cast<int>(i) % kN + 1;
      // Blocked: no flow to compare.
      if (ix >= cells.ixf && ix <= cells.ixl && iy >= cells.iyf && iy <= cells.iyl) continue;
      EXPECT_NEAR(b[i] - level, a[i], tolerance * scale) << ix << " " << iy;
    }
  }
}

TEST(FacetedBlockageRun, EqualsThePlainSolidPatch) {
  const CaseResult plain = cavity_with_box(Box::Plain);
  const CaseResult faceted = cavity_with_box(Box::Faceted);
  ASSERT_EQ(plain.exit_status, 0);
  ASSERT_EQ(faceted.exit_status, 0);
  expect_same_flow(plain, faceted, kMiddleBox, 1e-5f);
  // The box blocks the flow: no velocity inside it.
  EXPECT_EQ(plain.fields.at("U1")[(7 - 1) * kN + 6], 0.0f);
  EXPECT_LT(std::fabs(faceted.fields.at("U1")[(7 - 1) * kN + 6]), 1e-30f);
}

// With SEGMAL on, the lateral diffusion of a velocity towards a solid cell is cleared and the
// half-cell wall term put in its place. Cleared in the store that holds the convection there,
// the wall counted twice and the convection beside solid cells was lost: U1 beside the box 3.5
// to 6 % of its largest value off. A box across the cavity's width meets the fluid only with
// its top, whose walls are exactly the assembly's own. A free-standing box differs at its four
// corners by design: there a velocity's control-volume face is half wall and half fluid, and
// the cut-cell code drops the fluid half's diffusion with the wall's (up to 1.7 % of the
// largest U1 and V1 beside the corners, 0.9 % of P1).
TEST(FacetedBlockageRun, CutCellWallsOnGridPlanesMatchThePlainSolidPatch) {
  const struct {
    CellBox cells;
    float tolerance;
  } rows[] = {{{1, kN, 1, 4}, 1e-5f}, {kMiddleBox, 0.02f}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.cells.ixf == 1 ? "box across the cavity" : "free-standing box");
    const CaseResult plain = cavity_with_box(Box::Plain, row.cells);
    const CaseResult cut = cavity_with_box(Box::CutCells, row.cells);
    ASSERT_EQ(plain.exit_status, 0);
    ASSERT_EQ(cut.exit_status, 0);
    expect_same_flow(plain, cut, row.cells, row.tolerance);
  }
}

}  // namespace
}  // namespace braxo::testing_support
