// A whole run: the 16 x 16 lid cavity with a solid box given as a faceted BLOCKAGE object on grid
// planes (SEGMAL off) gives the same flow as the box given as a plain solid patch.
#include <gtest/gtest.h>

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

CaseResult cavity_with_box(bool faceted) {
  BrxdatFile file = lid_cavity(kN, 100.0, kFastestCavity);
  BrxdatRun& run = file.run(1);
  run.set("NPHI", kPrps).set("PRPS", kPrps).set("ASAP", true);
  // A fixed number of sweeps, well past convergence, so that both runs stop at the same place.
  run.set("LSWEEP", 400).set("RESFAC", 1.0e-12);
  run.variable(kPrps, "PRPS").set("ISLN", 2);
  CaseDirectory dir;
  // Cells 6..10 in x and 5..9 in y: x 0.3125..0.625, y 0.25..0.5625.
  const float x0 = 5.0f / kN, x1 = 10.0f / kN, y0 = 4.0f / kN, y1 = 9.0f / kN;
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
    run.patch("BOX", "INIVAL", {.ixf = 6, .ixl = 10, .iyf = 5, .iyl = 9});
    run.coval("BOX", "PRPS", 0.0f, 198.0f);
  }
  return run_case(dir, file);
}

TEST(FacetedBlockageRun, EqualsThePlainSolidPatch) {
  const CaseResult plain = cavity_with_box(false);
  const CaseResult faceted = cavity_with_box(true);
  ASSERT_EQ(plain.exit_status, 0);
  ASSERT_EQ(faceted.exit_status, 0);
  for (const char* name : {"U1", "V1", "P1"}) {
    SCOPED_TRACE(name);
    const std::vector<float>& a = plain.fields.at(name);
    const std::vector<float>& b = faceted.fields.at(name);
    ASSERT_EQ(a.size(), b.size());
    float scale = 0;
    for (float v : a) scale = std::max(scale, std::fabs(v));
    // The pressure of a closed cavity is fixed only up to a constant: compared from cell 1's.
    const float level = name == std::string("P1") ? b[0] - a[0] : 0.0f;
    for (size_t i = 0; i < a.size(); ++i) {
      const int ix = static_cast<int>(i) / kN + 1, iy = static_cast<int>(i) % kN + 1;
      if (ix >= 6 && ix <= 10 && iy >= 5 && iy <= 9) continue;  // blocked: no flow to compare
      EXPECT_NEAR(b[i] - level, a[i], 1e-5f * scale) << ix << " " << iy;
    }
  }
  // The box blocks the flow: no velocity inside it.
  EXPECT_EQ(plain.fields.at("U1")[(7 - 1) * kN + 6], 0.0f);
  EXPECT_LT(std::fabs(faceted.fields.at("U1")[(7 - 1) * kN + 6]), 1e-30f);
}

}  // namespace
}  // namespace braxo::testing_support
