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

// A slab of 20 cells, 0.2 m, in layers of water (the fluid: CP1 4182, k 0.6 through PRNDTL 6970
// of H1), steel (material 150: cp `steel_cp`, k 16) and the blocked classes 198 and 199, between
// HOT at 400 K beside the first cell and COLD at 300 K beside the last, laid along x or along z
// (marched slab by slab). A layer's material: -1 the fluid, else its number.
struct Layer {
  float material;
  int cells;
};
constexpr double kWaterCp = 4182.0, kWaterK = 0.6, kSteelK = 16.0;
constexpr float kWater = -1.0f, kSteel = 150.0f;

double layer_cp(const Layer& l, double steel_cp) { return l.material == kWater ? kWaterCp : steel_cp; }

BrxdatFile layered_slab(const std::vector<Layer>& layers, double steel_cp, bool along_z) {
  const int nx = along_z ? 1 : 20, nz = along_z ? 20 : 1;
  BrxdatFile file;
  BrxdatRun& run = steady_run(file, "Layered slab", nx, 1, nz);
  run.set("XULAST", along_z ? 1.0 : 0.2).set("YVLAST", 1.0).set("ZWLAST", along_z ? 0.2 : 1.0);
  run.set("RHO1", 1.0).set("ENUL", 1.0).set("CP1", kWaterCp).set("LSWEEP", 2000);
  run.set("RESFAC", 1.0e-4);
  run.variable(14, "H1").set("ISLN", 78).set("LITER", 20).set("PRNDTL", kWaterCp / kWaterK)
      .set("IPRN", 14).set("ITERMS", 110);
  run.set("NPHI", kPrps).set("PRPS", kPrps);
  run.variable(kPrps, "PRPS").set("ISLN", 2).set("FIINIT", -1.0);
  run.named_data("MATERIAL", "150", 'L', "T");
  int first = 1, k = 0;
  for (const Layer& l : layers) {
    const int last = first + l.cells - 1;
    if (l.material != kWater) {
      const std::string name = "LAYER" + std::to_string(++k);
      run.patch(name, "INIVAL",
                along_z ? PatchExtent{.izf = first, .izl = last} : PatchExtent{.ixf = first, .ixl = last});
      run.coval(name, "PRPS", 0.0f, l.material);
    }
    first = last + 1;
  }
  if (along_z) {
    run.patch("HOT", "LWALL", {});
    run.patch("COLD", "HWALL", {.izf = nz, .izl = nz});
  } else {
    run.patch("HOT", "WWALL", {});
    run.patch("COLD", "EWALL", {.ixf = nx, .ixl = nx});
  }
  // A wall's enthalpy is that of the material beside it.
  run.coval("HOT", "H1", 1.0f, static_cast<float>(layer_cp(layers.front(), steel_cp) * 400.0));
  run.coval("COLD", "H1", 1.0f, static_cast<float>(layer_cp(layers.back(), steel_cp) * 300.0));
  return file;
}

// The nett source of H1 at a wall; a run in which no heat flows prints none for its walls.
double wall_heat(const CaseResult& r, const std::string& wall) {
  const bool printed = r.print_out.find("of H1   at patch named: " + wall) != std::string::npos;
  return printed ? nett_source(r.print_out, "H1", wall) : 0.0;
}

// Layers along z carry the heat of their resistances in series whatever the specific heats of the
// slabs at the ends (the first slab of a sweep once took the last slab's specific heat), and give
// the field of the same slab along x; a layer of a blocked class (which diverged along z) stops the
// heat, each side then at its wall's temperature. The march along z settles each slab to the last
// bit of H1; beside steel a wall reads its flux through the 3200 W/K of the half cell from a
// temperature held to 3E-5 K (H1 1.5E5 to 1/64), so the nett sources are held to 1E-3 of the
// unbroken slab's 578 W, whose fault was 10301 W.
TEST(ConductionMaterials, LayersAlongZCarryTheHeatOfTheirResistances) {
  const Layer water{kWater, 10}, steel{kSteel, 10};
  struct Row {
    const char* what;
    std::vector<Layer> layers;
    double steel_cp;
  };
  const Row rows[] = {
      {"water / steel", {water, steel}, 500.0},
      {"steel / water", {steel, water}, 500.0},
      {"water / steel of the water's cp", {water, steel}, kWaterCp},
      {"steel / water of the water's cp", {steel, water}, kWaterCp},
      {"water / 198 / steel", {{kWater, 9}, {198.0f, 2}, {kSteel, 9}}, 500.0},
      {"water / 199 / steel", {{kWater, 9}, {199.0f, 2}, {kSteel, 9}}, 500.0},
  };
  const double unbroken = 100.0 / (0.1 / kWaterK + 0.1 / kSteelK);  // W through 1 m2
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    double resistance = 0.0;  // of 1 m2, cells of 0.01 m
    bool gap = false;
    std::vector<double> wall_enthalpy;  // of each cell: its side's wall, where the gap parts them
    bool hot_side = true;
    for (const Layer& l : row.layers) {
      const bool blocked = l.material != kWater && l.material != kSteel;
      gap = gap || blocked;
      hot_side = hot_side && !blocked;
      resistance += 0.01 * l.cells / (l.material == kWater ? kWaterK : kSteelK);
      for (int c = 0; c < l.cells; ++c)
        wall_enthalpy.push_back(blocked ? 0.0 : layer_cp(l, row.steel_cp) * (hot_side ? 400.0 : 300.0));
    }
    const double q = gap ? 0.0 : 100.0 / resistance;
    const CaseFiles props = material_150(row.steel_cp, kSteelK);
    const CaseResult x = run_case(layered_slab(row.layers, row.steel_cp, false), props);
    const CaseResult z = run_case(layered_slab(row.layers, row.steel_cp, true), props);
    for (const CaseResult* r : {&x, &z}) {
      SCOPED_TRACE(r == &x ? "along x" : "along z");
      EXPECT_NEAR(wall_heat(*r, "HOT"), q, 1.0e-3 * unbroken);
      EXPECT_NEAR(wall_heat(*r, "COLD"), -q, 1.0e-3 * unbroken);
    }
    const std::vector<float>& hx = x.fields.at("H1");
    const std::vector<float>& hz = z.fields.at("H1");
    ASSERT_EQ(hx.size(), 20u);
    ASSERT_EQ(hz.size(), 20u);
    for (size_t i = 0; i < 20; ++i) {
      if (wall_enthalpy[i] == 0.0) continue;  // a blocked cell holds no enthalpy of its own
      EXPECT_NEAR(hz[i], hx[i], 1.0e-5 * std::fabs(hx[i])) << "cell " << i + 1;
      if (gap) {
        EXPECT_NEAR(hz[i], wall_enthalpy[i], 1.0e-5 * wall_enthalpy[i]) << "cell " << i + 1;
      }
    }
  }
}

// A slab of 10 cells along x, 1 m thick, whose cells are all of material `material` (the initial
// value of PRPS), in a run that declares no material and has no properties file: its properties
// are its settings. HOT holds H1 at CP1 x 1 beside the first cell and COLD at 0 beside the last.
struct Settings {
  double rho, nu, cp, prandtl;
};
BrxdatFile slab_without_materials(const Settings& s, float material) {
  BrxdatFile file;
  BrxdatRun& run = steady_run(file, "Slab without materials", 10, 1, 1);
  run.set("XULAST", 1.0).set("YVLAST", 1.0).set("ZWLAST", 1.0).set("LSWEEP", 100);
  run.set("RHO1", s.rho).set("ENUL", s.nu).set("CP1", s.cp);
  run.variable(14, "H1").set("ISLN", 6).set("LITER", 20).set("PRNDTL", s.prandtl).set("IPRN", 14)
      .set("ITERMS", 110);
  run.set("NPHI", kPrps).set("PRPS", kPrps);
  run.variable(kPrps, "PRPS").set("ISLN", 2).set("FIINIT", material);
  run.patch("HOT", "WWALL", {});
  run.patch("COLD", "EWALL", {.ixf = 10, .ixl = 10});
  run.coval("HOT", "H1", 1.0f, static_cast<float>(s.cp));
  run.coval("COLD", "H1", 1.0f, 0.0f);
  return file;
}

// Material 0 (a fluid) without an entry, in a run without materials, conducts with the settings'
// k = rho cp nu / Pr as a cell without material (-1) does, not with the Prandtl number taken for a
// conductivity: 1 K over 1 m carries k watts through 1 m2.
TEST(ConductionMaterials, FluidWithoutEntryConductsWithItsSettings) {
  const Settings sets[] = {{1.0, 1.0, 1.0, 2.0}, {2.0, 0.5, 3.0, 0.7}};
  for (const Settings& s : sets) {
    const double k = s.rho * s.cp * s.nu / s.prandtl;  // 0.5 and 4.2857 W/(m K)
    for (const float material : {0.0f, -1.0f}) {
      SCOPED_TRACE(::testing::Message() << "k " << k << ", material " << material);
      const CaseResult r = run_case(slab_without_materials(s, material));
      EXPECT_NEAR(nett_source(r.print_out, "H1", "HOT"), k, 1.0e-5 * k);
      EXPECT_NEAR(nett_source(r.print_out, "H1", "COLD"), -k, 1.0e-5 * k);
    }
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
