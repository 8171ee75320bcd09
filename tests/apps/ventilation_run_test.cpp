// The ventilation module in whole runs: the radiant temperature TRAD of a row of five cells
// between walls at 20 and 30 degrees is the conduction solution 20, 22.5, 25, 27.5, 30; a face
// of east-area porosity 0 cuts the row in two; the resultant temperature of still air is TRAD;
// the residence time of a ventilated channel is its volume over its volume flow for any fluid.
#include <gtest/gtest.h>

#include <string>

#include "support/case_result.hpp"
#include "support/laminar_cases.hpp"

namespace braxo {
namespace {

using testing_support::BrxdatFile;
using testing_support::BrxdatRun;

// A row of five cells (0.5 x 0.1 x 0.1 m) of still air at TEM1 24, the walls WW (west, 20) and
// EW (east, 30) giving TEM1, and the comfort variables TRAD (computed here, 200 solver
// iterations) and TRES stored; H1 is solved so that the run sweeps (three sweeps).
BrxdatFile comfort_row(bool cut) {
  BrxdatFile file;
  BrxdatRun& run = testing_support::steady_run(file, "Radiant temperature along a row", 5, 1, 1);
  run.set("XULAST", 0.5).set("YVLAST", 0.1).set("ZWLAST", 0.1);
  run.set("RHO1", 1.0).set("ENUL", 1.0).set("CP1", 1.0).set("LSWEEP", 3);
  run.set("NPHI", 20);
  run.variable(14, "H1").set("ISLN", 6).set("LITER", 20).set("PRNDTL", 1.0).set("ITERMS", 110);
  run.variable(16, "TEM1").set("ISLN", 2).set("FIINIT", 24.0);
  run.variable(17, "TRAD").set("ISLN", 2).set("LITER", 200);
  run.variable(18, "TRES").set("ISLN", 2);
  run.patch("WW", "WWALL", {});
  run.patch("EW", "EWALL", {.ixf = 5, .ixl = 5});
  run.coval("WW", "TEM1", 1.0f, 20.0f);
  run.coval("EW", "TEM1", 1.0f, 30.0f);
  run.coval("WW", "H1", 1.0f, 20.0f);
  run.coval("EW", "H1", 1.0f, 30.0f);
  if (cut) {
    run.variable(19, "EPOR").set("ISLN", 2).set("FIINIT", 1.0);
    run.set("EPOR", 19);
    run.patch("CUT", "INIVAL", {.ixf = 2, .ixl = 2});
    run.coval("CUT", "EPOR", 0.0f, 0.0f);
  }
  run.set("USEGRX", true).set("NAMTLX", "JRVA");
  return file;
}

TEST(VentilationRun, RadiantTemperatureOfARow) {
  const testing_support::CaseResult r = testing_support::run_case(comfort_row(false));
  ASSERT_EQ(r.exit_status, 0) << r.print_out;
  const std::vector<float>& trad = r.fields.at("TRAD");
  const std::vector<float>& tres = r.fields.at("TRES");
  const float expected[5] = {20.0f, 22.5f, 25.0f, 27.5f, 30.0f};
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(trad[i], expected[i], 1E-3) << "cell " << i + 1;
    EXPECT_NEAR(tres[i], expected[i], 1E-3) << "still air: TRES = TRAD, cell " << i + 1;
  }
}

TEST(VentilationRun, ZeroEastPorosityCutsTheRow) {
  const testing_support::CaseResult r = testing_support::run_case(comfort_row(true));
  ASSERT_EQ(r.exit_status, 0) << r.print_out;
  const std::vector<float>& trad = r.fields.at("TRAD");
  const float expected[5] = {20.0f, 20.0f, 30.0f, 30.0f, 30.0f};
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(trad[i], expected[i], 1E-3) << "cell " << i + 1;
}

// A channel 2 x 0.1 x 1 m (free volume 0.2 m3) through which the fluid flows at 0.1 m/s: the
// volume flow is 0.01 m3/s and the residence time the module prints, free volume over volume
// flow, 20 s whatever the fluid's density (the mass inflow is density times 0.01 m3/s).
TEST(VentilationRun, ResidenceTimeIsTheVolumeOverTheVolumeFlowForAnyFluid) {
  for (const double density : {1.0, 1.189, 1000.0}) {
    SCOPED_TRACE(density);
    BrxdatFile file;
    BrxdatRun& run = testing_support::channel_flow(file, "Ventilated channel", 20, 5,
                                                   static_cast<float>(0.1 * density), 0.1f);
    run.set("RHO1", density).set("ENUL", 1.0e-4).set("LSWEEP", 3).set("NPHI", 20);
    run.variable(16, "ABSV").set("ISLN", 2);
    run.set("USEGRX", true).set("NAMTLX", "JRVA");
    const testing_support::CaseResult r = testing_support::run_case(file);
    ASSERT_EQ(r.exit_status, 0) << r.print_out;
    const size_t at = r.print_out.rfind("RES.TIME=");
    ASSERT_NE(at, std::string::npos) << "no residence time printed";
    EXPECT_NEAR(std::stod(r.print_out.substr(at + 9, 14)), 20.0, 20.0 * 1.0e-5);
  }
}

}  // namespace
}  // namespace braxo
