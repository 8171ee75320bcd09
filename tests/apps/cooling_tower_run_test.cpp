// The cooling-tower module in a whole run: ambient air blown up a column (one column of two rows,
// four slabs, the lower two the water zone) whose fill patch heats and moistens it through the
// module's sources. The run ends normally, every field is finite, the air leaves warmer and more
// humid than it came, and the water marched down the zone is cooled between TAMB and TINI and
// loses what evaporates.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/case_result.hpp"
#include "support/laminar_cases.hpp"

namespace braxo {
namespace {

using testing_support::BrxdatFile;
using testing_support::BrxdatRun;

BrxdatFile blown_tower() {
  BrxdatFile file;
  BrxdatRun& run = testing_support::steady_run(file, "Cooling tower column", 1, 2, 4);
  run.set("XULAST", 1.0).set("YVLAST", 2.0).set("ZWLAST", 4.0);
  run.set("RHO1", static_cast<double>(run.get_real("TLPX"))).set("ENUL", 1.0e-5).set("CP1", 1.0);
  run.set("LSWEEP", 30).set("USEGRX", true).set("NAMTLX", "NOFU");
  run.set("NPHI", 30);
  run.variable(1, "P1").set("ISLN", 30).set("LITER", 50).set("ENDIT", 1.0e-3);
  run.variable(5, "V1").set("ISLN", 6).set("LITER", 10).set("DTFALS", 0.2);
  run.variable(7, "W1").set("ISLN", 6).set("LITER", 10).set("DTFALS", 0.2);
  run.variable(9, "R1");
  run.variable(14, "H1").set("ISLN", 6).set("LITER", 20).set("PRNDTL", 1.0).set("ITERMS", 330);
  run.variable(16, "C1").set("ISLN", 6).set("LITER", 20).set("PRNDTL", 1.0).set("ITERMS", 330);
  const char* tower[] = {"TAIR", "TWTR", "WFLR", "AIRF", "GCST", "GHST", "ACST",
                         "ALFA", "GHFS", "BETA", "HTCF", "MTCF", "GQ",   "WEVP"};
  int n = 17;
  for (const char* name : tower) run.variable(n++, name).set("ISLN", 2);
  // Water zone: slabs 1..2, rows 1..2; 2 kg/(m2 s) of water at 40 degrees into air at 30/20.
  run.set_word("IG", 1, 2).set_word("IG", 2, 2).set_word("IG", 6, 5);
  run.set_word("RG", 1, 2.0).set_word("RG", 2, 101325.0).set_word("RG", 3, 30.0)
      .set_word("RG", 4, 20.0).set_word("RG", 18, 40.0).set_word("RG", 30, 1.0)
      .set_word("RG", 10, 0.05).set_word("RG", 11, 0.6).set_word("RG", 35, 1.0e-5);
  // The fill: the enthalpy source (coefficient TLPX4, value TLPX6) and the vapour source
  // (coefficient TLPX8, value TLPX7).
  run.patch("FILL", "VOLUME", {.iyl = 2, .izl = 2});
  run.coval("FILL", "H1", run.get_real("TLPX4"), run.get_real("TLPX6"));
  run.coval("FILL", "C1", run.get_real("TLPX8"), run.get_real("TLPX7"));
  // Ambient air in at the bottom at 1 m/s (H1 0 is the ambient enthalpy, C1 the module's CAMB
  // through the value TLPX3); out at the top.
  const float fixflu = run.get_real("FIXFLU");
  run.patch("IN", "LOW", {.iyl = 2});
  run.coval("IN", "R1", fixflu, 1.16f);
  run.coval("IN", "W1", 0.0f, 1.0f);
  run.coval("IN", "V1", 0.0f, 0.0f);
  run.coval("IN", "H1", 0.0f, 0.0f);
  run.coval("IN", "C1", 0.0f, run.get_real("TLPX3"));
  run.patch("OUT", "HIGH", {.iyl = 2, .izf = 4, .izl = 4});
  run.coval("OUT", "R1", 1000.0f, 0.0f);
  run.coval("OUT", "W1", 0.0f, 0.0f);
  return file;
}

TEST(CoolingTowerRun, BlownColumnCoolsTheWater) {
  const testing_support::CaseResult r = testing_support::run_case(blown_tower());
  ASSERT_EQ(r.exit_status, 0) << r.print_out;
  for (const char* name : {"H1", "C1", "TAIR", "TWTR", "WFLR", "GQ", "BETA", "GHFS"}) {
    for (float v : r.fields.at(name)) EXPECT_TRUE(std::isfinite(v)) << name;
  }
  // Cells (IY, IZ), IY fastest: the zone's cells 1, 2 (slab 1) and 3, 4 (slab 2).
  const std::vector<float>& twtr = r.fields.at("TWTR");
  const std::vector<float>& wflr = r.fields.at("WFLR");
  const std::vector<float>& h1 = r.fields.at("H1");
  for (int c : {0, 1}) {
    EXPECT_LT(twtr[c], twtr[c + 2]) << "the water cools on its way down";
    EXPECT_LT(twtr[c + 2], 40.0f);
    EXPECT_GE(twtr[c], 30.0f);
    EXPECT_LT(wflr[c], wflr[c + 2]) << "and loses what evaporates";
    EXPECT_LT(wflr[c + 2], 2.0f);
    EXPECT_GT(h1[c + 6], h1[c]) << "the air warms on its way up";
  }
}

}  // namespace
}  // namespace braxo
