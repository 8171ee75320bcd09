// Steady conduction through materials whose specific heat is not the fluid's: the enthalpy
// equation converges to the temperatures of the conductances, whatever the specific heats.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/brxdat_writer.hpp"
#include "support/case_directory.hpp"
#include "support/case_result.hpp"
#include "support/laminar_cases.hpp"

namespace braxo::testing_support {
namespace {

constexpr int kPrps = 17;

// The props file of material 150.
CaseFiles material_150(double cp, double k) {
  return {{"props", "* the solid\n150 1.0 1.0 " + std::to_string(cp) + " " + std::to_string(k) +
                        " 0.0 0.0\nENDPROP\n"}};
}

// The materials field of the run, fluid (-1) but for material 150 in the patch SOLID.
void solid_patch(BrxdatRun& run, PatchExtent extent) {
  run.set("NPHI", kPrps).set("PRPS", kPrps);
  run.variable(kPrps, "PRPS").set("ISLN", 2).set("FIINIT", -1.0);
  run.patch("SOLID", "INIVAL", extent);
  run.coval("SOLID", "PRPS", 0.0f, 150.0f);
  run.named_data("MATERIAL", "150", 'L', "T");
}

struct Slab {
  double fluid_cp, fluid_k, solid_cp, solid_k;
  bool along_z;  // marched slab by slab
};

// A row of 20 cells, 0.2 m, along x or along z: fluid in cells 1-7 and 14-20 (k = CP1/PRNDTL of
// H1, RHO1 and ENUL 1), material 150 in cells 8-13, the walls HOT at 400 and COLD at 300 through
// the half-cell wall link. H1 takes the harmonic mean of the conductances, so that the
// temperatures are the exact linear profiles of the layers.
BrxdatFile three_layer_slab(const Slab& s) {
  const int nx = s.along_z ? 1 : 20, nz = s.along_z ? 20 : 1;
  BrxdatFile file;
  BrxdatRun& run = steady_run(file, "Three-layer slab", nx, 1, nz);
  run.set("XULAST", s.along_z ? 1.0 : 0.2).set("YVLAST", 1.0).set("ZWLAST", s.along_z ? 0.2 : 1.0);
  run.set("RHO1", 1.0).set("ENUL", 1.0).set("CP1", s.fluid_cp).set("LSWEEP", 2000);
  // The march along z needs a tighter test to settle the flux to 1E-4.
  run.set("RESFAC", s.along_z ? 1.0e-4 : 1.0e-3);
  run.variable(14, "H1").set("ISLN", 78).set("LITER", 20).set("PRNDTL", s.fluid_cp / s.fluid_k)
      .set("IPRN", 14).set("ITERMS", 110);
  if (s.along_z) {
    solid_patch(run, {.izf = 8, .izl = 13});
    run.patch("HOT", "LWALL", {});
    run.patch("COLD", "HWALL", {.izf = nz, .izl = nz});
  } else {
    solid_patch(run, {.ixf = 8, .ixl = 13});
    run.patch("HOT", "WWALL", {});
    run.patch("COLD", "EWALL", {.ixf = nx, .ixl = nx});
  }
  // The walls' enthalpies are the fluid's at 400 and 300.
  run.coval("HOT", "H1", 1.0f, static_cast<float>(s.fluid_cp * 400.0));
  run.coval("COLD", "H1", 1.0f, static_cast<float>(s.fluid_cp * 300.0));
  return file;
}

TEST(ConductionMaterials, ThreeLayerSlabCarriesTheFluxOfItsResistancesWhateverTheSpecificHeats) {
  const Slab slabs[] = {
      {1.0, 1.0, 0.2, 0.25, false},    {1.0, 1.0, 0.5, 0.25, false},
      {1.0, 1.0, 5.0, 0.25, false},    {4182.0, 0.6, 500.0, 16.0, false},  // water, steel, water
      {1.0, 1.0, 0.2, 0.25, true},     {1.0, 1.0, 5.0, 0.25, true},
  };
  for (const Slab& s : slabs) {
    SCOPED_TRACE("solid cp " + std::to_string(s.solid_cp) + " k " + std::to_string(s.solid_k) +
                 (s.along_z ? " along z" : " along x"));
    // 100 K over 0.14 m of fluid and 0.06 m of solid, 1 m2.
    const double q = 100.0 / (0.14 / s.fluid_k + 0.06 / s.solid_k);
    const CaseResult r = run_case(three_layer_slab(s), material_150(s.solid_cp, s.solid_k));
    const std::vector<std::string> endings = ending_lines(r.print_out);
    ASSERT_FALSE(endings.empty());
    EXPECT_EQ(endings[0].rfind("Converged in", 0), 0u) << endings[0];
    EXPECT_NEAR(nett_source(r.print_out, "H1", "HOT"), q, 1.0e-4 * q);
    EXPECT_NEAR(nett_source(r.print_out, "H1", "COLD"), -q, 1.0e-4 * q);
  }
}

// The plane channel of the examples on 40 x 10 cells (heated fluid entering at H1 1, both walls at
// H1 0; the arithmetic mean of the conductances) with a block of material 150, conductivity 10,
// on its lower wall in the columns 15-20 and the rows 1-4.
BrxdatFile channel_with_block() {
  BrxdatFile file = plane_channel(40, 10);
  BrxdatRun& run = file.run(1);
  run.set("LSWEEP", 1000);
  solid_patch(run, {.ixf = 15, .ixl = 20, .iyl = 4});
  return file;
}

// The nett enthalpy sources of the channel's patches: inlet, outlet, lower and upper wall.
std::vector<double> channel_heat(const CaseResult& r) {
  std::vector<double> sources;
  for (const char* patch : {"INLET", "OUTLET", "LOWER", "UPPER"})
    sources.push_back(nett_source(r.print_out, "H1", patch));
  return sources;
}

TEST(ConductionMaterials, ChannelBlockBalancesItsHeatWhateverItsSpecificHeat) {
  // A steady field does not depend on the block's specific heat: cp 1 is the fluid's.
  const CaseResult fluid_cp = run_case(channel_with_block(), material_150(1.0, 10.0));
  const std::vector<double> reference = channel_heat(fluid_cp);
  for (const double cp : {3.0, 5.0}) {
    SCOPED_TRACE("block cp " + std::to_string(cp));
    const CaseResult r = run_case(channel_with_block(), material_150(cp, 10.0));
    const std::vector<std::string> endings = ending_lines(r.print_out);
    ASSERT_FALSE(endings.empty());
    EXPECT_EQ(endings[0].rfind("Converged in", 0), 0u) << endings[0];
    const std::vector<double> heat = channel_heat(r);
    const double inflow = heat[0];  // 0.01 W: 0.01 m3/s of unit enthalpy
    EXPECT_NEAR(inflow, 0.01, 1.0e-7);
    EXPECT_NEAR(heat[0] + heat[1] + heat[2] + heat[3], 0.0, 1.0e-4 * inflow);
    for (size_t k = 1; k < heat.size(); ++k) EXPECT_NEAR(heat[k], reference[k], 1.0e-5 * inflow);
  }
}

}  // namespace
}  // namespace braxo::testing_support
